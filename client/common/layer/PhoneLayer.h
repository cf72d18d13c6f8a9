#pragma once
// Module "common/layer/PhoneLayer": the one window for the phone number. Type 1 logs in with
// number and password, 2 binds a number to the account, 3 changes the bound number, 4 resets
// the password with a code sent by SMS. The login scene opens type 1, the profile window types
// 2 and 3, and the login window opens type 4 for its reset.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/app/manager/UiManager.h"
#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
}
class TextTFieldoEditBox;

namespace phone {

inline constexpr std::string_view MODULE = "common/layer/PhoneLayer";
inline constexpr std::string_view CODE_SENT = "验证码获取成功";

enum class PhoneType : int { Login = 1, Bind = 2, Change = 3, Reset = 4 };

// The window parameter's `type`; anything else opens the login (and is logged).
PhoneType typeOf(const eng::Value& info);
// "node_login", "node_bind", "node_change", "node_reset".
std::string_view panelName(PhoneType type);
// Where "btn_ok" stands: beside the reset button in the login, alone in the middle otherwise.
float okButtonX(PhoneType type);
// "绑定手机号成功", "修改手机号成功", "重置密码成功" (the login has no server step).
std::string successText(PhoneType type);

// What the player typed. The login has only the number and `pwd1`.
struct Input {
    std::string phone;
    std::string pwd1;
    std::string pwd2;
    std::string code;
};
// The number check alone: the text to show, or none when the number reads as a number.
std::optional<std::string_view> checkPhone(std::string_view phone);
// The checks of the type in order; the first that fails gives its text, none when all pass.
std::optional<std::string_view> checkStr(PhoneType type, const Input& input);

// The requests, every value encoded for the query. None when the address table lacks the key.
std::optional<std::string> codeUrl(std::string_view phone);
// Types 2 and 3 carry the player id and gate ticket of the login; type 4 neither.
std::optional<std::string> submitUrl(PhoneType type, const Input& input, std::string_view playerId,
                                     std::string_view ticket);

// A reply of the code, bind, change and reset requests.
struct Reply {
    enum class Kind {
        Empty,    // "http返回登录参数错误！"
        Ok,       // code 200
        Refused,  // the server's msg
        Failed,   // the request failed, or the body is no JSON
    };
    Kind kind = Kind::Failed;
    std::string msg;
};
Reply readReply(std::string_view body);

// Opens the window with its parameter and its two functions.
std::shared_ptr<eng::Node> open(const eng::Value& info, PhoneCallbackTarget::OkFunc okFunc,
                                std::function<void()> closeFunc = {});

}  // namespace phone

class PhoneLayer final : public AlertBaseLayer, public PhoneCallbackTarget {
    HALL_VIEW(PhoneLayer, "common/layer/PhoneLayer")

public:
    void initUi(const eng::Value& info) override;
    void setPhoneCallbacks(OkFunc okFunc, std::function<void()> closeFunc) override;
    // "btn_close": the parameter's data emptied, closeFunc, then the window goes.
    void close() override;

    phone::PhoneType type() const { return _s.type; }

private:
    void getCode();
    void confirm();
    void resetPassword();
    void onSubmitReply(const std::string& body, const phone::Input& input);
    phone::Input input() const;
    // The window goes without closeFunc.
    void leave();

    struct {
        eng::Node* panel = nullptr;  // the type's own
        TextTFieldoEditBox* txt_phone = nullptr;
        TextTFieldoEditBox* txt_pwd = nullptr;  // the login's password
        TextTFieldoEditBox* txt_pwd_1 = nullptr;
        TextTFieldoEditBox* txt_pwd_2 = nullptr;
        TextTFieldoEditBox* txt_code = nullptr;
        eng::Button* btn_reset = nullptr;
        eng::Button* btn_getcode = nullptr;
        eng::Button* btn_ok = nullptr;
    } _n;
    struct {
        phone::PhoneType type = phone::PhoneType::Login;
        OkFunc okFunc;
        std::function<void()> closeFunc;
    } _s;
};

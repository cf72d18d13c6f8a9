#pragma once
// Module "hall.layer.UserInfoLayer" (also opened as "hall/layer/UserInfoLayer"): a player's
// profile. The own profile edits its signature and binds or changes the phone number through
// the phone window, which opens a fresh profile when it goes; another player's is read-only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
class Text;
class TextField;
}  // namespace eng

namespace userinfo {

inline constexpr std::string_view DEFAULT_SIGN = "个性签名：大侠拂袖去，不流尘间烟火 ...";
inline constexpr eng::Color3B TYPED_COLOR{126, 82, 46};
inline constexpr std::string_view PHONE_MODULE = "common/layer/PhoneLayer";
inline constexpr std::string_view BANK_PWD_MODULE = "hall/layer/BindingPhoneLayer";
// The phone window's types used here.
inline constexpr int PHONE_BIND = 2;
inline constexpr int PHONE_CHANGE = 3;
// BindingPhoneLayer's parameter for the bank password.
inline constexpr int BANK_PASSWORD = 2;

// The parameter as a table: absent -> {userId = own uid}; a bare player id -> {userId = it}.
eng::Value completeParam(const eng::Value& info, const eng::Value& ownUid);
// The profile is the own one (ids compared as numbers when both read as one, else as texts).
bool isOwn(const eng::Value& userId, const eng::Value& ownUid);

// What the profile record shows.
struct Profile {
    std::string headurl;
    std::string name;  // "昵称：" + the first 6 characters of nick, "..." after a longer one
    std::string id;    // "ID：" + id
    std::string phone;
    bool phoneShown = false;  // phone is not the text "0"
    std::string sign;         // the signature, or DEFAULT_SIGN when it is empty
    bool bindShown = false;   // phone "0" and the own profile
};
Profile profileOf(const eng::Value& record, bool own);

// Requests of the window; none when the address is not configured.
std::optional<std::string> profileUrl(const eng::Value& playerId);
std::optional<std::string> phoneNumberUrl();
std::optional<std::string> changeSignUrl(const eng::Value& userId, std::string_view sign);

}  // namespace userinfo

class UserInfoLayer final : public AlertBaseLayer {
    HALL_VIEW(UserInfoLayer, "hall/layer/UserInfoLayer")
public:
    // The pre-fetch: spinner, the profile of playerId through send(caller, ...); done gets the
    // record of a code 200 reply. A failed request toasts "获取用户数据地址失败!"; any other reply
    // only hides the spinner.
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value& data)> done,
                                  const eng::Value& ignored, const eng::Value& playerId);

    void initUi(const eng::Value& info) override;
    void doEnter() override;

    void initUserInfo(const eng::Value& record);
    void getPhone();
    void bindingPhone();
    void changePhone();
    void changeSign();
    // Bound to no control: the bank-password window, then this one closes.
    void changeBankPwd();

    std::string signInfo;
    std::string _phoneStr;

private:
    void openPhoneWindow(eng::Value param);
    bool own() const;

    struct {
        eng::Node* sprite_head = nullptr;
        eng::Text* txt_name = nullptr;
        eng::Text* txt_id = nullptr;
        eng::Text* txt_phone_num = nullptr;
        eng::Text* txt_sign = nullptr;
        eng::TextField* txt_siginInput = nullptr;
        eng::Button* btn_bindingPone = nullptr;
        eng::Button* btn_change = nullptr;
        eng::Button* btn_changeSign = nullptr;
    } _n;
};

#pragma once
// Module "hall/layer/BindingPhoneLayer": phone number and SMS code, to bind the phone
// (parameter 1) or to change the bank password (any other parameter).
#include <optional>
#include <string>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
class EditBox;
class Text;
}  // namespace eng

namespace bindingphone {

inline constexpr int BIND_PHONE = 1;
inline constexpr int COUNTDOWN_TICKS = 60;

// url_getPhoneCode with the own id and the phone.
std::optional<std::string> sendCodeUrl(std::string_view phone);
// url_bindingPhone (parameter 1) or url_changeBankPwd with the phone, the SMS code
// (URL-encoded) and an empty password.
std::optional<std::string> bindingUrl(const eng::Value& param, std::string_view phone, std::string_view code);
// The countdown label at tick k (1 to 60): "(61 - k)", empty at the 60th.
std::string countdownText(int tick);

}  // namespace bindingphone

class BindingPhoneLayer final : public AlertBaseLayer {
    HALL_VIEW(BindingPhoneLayer, "hall/layer/BindingPhoneLayer")
public:
    void initUi(const eng::Value& info) override;
    void reqSendCode();
    void reqBindingPhone();

private:
    bool phoneChecked(std::string& phone) const;
    void startCountdown();

    struct {
        eng::Node* root = nullptr;
        eng::Button* btn_enter = nullptr;
        eng::Button* btn_sendCode = nullptr;
        eng::Text* txt_time = nullptr;
        eng::EditBox* input_phone = nullptr;
        eng::EditBox* input_code = nullptr;
    } _n;
    struct {
        int tick = 0;
        eng::TimerHandle timer = 0;
    } _s;
};

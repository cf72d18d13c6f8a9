#pragma once
// Module "hall/layer/BindingCodeLayer": binds the account to an invitation code (parameter 1)
// or to another player's id (any other parameter).
#include <optional>
#include <string>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
class Text;
class TextField;
}  // namespace eng

namespace bindingcode {

inline constexpr int INVITE_CODE = 1;
inline constexpr std::string_view HINT = "请输入邀请码";
inline constexpr eng::Color3B HINT_COLOR{166, 159, 152};
inline constexpr eng::Color3B TYPED_COLOR{126, 82, 46};

// The request for a typed code: url_bindInviteCode with `icode` for parameter 1, else
// url_bindingUser with `otherId`. Only a code of ASCII digits is sent: none otherwise, and none
// when the address is not configured.
std::optional<std::string> bindingUrl(const eng::Value& param, std::string_view code);

// What a reply shows: the toast, and whether the window goes.
struct Outcome {
    std::string toast;
    bool closes = false;
};
// The body of a completed request; nothing for a body that is not JSON.
std::optional<Outcome> replyOutcome(std::string_view body);

}  // namespace bindingcode

class BindingCodeLayer final : public AlertBaseLayer {
    HALL_VIEW(BindingCodeLayer, "hall/layer/BindingCodeLayer")
public:
    void initUi(const eng::Value& info) override;
    void binding();
    void sendBindingRequset(const std::string& code);

private:
    struct {
        eng::TextField* txt_code = nullptr;
        eng::Text* text_stance = nullptr;
        eng::Button* btn_enter = nullptr;
    } _n;
};

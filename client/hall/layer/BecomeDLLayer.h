#pragma once
// Module "hall.layer.BecomeDLLayer": the agent application form. Only empty fields are refused
// here; the form stays open after a successful application.
#include <array>
#include <optional>
#include <string>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class EditBox;
}

namespace becomedl {
// Name, phone, WeChat or QQ account, reason, as typed.
using Form = std::array<std::string, 4>;
bool complete(const Form& form);
// url_become_dl with playerId and the four fields, every value URL-encoded.
std::optional<std::string> applyUrl(const Form& form);
}  // namespace becomedl

class BecomeDLLayer final : public AlertBaseLayer {
    HALL_VIEW(BecomeDLLayer, "hall/layer/BecomeDLLayer")
public:
    void initUi(const eng::Value& info) override;
    void onClickedOK();

private:
    // input_name, input_connect, input_wx_qq, input_ly
    std::array<eng::EditBox*, 4> _inputs{};
};

#pragma once
// Module "hall/layer/ApplyExtensionLayer": the promoter application form: name, phone number
// and a reason of up to 90 characters, each shown through a label beside its field.
#include <optional>
#include <string>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Text;
class TextField;
}  // namespace eng

namespace applyext {

inline constexpr int REASON_MAX = 90;
inline constexpr eng::Color3B TYPED_COLOR{126, 82, 46};

// The three texts trimmed, or the one toast of the first check that fails.
struct Checked {
    std::optional<std::string> toast;
    std::string phone, name, reason;
};
Checked checkStringFormat(std::string_view phone, std::string_view name, std::string_view reason);
// The url_applyExtension template filled with the own id, the phone, then the URL-encoded
// reason and name.
std::optional<std::string> applyUrl(const std::string& phone, const std::string& name, const std::string& reason);

}  // namespace applyext

class ApplyExtensionLayer final : public AlertBaseLayer {
    HALL_VIEW(ApplyExtensionLayer, "hall/layer/ApplyExtensionLayer")
public:
    void initUi(const eng::Value& info) override;
    // Joins the field with its label; either missing joins nothing.
    void doRegisterForTextField(eng::TextField* field, eng::Text* label);
    void applyBtn();
    void checkStringFormat();
    void sendHttpForApply(const std::string& phone, const std::string& name, const std::string& reason);

private:
    struct {
        eng::TextField* txt_phone = nullptr;
        eng::TextField* txt_full_name = nullptr;
        eng::TextField* txt_reason = nullptr;
    } _n;
};

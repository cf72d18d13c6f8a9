#pragma once
// Module "hall.layer.AddressLayer": the postal address a won prize is shipped to (name, phone,
// address), read from the server and saved back.
#include <optional>
#include <string>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
class TextField;
}  // namespace eng

namespace address {

// Eleven characters: "1", one of 3, 4, 5, 7 or 8, then nine digits.
bool isPhone(std::string_view phone);
// The first refusal of the form, in the order name, phone, address, phone number; none to send.
std::optional<std::string> refusal(std::string_view name, std::string_view phone, std::string_view address);
// The save request: name and address URL-encoded, the phone as entered.
std::string saveUrl(std::string_view uid, std::string_view phone, std::string_view name, std::string_view address,
                    std::string_view token);

}  // namespace address

class AddressLayer final : public AlertBaseLayer {
    HALL_VIEW(AddressLayer, "hall/layer/AddressLayer")
public:
    void initUi(const eng::Value& info) override;

    void reqReceiptInfo();
    void setAddressInfo(const eng::Value& info);
    void onYes();
    void onNo();

private:
    struct {
        eng::TextField* txt_name = nullptr;
        eng::TextField* txt_phone = nullptr;
        eng::TextField* txt_address = nullptr;
        eng::Button* btn_yes = nullptr;
        eng::Button* btn_no = nullptr;
    } _n;
};

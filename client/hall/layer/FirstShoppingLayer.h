#pragma once
// Module "hall.layer.FirstShoppingLayer": the first-purchase offer, one WeChat app payment of
// the goods 888. A successful payment asks the lobby to check the first-purchase status again.
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
}

namespace firstshopping {
inline constexpr std::string_view GOODS_ID = "888";
// WECHAT_PAY with errCode 0: the payment went through.
bool paid(const eng::Value& wechatPay);
}  // namespace firstshopping

class FirstShoppingLayer final : public AlertBaseLayer {
    HALL_VIEW(FirstShoppingLayer, "hall/layer/FirstShoppingLayer")
public:
    void initUi(const eng::Value& info) override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void onClickedRechange();
    void onClickedClose();
    void onWechatPay(const eng::Value& data);

private:
    struct {
        eng::Button* btn_close = nullptr;
        eng::Button* btn_rechange = nullptr;
    } _n;
};

#pragma once
// Module "hall.node.ShopItemNode": one goods tile of the shop. Its buy button checks that an
// invitation code is bound, looks up the pay ways and opens the pay-way window over the shop.
#include <optional>
#include <string>
#include <string_view>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class ImageView;
class Text;
}  // namespace eng

namespace shopitem {

inline constexpr std::string_view BINDING_FAILED = "获取绑定邀请码检查服务器地址失败!";
inline constexpr std::string_view PAYWAY_FAILED = "获取支付数据失败。";
inline constexpr std::string_view BINDING_MODULE = "hall/layer/BindingCodeLayer";
inline constexpr std::string_view PAY_GOODS_MODULE = "hall.layer.PayGoodsLayer";
// The pay types the pay-way window shows, in order (type 3 never is).
inline constexpr std::string_view EXIST_PAY_WAY = "1_2_4_5";

// "hall/image/shop/sprite_goods_<type>_<index>.png".
std::string goodsFrame(const eng::Value& type, const eng::Value& index);
// The currency picture of funtype (gold or diamonds, compared as text with the prop ids);
// none for any other prop.
std::optional<std::string> typeFrame(const eng::Value& funtype);
// "/" followed by the price.
std::string priceText(const eng::Value& price);
// The bonus is shown when rewardvla is above 0.
bool showsBonus(const eng::Value& rewardvla);

// What the invitation-code check's reply leads to.
struct BindingStep {
    enum Next { OpenBinding, PayWays, Toast } next = Toast;
    std::string toast;
};
BindingStep bindingStep(std::string_view body);

// The five flags of pay types 1 to 5 joined by "_": payIsOpen as received, or 0 when the type
// has no entry or its payIsOpen is absent or false.
std::string availablePayWay(const eng::Value& data);
// The pay-way window's parameter from the entries of the pay-way reply.
eng::Value payGoodsParam(const eng::Value& data, const eng::Value& uid, const eng::Value& goodsid);

// What the pay-way reply leads to: the window's parameter, or a toast.
struct PayWayStep {
    std::optional<eng::Value> param;
    std::string toast;
};
PayWayStep payWayStep(std::string_view body, const eng::Value& uid, const eng::Value& goodsid);

}  // namespace shopitem

class ShopItemNode final : public UIBase {
    HALL_VIEW(ShopItemNode, "hall/node/ShopItemNode")
public:
    void initUi(const eng::Value& info) override;

    void bindingCheck();
    void payMoney();
    void MultiplePay();

private:
    struct {
        eng::ImageView* img_item_icon = nullptr;
        eng::ImageView* img_item_type = nullptr;
        eng::Text* txt_count = nullptr;
        eng::Button* btn_buy = nullptr;
        eng::Text* txt_price = nullptr;
        eng::Node* img_zs = nullptr;
        eng::Text* txt_value = nullptr;
    } _n;
};

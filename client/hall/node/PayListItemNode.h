#pragma once
// Module "hall.node.PayListItemNode": one pay type of the pay-type list. A tap on its box sends
// the row as the chosen one (PAY_TYPE_CHOOSED); the list then ticks the boxes.
#include <string>
#include <string_view>

#include "client/base/UIBase.h"

namespace eng {
class CheckBox;
class Sprite;
class Text;
}  // namespace eng

namespace paylistitem {
// `_nameArr` and `_payDetail` by pay type; a type outside 1 to 4 gets "其他支付" and no detail.
std::string payTypeName(const eng::Value& payType);
std::string payTypeDetail(const eng::Value& payType);
// "hall/image/shop/payType/sprite_payType_<type>.png".
std::string payTypeFrame(const eng::Value& payType);
}  // namespace paylistitem

class PayListItemNode final : public UIBase {
    HALL_VIEW(PayListItemNode, "hall/node/PayListItemNode")
public:
    void initUi(const eng::Value& info) override;

    void selectType();
    void setSelect(bool selected);
    bool isSelected() const;

private:
    struct {
        eng::CheckBox* checkbox_bingo = nullptr;
        eng::Sprite* sprite_payType = nullptr;
        eng::Text* txt_name = nullptr;
        eng::Text* txt_detail = nullptr;
    } _n;
};

#pragma once
// Module "hall.node.PayWayItem": one pay-way tile of the pay-way window; a pay way that is not
// open is masked and its box cannot be ticked.
#include "client/base/UIBase.h"

namespace eng {
class CheckBox;
class ImageView;
}  // namespace eng

namespace paywayitem {
// "hall/image/PayWay/img_icon_<type>.png" and "hall/image/PayWay/img_txt_<type>.png".
std::string iconFrame(std::string_view payType);
std::string textFrame(std::string_view payType);
}  // namespace paywayitem

class PayWayItem final : public UIBase {
    HALL_VIEW(PayWayItem, "hall/node/PayWayItem")
public:
    void initUi(const eng::Value& info) override;
    eng::CheckBox* checkBox() const { return _n.cb_item; }

private:
    struct {
        eng::ImageView* img_icon = nullptr;
        eng::ImageView* img_txt = nullptr;
        eng::Node* img_mask = nullptr;
        eng::CheckBox* cb_item = nullptr;
    } _n;
};

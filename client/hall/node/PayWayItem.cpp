/*
 * Fills one pay-way tile from payWayIdx and payWayAvailable. The first names both pictures, the
 * second decides the mask and whether the box can be ticked. The tile handles no tap itself; its
 * owner reaches the box through checkBox().
 */
#include "client/hall/node/PayWayItem.h"

#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"

HALL_REGISTER_VIEW(PayWayItem);

namespace paywayitem {
std::string iconFrame(std::string_view payType) {
    return "hall/image/PayWay/img_icon_" + std::string(payType) + ".png";
}
std::string textFrame(std::string_view payType) { return "hall/image/PayWay/img_txt_" + std::string(payType) + ".png"; }
}  // namespace paywayitem

void PayWayItem::initUi(const eng::Value& info) {
    eng::Node* root = getResourceNode();  // the layout root, named "Node"
    _n.img_icon = bind<eng::ImageView>(root, "img_icon");
    _n.img_txt = bind<eng::ImageView>(root, "img_txt");
    _n.img_mask = bind(root, "img_mask");
    _n.cb_item = bind<eng::CheckBox>(root, "cb_item");

    const std::string type = values::asText(values::field(info, "payWayIdx"), "");
    // Only the text "1" opens the pay way; a missing field becomes an empty text and so counts as
    // closed. Mask and box both follow this one flag, so they cannot disagree.
    const bool open = values::asText(values::field(info, "payWayAvailable"), "") == "1";
    if (_n.img_icon) _n.img_icon->loadTexture(paywayitem::iconFrame(type), eng::ImageView::TextureResType::PLIST);
    if (_n.img_txt) _n.img_txt->loadTexture(paywayitem::textFrame(type), eng::ImageView::TextureResType::PLIST);
    if (_n.img_mask) _n.img_mask->setVisible(!open);
    if (_n.cb_item) {
        _n.cb_item->setEnabled(open);
        _n.cb_item->setSwallowTouches(false);  // the pay-way list scrolls under it
    }
}

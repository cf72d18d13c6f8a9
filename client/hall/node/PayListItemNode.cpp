/*
 * Shows one pay type with its picture, name and detail, and reports a tap on its check box. The
 * type number picks the name and detail from a fixed table, while the picture's name is built from
 * the type directly. A tap sends the whole row as an event; the ticks of the rows are set from
 * outside through setSelect.
 */
#include "client/hall/node/PayListItemNode.h"

#include "client/app/manager/SoundManager.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(PayListItemNode);

namespace paylistitem {

namespace {
struct Named {
    const char* name;
    const char* detail;
};
// Ordered by pay type starting at 1, so the position is the type minus one. A further type needs
// both an entry here and a higher bound in named().
constexpr Named kTypes[] = {{"微信支付", "推荐微信用户"},
                            {"支付宝支付", "推荐支付宝用户"},
                            {"网银支付", "推荐网银用户"},
                            {"QQ支付", "推荐QQ用户"}};
const Named* named(const eng::Value& payType) {
    // The bounds are checked before indexing: type 2 gives kTypes[1], while 0, 5 or a value that
    // is no integer gives null, which makes both callers use their fallback.
    auto n = values::asInteger(payType);
    return n && *n >= 1 && *n <= 4 ? &kTypes[*n - 1] : nullptr;
}
}  // namespace

std::string payTypeName(const eng::Value& payType) {
    const Named* n = named(payType);
    return n ? n->name : "其他支付";
}

std::string payTypeDetail(const eng::Value& payType) {
    const Named* n = named(payType);
    return n ? n->detail : "";
}

std::string payTypeFrame(const eng::Value& payType) {
    return "hall/image/shop/payType/sprite_payType_" + values::asText(payType, "") + ".png";
}

}  // namespace paylistitem

void PayListItemNode::initUi(const eng::Value& info) {
    eng::Node* root = getResourceNode();
    _n.checkbox_bingo = bind<eng::CheckBox>(root, "checkbox_bingo");
    _n.sprite_payType = bind<eng::Sprite>(root, "sprite_payType");
    _n.txt_name = bind<eng::Text>(root, "txt_name");
    _n.txt_detail = bind<eng::Text>(root, "txt_detail");

    const eng::Value& type = values::field(info, "payType");
    if (_n.sprite_payType) _n.sprite_payType->setSpriteFrame(paylistitem::payTypeFrame(type));
    if (_n.txt_name) _n.txt_name->setString(paylistitem::payTypeName(type));
    if (_n.txt_detail) _n.txt_detail->setString(paylistitem::payTypeDetail(type));
    // The row with index 1 starts ticked; a missing index compares unequal to 1 and leaves the box
    // empty.
    setSelect(values::asInteger(values::field(info, "index")) == 1);
    if (_n.checkbox_bingo) {
        _n.checkbox_bingo->addCheckBoxEventListener(weakCall(this, [](PayListItemNode& self) {
            SoundManager::Instance().playClickSound();
            self.selectType();
        }));
    }
}

void PayListItemNode::selectType() { Utils::utils::sendCustomEvt(CMD::USER_DEFINE::PAY_TYPE_CHOOSED, _info); }

void PayListItemNode::setSelect(bool selected) {
    if (_n.checkbox_bingo) _n.checkbox_bingo->setSelected(selected);
}

// Also false when the layout has no check box.
bool PayListItemNode::isSelected() const { return _n.checkbox_bingo && _n.checkbox_bingo->isSelected(); }

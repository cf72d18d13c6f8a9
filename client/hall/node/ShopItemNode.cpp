/*
 * Fills one goods tile and leads a purchase up to the pay-way window. The buy button starts
 * bindingCheck, whose reply opens the binding window, shows a toast or goes on to payMoney. That
 * requests the pay ways, and their reply is turned into the parameter of the pay-way window. The
 * shopitem functions make these decisions from the reply text alone; the node's methods only send
 * requests and act on the step returned.
 */
#include "client/hall/node/ShopItemNode.h"

#include <map>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(ShopItemNode);

namespace shopitem {

using values::asInteger;
using values::asText;
using values::field;

std::string goodsFrame(const eng::Value& type, const eng::Value& index) {
    return "hall/image/shop/sprite_goods_" + asText(type, "") + "_" + asText(index, "") + ".png";
}

std::optional<std::string> typeFrame(const eng::Value& funtype) {
    const std::string t = asText(funtype, "");
    // Compared as text, so the id matches whether it arrives as a number or as a string.
    if (t == std::to_string(gameConfig::propsId::GOLD)) return "hall/image/shop/img_item_type_jd.png";
    if (t == std::to_string(gameConfig::propsId::ROOM_CARD)) return "hall/image/shop/img_item_type_zs.png";
    return std::nullopt;
}

std::string priceText(const eng::Value& price) { return "/" + asText(price, ""); }

bool showsBonus(const eng::Value& rewardvla) { return values::asNumber(rewardvla, 0) > 0; }

BindingStep bindingStep(std::string_view body) {
    auto checked = hallhttp::checkReply(body, "code", BINDING_FAILED);
    // A rejected reply carries its own toast, which goes on to the caller unchanged.
    if (!checked.reply) return {BindingStep::Toast, checked.toast};
    // "0": no invitation code bound yet.
    if (asText(field(*checked.reply, "icode")) == "0") return {BindingStep::OpenBinding, {}};
    // Any icode other than "0" leads on to the pay ways.
    return {BindingStep::PayWays, {}};
}

namespace {
// The entries by pay type number; a later entry of a type replaces an earlier one.
std::map<std::int64_t, eng::Value> byPayType(const eng::Value& data) {
    std::map<std::int64_t, eng::Value> ways;
    // Data that is no array yields an empty map, so every flag later becomes "0". Entries without
    // an integer payType are skipped below.
    if (!data.is_array()) return ways;
    for (const auto& e : data)
        if (auto t = asInteger(field(e, "payType"))) ways[*t] = e;
    return ways;
}
}  // namespace

std::string availablePayWay(const eng::Value& data) {
    const auto ways = byPayType(data);
    std::string flags;
    // A flag's position stands for its type, so all five are written even for types without an
    // entry. Entries for type 1 with payIsOpen 1 and type 4 with payIsOpen false give "1_0_0_0_0".
    for (int t = 1; t <= 5; ++t) {
        std::string flag = "0";
        if (auto it = ways.find(t); it != ways.end()) {
            const eng::Value& open = field(it->second, "payIsOpen");
            // Null and false are sorted out first and keep the "0"; any other value is passed on
            // as its text.
            if (!open.is_null() && !(open.is_boolean() && !open.get<bool>())) flag = asText(open, "0");
        }
        flags += (t > 1 ? "_" : "") + flag;
    }
    return flags;
}

eng::Value payGoodsParam(const eng::Value& data, const eng::Value& uid, const eng::Value& goodsid) {
    // Created as objects so that, without entries, the window receives empty objects and not
    // nulls.
    eng::Value urls = eng::Value::object(), manageIds = eng::Value::object(), payTypes = eng::Value::object();
    for (const auto& [type, e] : byPayType(data)) {
        // JSON object keys are text, so type 2 is stored under "2" in all three objects, which
        // therefore share the same keys.
        const std::string key = std::to_string(type);
        urls[key] = field(e, "url");
        manageIds[key] = field(e, "payManageId");
        payTypes[key] = field(e, "payType");
    }
    return {{"existPayWay", std::string(EXIST_PAY_WAY)},
            {"availablePayWay", availablePayWay(data)},
            {"paywayUrl", urls},
            {"paywayPayManageId", manageIds},
            {"paywayPayType", payTypes},
            {"uid", uid},
            {"goodsid", goodsid}};
}

PayWayStep payWayStep(std::string_view body, const eng::Value& uid, const eng::Value& goodsid) {
    auto checked = hallhttp::checkReply(body, "code", PAYWAY_FAILED);
    // No parameter means failure; MultiplePay tells the two outcomes apart by this alone.
    if (!checked.reply) return {std::nullopt, checked.toast};
    return {payGoodsParam(field(*checked.reply, "data"), uid, goodsid), {}};
}

}  // namespace shopitem

void ShopItemNode::initUi(const eng::Value& info) {
    using values::field;
    eng::Node* root = getResourceNode();
    _n.img_item_icon = bind<eng::ImageView>(root, "img_item_icon");
    _n.img_item_type = bind<eng::ImageView>(root, "img_item_type");
    // Looked up below img_item_type, so that node must be bound first. The same holds for
    // txt_price under btn_buy and txt_value under img_zs.
    _n.txt_count = bind<eng::Text>(_n.img_item_type, "txt_count");
    _n.btn_buy = bind<eng::Button>(root, "btn_buy");
    _n.txt_price = bind<eng::Text>(_n.btn_buy, "txt_price");
    _n.img_zs = bind(root, "img_zs");
    _n.txt_value = bind<eng::Text>(_n.img_zs, "txt_value");

    if (_n.img_item_icon) {
        const std::string frame = shopitem::goodsFrame(field(info, "type"), field(info, "index"));
        // A missing picture is only logged; the rest of the tile is still filled.
        if (!_n.img_item_icon->loadTexture(frame, eng::ImageView::TextureResType::PLIST))
            eng::log::warn(std::string(modulePath()) + ": no picture " + frame);
    }
    if (auto frame = shopitem::typeFrame(field(info, "funtype")); frame && _n.img_item_type)
        _n.img_item_type->loadTexture(*frame, eng::ImageView::TextureResType::PLIST);
    if (_n.txt_count) _n.txt_count->setString(values::asText(field(info, "addvla"), ""));
    if (_n.txt_price) _n.txt_price->setString(shopitem::priceText(field(info, "price")));
    // One flag governs both the badge and its text, so the text is written only when the badge is
    // shown.
    const bool bonus = shopitem::showsBonus(field(info, "rewardvla"));
    if (_n.img_zs) _n.img_zs->setVisible(bonus);
    if (_n.txt_value && bonus) _n.txt_value->setString(values::asText(field(info, "rewardvla"), ""));
    addBtnEvt(_n.btn_buy, weakCall(this, &ShopItemNode::bindingCheck));
}

void ShopItemNode::bindingCheck() {
    // Raised before the request; both handlers lower it first, before they open a window or show a
    // toast.
    UiManager::Instance().showWaitNode(true);
    const std::string url = hallhttp::endpoint("url_checkBinding").value_or("") + "?uid=" + hallhttp::ownUid();
    sendGetHttp(url,
                weakCall(this,
                         [](ShopItemNode& self, const std::string& body) {
                             UiManager::Instance().showWaitNode(false);
                             auto step = shopitem::bindingStep(body);
                             if (step.next == shopitem::BindingStep::OpenBinding)
                                 UiManager::Instance().openWindow(shopitem::BINDING_MODULE, 1);
                             else if (step.next == shopitem::BindingStep::PayWays) self.payMoney();
                             else UiManager::Instance().showMsgTips(step.toast);
                         }),
                [](const eng::HttpResponse&) {
                    // This handler serves a failed request, whereas a reply with an error goes
                    // through bindingStep; both end in a toast.
                    UiManager::Instance().showWaitNode(false);
                    UiManager::Instance().showMsgTips(std::string(shopitem::BINDING_FAILED));
                });
}

// Reached from bindingCheck only when the step is PayWays.
void ShopItemNode::payMoney() { MultiplePay(); }

void ShopItemNode::MultiplePay() {
    UiManager::Instance().showWaitNode(true);
    sendGetHttp(hallhttp::endpoint("url_getPaywayInfo").value_or(""),
                weakCall(this,
                         [](ShopItemNode& self, const std::string& body) {
                             UiManager::Instance().showWaitNode(false);
                             // The uid and goodsid are read when the reply arrives, not when the
                             // button is tapped; goodsid comes from the row kept in _info.
                             auto step = shopitem::payWayStep(body, DataManager::Instance().getMySelf()->getUid(),
                                                              values::field(self._info, "goodsid"));
                             if (step.param) UiManager::Instance().openWindow(shopitem::PAY_GOODS_MODULE, *step.param);
                             else UiManager::Instance().showMsgTips(step.toast);
                         }),
                [](const eng::HttpResponse&) {
                    UiManager::Instance().showWaitNode(false);
                    UiManager::Instance().showMsgTips(std::string(shopitem::PAYWAY_FAILED));
                });
}

/*
 * Runs the currency shop. The lists of both tabs are fetched together and kept in _s.httpData by
 * URL, so switching tabs redraws without a new request. initUi only reads the parameter and binds
 * nodes; onEnter builds the radio group, waits for data if none was passed, and selects a tab,
 * which leads through onNextShopType to updateList. Balances are drawn on entry and again on a
 * balance push, and Apple purchase events end in a receipt post or a failure message.
 */
#include "client/hall/layer/ShopLayer.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(ShopLayer);

namespace {
// openShop of UiManager runs the shop's own pre-fetch.
const bool kFetchRegistered = (UiManager::registerClassDataFetch(ShopLayer::MODULE_PATH, &ShopLayer::getWindowHttpData),
                               true);
}  // namespace

namespace shop {

// The result is also the key under which updateList finds the reply, so both sides must build it
// here. For tab 2 it ends in "?isApply=0&type=2".
std::string shopListUrl(int tab) {
    return hallhttp::endpoint("url_getShopList").value_or("") + "?isApply=0&type=" + std::to_string(tab);
}

std::vector<std::string> shopListUrls() { return {shopListUrl(1), shopListUrl(2)}; }

// One missing or refused reply fails the whole fetch, even if the other list arrived.
bool prefetchOk(const eng::Value& results, const std::vector<std::string>& urls) {
    for (const auto& url : urls) {
        const eng::Value& reply = values::field(results, url);
        if (!reply.is_object() || values::asInteger(values::field(reply, "code")) != 200) return false;
    }
    return true;
}

eng::Value goodsRows(const eng::Value& reply, int tab) {
    eng::Value rows = eng::Value::array();
    const eng::Value& list = values::field(reply, "goodsList");
    if (!list.is_array()) return rows;
    int position = 0;
    // Each entry is copied, so the added fields do not alter the cached reply.
    for (eng::Value entry : list) {
        // Counted before the check below, so an entry that is not a table still uses up a
        // position: in [a, null, b], a gets 1 and b gets 3.
        ++position;
        if (!entry.is_object()) continue;
        entry["type"] = tab;
        // The tenth entry, for instance, gets index 8.
        entry["index"] = std::min(position, MAX_ICON_INDEX);
        rows.push_back(std::move(entry));
    }
    return rows;
}

std::optional<int> tabOf(std::string_view boxName) {
    // Searches from the end, so only the part after the last underscore counts: "cb_x_2" also
    // gives 2.
    auto at = boxName.rfind('_');
    if (at == std::string_view::npos) return std::nullopt;
    auto n = values::integerOf(boxName.substr(at + 1));
    if (!n) return std::nullopt;
    return int(*n);
}

std::string appleBuyBody(std::string_view orderId, std::string_view receipt) {
    return "orderId=" + std::string(orderId) + "&verifyData=" + std::string(receipt) + "&isOnline=false";
}

}  // namespace shop

void ShopLayer::getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done) {
    auto urls = shop::shopListUrls();
    // The check holds its own copy of the URLs, because it runs after this function has returned.
    hallhttp::prefetchAll(
        urls, caller, send, [urls](const eng::Value& results) { return shop::prefetchOk(results, urls); },
        std::move(done));
}

void ShopLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"image", "hall/number/num_shop_item_count.png", "", ""},
                     {"image", "hall/number/num_shop_item_price.png", "", ""},
                     {"image", "hall/big/img_window_bg.png", "", ""},
                     {"plist", "hall/plist/shop.png", "hall/plist/shop.plist", ""}};
    _s.type = int(values::asInteger(values::field(info, "type"), 1));
    // Stays null when the opener passed no data; onEnter takes that as the sign to fetch.
    _s.httpData = values::field(info, "httpData");

    eng::Node* root = getResourceNode();
    _n.layout_mask = bind(root, "layout_mask");
    _n.panel_content = bind(root, "panel_content");
    _n.zs_value = bind<eng::Text>(_n.panel_content, "node_zs_info/txt_value");
    _n.jd_value = bind<eng::Text>(_n.panel_content, "node_jd_info/txt_value");
    _n.btn_close = bind<eng::Button>(_n.panel_content, "btn_close");
    _n.node_cb = bind(_n.panel_content, "img_shop_type_sel_bg/node_cb");
    _n.shop_list = bind<eng::ScrollView>(_n.panel_content, "shop_list");
    if (_n.node_cb) {
        // Boxes are looked up as cb_1 up to the child count, so their names must run from 1
        // without gaps. onNextShopType still skips null entries.
        for (std::size_t i = 1; i <= _n.node_cb->getChildrenCount(); ++i)
            _n.tabs.push_back(bind<eng::CheckBox>(_n.node_cb, "cb_" + std::to_string(i)));
    }
    addBtnEvt(_n.btn_close, weakCall(this, &ShopLayer::onClickedClose));
}

void ShopLayer::onEnter() {
    UIBase::onEnter();
    // A node can enter the scene more than once; the flag keeps a later entry from rebuilding the
    // radio group and sliding the window in again.
    if (_s.entered) return;
    _s.entered = true;
    // Must come before the first selectTab, which does nothing while there is no group.
    _c.radio = hall::radioGroup(RadioButtonCtrl::numbered(_n.tabs), weak_from_this(),
                                weakCall(this, &ShopLayer::onNextShopType));
    if (_s.httpData.is_null()) {
        // The tab is selected only once the replies are stored; balances and the opening slide do
        // not wait for them. _s.type is read at that moment, so a tab tapped meanwhile is the one
        // shown.
        getWindowHttpData(this, getSendFn(), weakCall(this, [](ShopLayer& self, const eng::Value& data) {
                              self._s.httpData = data;
                              self.selectTab(self._s.type);
                          }));
    } else {
        selectTab(_s.type);
    }
    updateSelfMoney();
    addCustomEvent();
    aniEnter();
}

void ShopLayer::selectTab(int tab) {
    if (_c.radio) _c.radio->selectBtn(tab);
}

void ShopLayer::onNextShopType(eng::Widget* box) {
    auto tab = box ? shop::tabOf(box->getName()) : std::nullopt;
    // A box without a number in its name leaves the current tab and list as they are.
    if (!tab) return;
    for (auto* cb : _n.tabs) {
        if (!cb) continue;
        // A box whose name has no number yields no value, which never equals the chosen tab, so it
        // gets the unselected look.
        const bool chosen = shop::tabOf(cb->getName()) == tab;
        hall::showTabLook(cb, chosen, "node_p", "node_n");
    }
    // Set before updateList, which uses it both for the reply's key and for the rows' type.
    _s.type = *tab;
    updateList();
}

void ShopLayer::updateList() {
    if (!_n.shop_list) return;
    // If there is no reply under this key, the rows are empty and the grid is filled with nothing.
    const eng::Value rows = shop::goodsRows(values::field(_s.httpData, shop::shopListUrl(_s.type)), _s.type);
    UiManager::Instance().FillGridDataInScrollView(
        std::static_pointer_cast<eng::ScrollView>(_n.shop_list->shared_from_this()), "hall.node.ShopItemNode",
        shop::CELL_WIDTH, shop::CELL_HEIGHT, shop::PER_ROW, UiManager::DIRECTION::VERTICAL, rows);
}

void ShopLayer::updateSelfMoney() {
    auto me = DataManager::Instance().getMySelf();
    if (_n.zs_value) _n.zs_value->setString(values::asText(me->getRoomCard(), "0"));
    if (_n.jd_value) _n.jd_value->setString(values::asText(me->getGold(), "0"));
}

void ShopLayer::onUserInfoUpdate(std::string_view body) {
    // The labels are redrawn only if the push was applied to the player's own data.
    if (hall::applySelfDataChange(body)) updateSelfMoney();
}

// The WeChat success event that ShareLayer takes as a finished share only brings up a payment hint
// here.
void ShopLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    namespace S = CMD::SYSTEM;
    if (cmd == CMD::GATE_SERVER::RES_NOTIFY_SELF_DATA_CHANGE) onUserInfoUpdate(data.bytes());
    else if (cmd == S::WCHAT_OTHER_SUCCESS) UiManager::Instance().showMsgTips("请在微信打开链接进行支付。");
    else if (cmd == S::APPLE_BUY_DATA) applePaySuc(data.value());
    else if (cmd == S::APPLE_BUY_FAILED) applePayFail();
}

void ShopLayer::applePaySuc(const eng::Value& data) {
    // A field missing from the event is posted as an empty value, so the form keeps its three
    // keys.
    const std::string body = shop::appleBuyBody(values::asText(values::field(data, "orderId"), ""),
                                                values::asText(values::field(data, "receipt"), ""));
    // The plain POST: its answer hides the spinner even once the shop has gone; it is not read.
    Utils::utils::sendHpptPostRequest(
        hallhttp::rechargeEndpoint("url_apple_buy").value_or(""),
        [](const std::string&) { UiManager::Instance().showWaitNode(false); },
        [] { UiManager::Instance().showWaitNode(false); }, body);
}

void ShopLayer::applePayFail() {
    UiManager::Instance().showMsgTips("苹果内购失败");
    // Both purchase outcomes end by hiding the spinner: here at once, after a success when the
    // post is answered or fails.
    UiManager::Instance().showWaitNode(false);
}

void ShopLayer::aniEnter(std::function<void()> done) {
    hall::slideIn(_n.layout_mask, _n.panel_content, shop::ANI_TIME, std::move(done));
}

void ShopLayer::aniExit(std::function<void()> done) {
    hall::slideOut(_n.layout_mask, _n.panel_content, shop::ANI_TIME, std::move(done));
}

void ShopLayer::onClickedClose() {
    // Removal waits for the end of the slide; done earlier, it would cut the closing animation
    // off.
    aniExit(weakCall(this, [](ShopLayer& self) { self.removeFromParent(); }));
}

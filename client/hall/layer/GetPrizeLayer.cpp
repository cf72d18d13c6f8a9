/*
 * Runs a window with four pages: two stage lists, the player's purchases and the rules. initUi
 * only binds nodes; onEnter wires tabs, buttons and events once and then shows the data passed in
 * or fetches it. urlTable ties it together, as its order decides which reply goes to which page in
 * update. A UPDATE_ALL event fetches everything again, while a change of the player's own data
 * refreshes only the prize-card count.
 */
#include "client/hall/layer/GetPrizeLayer.h"

#include <algorithm>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(GetPrizeLayer);

namespace getprize {

using values::field;

// The order is fixed: update reads index 0 and 1 as the two stage lists, 2 as the purchases and 3
// as the rules. A new URL belongs at the end unless update changes with it.
std::vector<std::string> urlTable(std::string_view uid) {
    const std::string stages = hallhttp::endpoint("url_getOneRmbPurchases").value_or("");
    return {stages + "?type=1", stages + "?type=2",
            hallhttp::endpoint("url_getPersonalCenterData").value_or("") + "?playerId=" + std::string(uid),
            hallhttp::endpoint("url_getOneRmbPurchaseRule").value_or("")};
}

// One missing reply, or one that is the string "HTTP_ERROR", fails the whole set. An empty array
// is a valid reply and passes.
bool prefetchOk(const eng::Value& results, const std::vector<std::string>& urls) {
    return std::all_of(urls.begin(), urls.end(), [&](const std::string& u) {
        const eng::Value& r = field(results, u);
        return !r.is_null() && !(r.is_string() && r.get<std::string>() == "HTTP_ERROR");
    });
}

// Both stage lists use the same item module, so the type written into each row records which list
// it belongs to. Entries that are not objects stay in place without it.
eng::Value stageRows(const eng::Value& reply, int type) {
    eng::Value rows = listRows(reply);
    for (auto& row : rows)
        if (row.is_object()) row["type"] = type;
    return rows;
}

// A reply that is not an array becomes an empty list, so a malformed reply shows no rows.
eng::Value listRows(const eng::Value& reply) { return reply.is_array() ? reply : eng::Value::array(); }

std::string rulesText(const eng::Value& reply) { return values::asText(field(reply, "content"), ""); }

std::optional<int> pageOf(std::string_view boxName) {
    // "check_type_<n>"
    std::size_t parts = 0, at = 0;
    // Moves past two underscores. In "check_type_3" they are at 5 and 10, so at ends on 11 and the
    // rest is "3", giving page 3. A name with fewer underscores, or without a number after the
    // second, gives no page.
    while (parts < 2) {
        at = boxName.find('_', at);
        if (at == std::string_view::npos) return std::nullopt;
        ++at;
        ++parts;
    }
    auto n = values::integerOf(boxName.substr(at));
    if (!n) return std::nullopt;
    return int(*n);
}

// At least the height of the view, so a short text can still be placed against the top edge.
float rulesHeight(float textHeight, float viewHeight) { return std::max(textHeight, viewHeight); }

}  // namespace getprize

void GetPrizeLayer::getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done) {
    auto urls = getprize::urlTable(hallhttp::ownUid());
    // The check holds its own copy of the URLs, because the replies arrive after this function has
    // returned.
    hallhttp::prefetchAll(
        urls, caller, send, [urls](const eng::Value& results) { return getprize::prefetchOk(results, urls); },
        std::move(done));
}

void GetPrizeLayer::initUi(const eng::Value&) {
    // Nothing in the draw sets it back.
    DataManager::Instance().setShowInvite(false);
    _releaseTable = {{"image", "hall/big/img_window_bg.png", "", ""},
                     {"plist", "hall/plist/hall_getPrize_ui.png", "hall/plist/hall_getPrize_ui.plist", ""},
                     {"plist", "hall/plist/shop.png", "hall/plist/shop.plist", ""}};
    eng::Node* root = getResourceNode();
    _n.layer_lock = bind(root, "layer_lock");
    _n.panel_content = bind(root, "panel_content");
    _n.prize_cards = bind<eng::Text>(_n.panel_content, "node_jiang_info/txt_value");
    _n.btn_close = bind<eng::Button>(_n.panel_content, "btn_close");
    _n.img_sel_bg = bind(_n.panel_content, "img_sel_bg");
    eng::Node* pages = bind(_n.panel_content, "node_page");
    // The number of tabs follows the children of the tab bar. Tabs and pages are added in step, so
    // index i in both vectors means page i + 1; a node that is not found must keep its slot.
    const std::size_t n = _n.img_sel_bg ? _n.img_sel_bg->getChildrenCount() : 0;
    for (std::size_t i = 1; i <= n; ++i) {
        _n.tabs.push_back(bind<eng::CheckBox>(_n.img_sel_bg, "check_type_" + std::to_string(i)));
        _n.pages.push_back(bind(pages, "node_" + std::to_string(i)));
    }
    // Only the first three pages hold a list; the fourth has the scroll area for the rules.
    for (std::size_t i = 0; i < 3 && i < _n.pages.size(); ++i)
        _n.lists.push_back(bind<eng::ListView>(_n.pages[i], "list"));
    // One test covers both index 2 and index 3; with fewer than four pages neither node is bound.
    if (_n.pages.size() >= 4) {
        _n.btn_shxx = bind<eng::Button>(_n.pages[2], "node_ljlc/node_1/btn_shxx");
        _n.scroll_notice = bind<eng::ScrollView>(_n.pages[3], "scroll_notice");
    }
    if (_n.scroll_notice) _n.scroll_notice->setScrollBarEnabled(false);
}

void GetPrizeLayer::onEnter() {
    UIBase::onEnter();
    // onEnter can run again when the node re-enters the scene. The flag keeps the radio group,
    // button callbacks and event subscription from being set up twice.
    if (_s.entered) return;
    _s.entered = true;
    _c.radio = hall::radioGroup(RadioButtonCtrl::numbered(_n.tabs), weak_from_this(),
                                weakCall(this, &GetPrizeLayer::onNextPage));
    addBtnEvt(_n.btn_shxx, weakCall(this, &GetPrizeLayer::onClickedShxx));
    addBtnEvt(_n.btn_close, weakCall(this, &GetPrizeLayer::onClickedClose));
    const eng::Value& httpData = values::field(_info, "httpData");
    if (!httpData.is_null()) update(httpData);
    else fetch();
    // Needs the radio group made above, and opens the window on the first page.
    _c.radio->selectBtn(1);
    addCustomEvent();
    aniEnter();
}

void GetPrizeLayer::fetch() { getWindowHttpData(this, getSendFn(), weakCall(this, &GetPrizeLayer::update)); }

void GetPrizeLayer::update(const eng::Value& httpData) {
    // Builds the same URLs as the request to use them as keys. They depend on the player's id, so
    // the data must have been fetched for the same player.
    const auto urls = getprize::urlTable(hallhttp::ownUid());
    updateSelfMoney();
    updateDbsy(values::field(httpData, urls[0]));
    updateWqjx(values::field(httpData, urls[1]));
    updateGrzx(values::field(httpData, urls[2]));
    updateGzsm(values::field(httpData, urls[3]));
}

namespace {
// Shared by the three list pages; a list that was not bound is skipped.
void fill(eng::ListView* list, std::string_view item, float w, float h, const eng::Value& rows) {
    if (!list) return;
    UiManager::Instance().FillListData(std::static_pointer_cast<eng::ListView>(list->shared_from_this()), item, w, h,
                                       rows);
}
}  // namespace

void GetPrizeLayer::updateDbsy(const eng::Value& reply) {
    // The vector is shorter when pages are missing, so its size is tested before indexing; fill
    // then handles a null entry.
    if (_n.lists.size() > 0)
        fill(_n.lists[0], "hall.node.GetPrzieItemNode", getprize::STAGE_WIDTH, getprize::STAGE_HEIGHT,
             getprize::stageRows(reply, 1));
}

void GetPrizeLayer::updateWqjx(const eng::Value& reply) {
    if (_n.lists.size() > 1)
        fill(_n.lists[1], "hall.node.GetPrzieItemNode", getprize::STAGE_WIDTH, getprize::STAGE_HEIGHT,
             getprize::stageRows(reply, 2));
}

void GetPrizeLayer::updateGrzx(const eng::Value& reply) {
    if (_n.lists.size() > 2)
        fill(_n.lists[2], "hall.node.BuyItemNode", getprize::PURCHASE_WIDTH, getprize::PURCHASE_HEIGHT,
             getprize::listRows(reply));
}

std::shared_ptr<eng::Text> GetPrizeLayer::createTxt(const std::string& msg, float size, eng::Color3B color,
                                                    float scrollW) {
    auto label = eng::Text::create(msg, "font/ccyt.TTF", size);
    label->setTextColor({color.r, color.g, color.b, 255});
    label->setTextHorizontalAlignment(eng::TextHAlignment::Left);
    // Only the width is fixed. The height of the wrapped text is read back from the label's
    // content size in updateGzsm.
    label->setTextAreaSize({scrollW, 0});
    // Anchored at the top left, so the label's position is that of its top edge.
    label->setAnchorPoint({0, 1});
    return label;
}

void GetPrizeLayer::updateGzsm(const eng::Value& reply) {
    if (!_n.scroll_notice) return;
    // Removes the label of an earlier update, found by its tag; otherwise each refresh would draw
    // another text over the old one.
    _n.scroll_notice->removeChildByTag(getprize::RULES_TAG);
    const eng::Size view = _n.scroll_notice->getContentSize();
    auto label = createTxt(getprize::rulesText(reply), getprize::RULES_FONT_SIZE, {255, 255, 255}, view.width);
    label->setTag(getprize::RULES_TAG);
    // In a view 400 high, a text of 900 gives an inner height of 900 and a text of 250 gives 400.
    // The label's top is put at that height, so both start at the upper edge.
    const float height = getprize::rulesHeight(label->getContentSize().height, view.height);
    _n.scroll_notice->setInnerContainerSize({view.width, height});
    _n.scroll_notice->addChild(label);
    label->setPosition(0, height);
    _n.scroll_notice->jumpToTop();
}

void GetPrizeLayer::onNextPage(eng::Widget* box) {
    auto page = box ? getprize::pageOf(box->getName()) : std::nullopt;
    // A box whose name holds no page number leaves the current page showing.
    if (!page) return;
    for (std::size_t i = 0; i < _n.tabs.size(); ++i) {
        // Pages count from 1 and the vectors from 0. Every tab is visited, so the chosen page is
        // shown and the others are hidden in one pass.
        const bool chosen = int(i + 1) == *page;
        hall::showTabLook(_n.tabs[i], chosen, "sprite_p", "sprite_n");
        if (i < _n.pages.size() && _n.pages[i]) _n.pages[i]->setVisible(chosen);
    }
}

void GetPrizeLayer::updateSelfMoney() {
    if (_n.prize_cards)
        _n.prize_cards->setString(values::asText(DataManager::Instance().getMySelf()->getPrizeCard(), "0"));
}

void GetPrizeLayer::onUserInfoUpdate(std::string_view body) {
    // The label is rewritten only when applySelfDataChange reports true; the count itself is then
    // read from DataManager.
    if (hall::applySelfDataChange(body)) updateSelfMoney();
}

void GetPrizeLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    // This event carries raw bytes, not a decoded value, hence bytes() here.
    if (cmd == CMD::GATE_SERVER::RES_NOTIFY_SELF_DATA_CHANGE) onUserInfoUpdate(data.bytes());
    else if (cmd == getprize::UPDATE_ALL) fetch();
}

void GetPrizeLayer::onClickedShxx() { UiManager::Instance().openWindow("hall.layer.AddressLayer"); }

void GetPrizeLayer::onClickedClose() {
    // The node is removed in the callback given to the exit animation, not right away, as the
    // slide still needs its panel.
    aniExit(weakCall(this, [](GetPrizeLayer& self) { self.removeFromParent(); }));
}

void GetPrizeLayer::aniEnter() { hall::slideIn(_n.layer_lock, _n.panel_content, getprize::ANI_TIME); }

void GetPrizeLayer::aniExit(std::function<void()> done) {
    hall::slideOut(_n.layer_lock, _n.panel_content, getprize::ANI_TIME, std::move(done));
}

/*
 * Shows one stage of the prize draw and lets the player buy shares in it. The stage's detail comes
 * with the opening info as httpData or is requested through getWindowHttpData; both ways end in
 * update, which fills the common part and then branches on the type stored by initUi. Type 1 gets
 * the share counter and a buy button that a timer enables once the start time has passed;
 * otherwise the winner or the failed draw is shown. A successful purchase fetches the detail
 * again, so update has to cope with running several times on the same layer.
 */
#include "client/hall/layer/PrizeDetailLayer.h"

#include <cmath>

#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/hall/layer/GetPrizeLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(PrizeDetailLayer);

namespace prizedetail {

using values::asText;
using values::field;

std::string detailUrl(const eng::Value& typeAndId, std::string_view uid) {
    return hallhttp::endpoint("url_getOneRmbPurchaseDetail").value_or("") +
           "?type=" + asText(field(typeAndId, "type"), "") + "&id=" + asText(field(typeAndId, "id"), "") +
           "&playerId=" + std::string(uid);
}

std::string stateText(const eng::Value& state) {
    static const char* const kTexts[] = {"未上架", "上架中", "待开奖", "已开奖", "已流局"};
    auto s = values::asInteger(state);
    // The range test guards the table index; a state that is no integer, or lies outside 0 to 4,
    // gives an empty text.
    return s && *s >= 0 && *s <= 4 ? kTexts[*s] : "";
}

std::string endTimeText(std::string_view endTime) {
    auto at = endTime.find(' ');
    // Without a blank there is nothing to split and the text is returned whole. Only the first
    // blank becomes a line break.
    if (at == std::string_view::npos) return std::string(endTime);
    return std::string(endTime.substr(0, at)) + "\n" + std::string(endTime.substr(at + 1));
}

std::string countdownText(std::optional<std::int64_t> end, double now) {
    if (!end) return {};
    // Rounding up keeps a started second on display: an end of 100 at now 98.2 leaves 1.8 and
    // shows 2 seconds. At now 101 the difference is -1 and the text is empty.
    const double left = std::ceil(double(*end) - now);
    if (left < 0) return {};
    return Utils::dataUtils::formatTime(std::int64_t(left));
}

float progressPercent(const eng::Value& buyNum, const eng::Value& leftNum) {
    const double total = values::asNumber(buyNum, 0);
    // buyNum is the stage's total, not the number sold, and a total of 0 would divide by zero
    // below. With 200 in total and 50 left the bar stands at (200 - 50) / 200 * 100 = 75.
    if (total <= 0) return 0;
    return float((total - values::asNumber(leftNum, 0)) / total * 100);
}

bool buyOpen(std::string_view startTime, double now) {
    auto start = Utils::dataUtils::dateToTime(startTime);
    // A start time that cannot be read keeps buying closed, and so does a start equal to now.
    return start && double(*start) < now;
}

std::string totalText(const eng::Value& n) { return "总共" + asText(n, "") + "件"; }
std::string leftText(const eng::Value& n) { return "剩余" + asText(n, "") + "件"; }
std::string boughtText(const eng::Value& n) { return "购买:" + asText(n, "") + "份"; }
std::string ipText(const eng::Value& ip) { return "IP:" + asText(ip, ""); }

std::string buyUrl(const eng::Value& id, std::string_view uid, std::int64_t n, std::string_view token) {
    return hallhttp::endpoint("url_buyOneRmbPurchase").value_or("") + "?stageId=" + asText(id, "") +
           "&playerId=" + std::string(uid) + "&num=" + std::to_string(n) + "&token=" + std::string(token);
}

BuyAnswer buyAnswer(std::string_view body) {
    // An empty body is sorted out before checkReply, so that it gets its own message.
    if (body.empty()) return {false, std::string(hallhttp::EMPTY_REPLY)};
    auto checked = hallhttp::checkReply(body, "status", hallhttp::SERVER_FAILED);
    if (!checked.reply) return {false, checked.toast};
    return {true, "购买成功"};
}

}  // namespace prizedetail

// Static, so a stage can be loaded before a layer for it exists; fetch uses the same path for a
// layer already open. done receives the whole decoded reply, and only when decoding succeeds.
// Otherwise the player sees FETCH_FAILED and done is not called.
void PrizeDetailLayer::getWindowHttpData(UIBase* caller, const SendFn& send,
                                         std::function<void(const eng::Value&)> done, const eng::Value&,
                                         const eng::Value& typeAndId) {
    // The wait node goes up before the request is sent, and both callbacks take it down as their
    // first step, whatever the reply holds.
    UiManager::Instance().showWaitNode(true);
    // An empty send falls back to the common sender of UIBase.
    SendFn sender = send ? send : UIBase::getSendFn();
    sender(
        caller, prizedetail::detailUrl(typeAndId, hallhttp::ownUid()),
        [done = std::move(done)](const std::string& body) {
            UiManager::Instance().showWaitNode(false);
            auto detail = hallhttp::decodeReply(body);
            if (!detail) {
                UiManager::Instance().showMsgTips(std::string(hallhttp::FETCH_FAILED));
                return;
            }
            if (done) done(*detail);
        },
        [](const eng::HttpResponse&) {
            UiManager::Instance().showWaitNode(false);
            UiManager::Instance().showMsgTips(std::string(hallhttp::FETCH_FAILED));
        });
}

void PrizeDetailLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"plist", "hall/plist/hall_getPrize_ui.png", "hall/plist/hall_getPrize_ui.plist", ""}};
    // The type is fixed here for the life of the layer and defaults to 1; update takes it from _s
    // and not from the fetched detail.
    _s.type = int(values::asInteger(values::field(info, "type"), 1));
    eng::Node* p = _panel_content;
    _n.title_1 = bind(p, "sprite_tile_1");
    _n.title_2 = bind(p, "sprite_tile_2");
    _n.txt_nowTime = bind<eng::Text>(p, "txt_nowTime");
    _n.txt_state = bind<eng::Text>(p, "txt_state");
    _n.list_user = bind<eng::ListView>(p, "list_user");
    _n.img_prize = bind(p, "img_prize");
    _n.img_progress_bg = bind(p, "img_progress_bg");
    _n.loadingbar = bind<eng::LoadingBar>(p, "loadingbar");
    _n.sprite_result = bind(p, "sprite_result");
    _n.node_1 = bind(p, "node_1");
    _n.node_2 = bind(p, "node_2");
    _n.txt_time = bind<eng::Text>(p, "txt_time");  // the panel's own, nearer than node_2's
    // node_1 and node_2 both hold a child named txt_total, so each is looked up below its own
    // node.
    _n.txt_total_1 = bind<eng::Text>(_n.node_1, "txt_total");
    _n.txt_left = bind<eng::Text>(_n.node_1, "txt_left");
    _n.txt_num = bind<eng::Text>(_n.node_1, "txt_num");
    _n.btn_sub = bind<eng::Button>(_n.node_1, "btn_sub");
    _n.btn_add = bind<eng::Button>(_n.node_1, "btn_add");
    _n.btn_buy = bind<eng::Button>(_n.node_1, "btn_buy");
    _n.btn_more = bind<eng::Button>(_n.node_1, "btn_more");
    _n.txt_total_2 = bind<eng::Text>(_n.node_2, "txt_total");
    _n.sprite_head = bind(_n.node_2, "sprite_head");
    _n.txt_nick = bind<eng::Text>(_n.node_2, "txt_nick");
    _n.txt_buyNum = bind<eng::Text>(_n.node_2, "txt_buyNum");
    _n.txt_ip = bind<eng::Text>(_n.node_2, "txt_ip");
    _n.txt_time_2 = bind<eng::Text>(_n.node_2, "txt_time");

    ItemSelectCtrl::Config counter;
    counter.subBtn = _n.btn_sub;
    counter.addBtn = _n.btn_add;
    counter.viewType = "NUM";
    if (_n.txt_num) counter.viewData.node = _n.txt_num->weak_from_this();
    // No maximum is set yet, because the number of shares left is known only once a detail
    // arrives; updateType1 fills it in.
    counter.viewData.min = 0;
    counter.viewData.step = 1;
    _c.counter = ItemSelectCtrl::onCreate(std::move(counter));
    _c.counter->onEnter();
    // Starting at 0 means that pressing buy without picking a number ends in the quantity message
    // and sends no request.
    _c.counter->set(0);

    addBtnEvt(_n.btn_buy, weakCall(this, &PrizeDetailLayer::onClickedBuy));
    addBtnEvt(_n.btn_more, weakCall(this, &PrizeDetailLayer::onClickedMore));

    const eng::Value& detail = values::field(info, "httpData");
    // Prefetched data saves the request. The bindings and the counter must be in place by now,
    // since update writes to them.
    if (!detail.is_null()) update(detail);
    else fetch();
}

void PrizeDetailLayer::fetch() {
    getWindowHttpData(this, getSendFn(), weakCall(this, &PrizeDetailLayer::update), {},
                      {{"type", values::field(_info, "type")}, {"id", values::field(_info, "id")}});
}

void PrizeDetailLayer::update(const eng::Value& detail) {
    using values::asText;
    using values::field;
    if (_n.title_1) _n.title_1->setVisible(_s.type == 1);
    if (_n.title_2) _n.title_2->setVisible(_s.type == 2);
    const std::string endTime = asText(field(detail, "endTime"), "");
    if (_n.txt_nowTime) _n.txt_nowTime->setString(prizedetail::endTimeText(endTime));
    const eng::Value& buyers = field(detail, "playerPurchaseLogs");
    // A reply without purchase logs leaves the list as it was.
    if (!buyers.is_null() && _n.list_user)
        UiManager::Instance().FillListData(std::static_pointer_cast<eng::ListView>(_n.list_user->shared_from_this()),
                                           "hall.node.UserItemNode", prizedetail::BUYER_WIDTH,
                                           prizedetail::BUYER_HEIGHT, buyers);
    if (_n.img_prize)
        UiManager::Instance().ShowHeadImg(_n.img_prize->shared_from_this(), asText(field(detail, "rewardUrl"), ""));
    if (_n.txt_state) _n.txt_state->setString(prizedetail::stateText(field(detail, "state")));

    // The countdown of an earlier fill stops; a new one shows the first second after this fill.
    if (_n.txt_time) {
        if (_s.countdown) _n.txt_time->unschedule(_s.countdown);
        _n.txt_time->setString("");
        // The end has to be stored before the timer is started, because tickCountdown works from
        // _s.end alone. An unreadable endTime leaves it empty and the label stays blank.
        _s.end = Utils::dataUtils::dateToTime(endTime);
        _s.countdown = _n.txt_time->schedule(weakCall(this, &PrizeDetailLayer::tickCountdown), 1);
    }
    if (_n.node_1) _n.node_1->setVisible(_s.type == 1);
    if (_n.node_2) _n.node_2->setVisible(_s.type == 2);
    if (_s.type == 1) updateType1(detail);
    else updateType2(detail);
}

void PrizeDetailLayer::tickCountdown() {
    if (_n.txt_time) _n.txt_time->setString(prizedetail::countdownText(_s.end, double(hall::nowSeconds())));
}

void PrizeDetailLayer::updateType1(const eng::Value& detail) {
    using values::field;
    if (_n.sprite_result) _n.sprite_result->setVisible(false);
    if (_n.loadingbar)
        _n.loadingbar->setPercent(prizedetail::progressPercent(field(detail, "buyNum"), field(detail, "leftNum")));
    if (_n.txt_total_1) _n.txt_total_1->setString(prizedetail::totalText(field(detail, "buyNum")));
    if (_n.txt_left) _n.txt_left->setString(prizedetail::leftText(field(detail, "leftNum")));
    // The counter's upper limit follows the shares left, so the fetch after a purchase adjusts it
    // as well.
    if (auto* cfg = _c.counter ? _c.counter->getCfg() : nullptr) cfg->max = values::asNumber(field(detail, "leftNum"));
    _s.startTime = values::asText(field(detail, "startTime"), "");
    // The immediate test gives the button its right state at once; the timer would do so only a
    // second later.
    testBuyButton();
    // The handle check keeps a refill from adding a second timer. The running one needs no
    // restart, since it reads _s.startTime afresh on each tick.
    if (_n.btn_buy && !_s.buyTest)
        _s.buyTest = _n.btn_buy->schedule(weakCall(this, &PrizeDetailLayer::testBuyButton), 1);
}

void PrizeDetailLayer::testBuyButton() {
    // Repeating this test opens the button when the start time passes while the layer is showing,
    // with no new request.
    if (_n.btn_buy) _n.btn_buy->setEnabled(prizedetail::buyOpen(_s.startTime, double(hall::nowSeconds())));
}

void PrizeDetailLayer::updateType2(const eng::Value& detail) {
    using values::asText;
    using values::field;
    if (_n.loadingbar) _n.loadingbar->setPercent(100);
    if (_n.txt_total_2) _n.txt_total_2->setString(prizedetail::totalText(field(detail, "buyNum")));
    // Only an isFlow of exactly 0 counts as drawn. An empty optional never equals 0, so a missing
    // or unreadable isFlow is treated like a failed draw.
    const bool drawn = values::asInteger(field(detail, "isFlow")) == 0;
    // This overrides the visibility update has just set from the type, hiding the winner's node
    // when there is no winner.
    if (_n.node_2) _n.node_2->setVisible(drawn);
    if (_n.sprite_result) _n.sprite_result->setVisible(!drawn);
    if (!drawn) {
        if (_n.img_progress_bg) _n.img_progress_bg->setVisible(false);
        if (_n.loadingbar) _n.loadingbar->setVisible(false);
        // The winner's labels stay unfilled here, as their node is hidden.
        return;
    }
    if (_n.sprite_head)
        UiManager::Instance().ShowHeadImg(_n.sprite_head->shared_from_this(), asText(field(detail, "headUrl"), ""));
    if (_n.txt_nick) _n.txt_nick->setString(asText(field(detail, "name"), ""));
    if (_n.txt_ip) _n.txt_ip->setString(prizedetail::ipText(field(detail, "ip")));
    if (_n.txt_buyNum) _n.txt_buyNum->setString(prizedetail::boughtText(field(detail, "num")));
    if (_n.txt_time_2) _n.txt_time_2->setString(asText(field(detail, "buyTime"), ""));
}

void PrizeDetailLayer::onClickedBuy() {
    // A missing counter and a counter without a value both count as 0 and are turned away below.
    const double n = _c.counter ? _c.counter->get().value_or(0) : 0;
    if (n <= 0) {
        UiManager::Instance().showMsgTips("购买数量不正确。");
        return;
    }
    UiManager::Instance().showWaitNode(true);
    sendGetHttp(
        prizedetail::buyUrl(values::field(_info, "id"), hallhttp::ownUid(), std::int64_t(n), hall::loginToken()),
        weakCall(this,
                 [](PrizeDetailLayer& self, const std::string& body) {
                     UiManager::Instance().showWaitNode(false);
                     auto answer = prizedetail::buyAnswer(body);
                     UiManager::Instance().showMsgTips(answer.toast);
                     // A refused purchase changes nothing on screen beyond the toast. Only a
                     // completed one reloads the detail and sends UPDATE_ALL.
                     if (!answer.bought) return;
                     self.fetch();
                     Utils::utils::sendCustomEvt(getprize::UPDATE_ALL);
                 }),
        [](const eng::HttpResponse&) {
            UiManager::Instance().showWaitNode(false);
            UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
        });
}

void PrizeDetailLayer::onClickedMore() { close(); }

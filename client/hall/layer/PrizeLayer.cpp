/*
 * Runs a prize wheel: it shows the prizes, the player's balances and two pages of win history, and
 * turns the disc to the prize the server has picked. The draw data arrives as httpData or through
 * getWindowHttpData and is kept by update in _s.info. A press on the prize button asks the server
 * for a reward id, segmentOf finds it in that stored list, and aniRotatePanzi turns the disc there
 * before showReward announces the prize and fetches fresh data. Segments count from 1 while the
 * arrays count from 0. The button stays disabled from the press until drawDone.
 */
#include "client/hall/layer/PrizeLayer.h"

#include <algorithm>
#include <cmath>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseInOut.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(PrizeLayer);

namespace wheel {

using values::asText;
using values::field;

std::optional<int> segmentOf(const eng::Value& drawInfo, const eng::Value& reward) {
    auto won = values::asNumber(reward);
    // A reward that is no number must stop here: two empty optionals compare equal, so it would
    // otherwise match the first entry without a numeric id.
    if (!won || !drawInfo.is_array()) return std::nullopt;
    // The first entry with the id wins, and its position is returned counting from 1: ids 7, 9, 4
    // with reward 9 give 2.
    for (std::size_t i = 0; i < drawInfo.size(); ++i)
        if (values::asNumber(field(drawInfo[i], "id")) == won) return int(i + 1);
    return std::nullopt;
}

Zone landingZone(int k, int n) {
    const double s = 360.0 / n;
    const double c = (k - 1) * s;
    // The mask share is taken off both sides of the segment, which keeps the landing away from the
    // borders. With 8 segments, s is 45 and segment 3 is centred on 90; a mask of 0.1 would give w
    // = 18 and a zone from 72 to 108. For segment 1 the centre is 0, so lo is negative.
    const double w = s * (0.5 - ROTATE_MASK_PERCENTAGE);
    return {c, c - w, c + w};
}

double pickLanding(const Zone& zone, std::mt19937& rng) {
    // Landings lie whole degrees above lo, so a zone from 72 to 108 has 37 of them. The tiny
    // addition keeps a width that rounding left just below a whole number from losing its last
    // step.
    const auto steps = std::int64_t(std::floor(zone.hi - zone.lo + 1e-9));
    // The distribution requires an upper bound that is not below the lower one, hence the floor of
    // 0.
    std::uniform_int_distribution<std::int64_t> pick(0, std::max<std::int64_t>(steps, 0));
    return zone.lo + double(pick(rng));
}

double turnBy(double restAngle, double landing) {
    double rest = std::fmod(restAngle, 360.0);
    // fmod keeps the sign of its input, so a disc resting at -30 is brought to 330.
    if (rest < 0) rest += 360;
    // The result is a relative turn. Taking off the present angle makes the disc end at landing
    // plus FULL_TURNS wherever it started.
    return landing + FULL_TURNS - rest;
}

DrawAnswer drawAnswer(std::string_view body) {
    if (body.empty()) return {std::nullopt, std::string(hallhttp::EMPTY_REPLY)};
    auto checked = hallhttp::checkReply(body, "status", hallhttp::SERVER_FAILED);
    if (!checked.reply) return {std::nullopt, checked.toast};
    // A reply without a reward still counts as answered and carries a null value; segmentOf then
    // finds no segment and onDrawReply reports a bad reply.
    return {field(field(*checked.reply, "content"), "reward"), {}};
}

Reward rewardOf(const eng::Value& prize) {
    const auto type = values::asInteger(field(prize, "rewardType"));
    // A missing amount is passed on as 0 and not as null.
    const eng::Value count = field(prize, "rewardNum").is_null() ? eng::Value(0) : field(prize, "rewardNum");
    if (type == gameConfig::propsId::GOLD) return {eng::Value{{"type", 1}, {"idx", 1}, {"count", count}}, {}};
    if (type == gameConfig::propsId::ROOM_CARD) return {eng::Value{{"type", 2}, {"idx", 1}, {"count", count}}, {}};
    // Any other or missing rewardType has no entry for the things window, so the prize is
    // announced by name in an alert. Exactly one of the two results is filled.
    return {std::nullopt, "恭喜您获得\n" + asText(field(prize, "name"), "") + "\n\n\n获得实物奖品请联系客服"};
}

std::optional<std::string> numText(const eng::Value& rewardNum) {
    // No amount means no text, so the label is left alone. An amount of 0 is not null and still
    // gets one.
    if (rewardNum.is_null()) return std::nullopt;
    return "X" + asText(rewardNum, "");
}

std::string consumeText(const eng::Value& consume) { return "/" + asText(consume, ""); }

std::optional<int> pageOf(std::string_view boxName) {
    auto first = boxName.find('_');
    // The number follows the second underscore: in "check_page_2" they stand at 5 and 10, and the
    // rest "2" gives page 2. A name with fewer than two underscores, or with no integer after
    // them, gives none.
    auto second = first == std::string_view::npos ? first : boxName.find('_', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    auto n = values::integerOf(boxName.substr(second + 1));
    if (!n) return std::nullopt;
    return int(*n);
}

Scroll nextScroll(float contentHeight, float viewHeight, float y) {
    const float top = -std::max(contentHeight - viewHeight, 0.0f);
    // y runs from top, a negative offset, up to 0 at the end of the list. With content 500 and
    // view 200 the top is -300; once y reaches 0 the next step goes back there.
    if (y >= 0) return {top, true};
    // The step is cut to the distance left, so the list never moves past its end: from -30 with
    // rows taller than 30 it goes to exactly 0.
    return {y + std::min(-y, HISTORY_ITEM_H), false};
}

}  // namespace wheel

void PrizeLayer::getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done) {
    UiManager::Instance().showWaitNode(true);
    SendFn sender = send ? send : UIBase::getSendFn();
    sender(
        caller, hallhttp::endpoint("url_getDrawInfos").value_or("") + "?playerId=" + hallhttp::ownUid(),
        [done = std::move(done)](const std::string& body) {
            UiManager::Instance().showWaitNode(false);
            auto checked = hallhttp::checkReply(body, "status", hallhttp::FETCH_FAILED);
            if (!checked.reply) {
                UiManager::Instance().showMsgTips(checked.toast);
                return;
            }
            // Only the content part of the reply is handed on, which is the shape update expects.
            if (done) done(values::field(*checked.reply, "content"));
        },
        [](const eng::HttpResponse&) {
            UiManager::Instance().showWaitNode(false);
            UiManager::Instance().showMsgTips(std::string(hallhttp::FETCH_FAILED));
        });
}

void PrizeLayer::initUi(const eng::Value& info) {
    // close turns this back on, so the two calls belong together.
    DataManager::Instance().setShowInvite(false);
    _releaseTable = {{"image", "hall/number/num_xhjd.png", "", ""},
                     {"image", "common/big/img_window_bg_t3.png", "", ""},
                     {"plist", "hall/plist/hall_activity_ui.png", "hall/plist/hall_activity_ui.plist", ""}};
    eng::Node* p = _panel_content;
    _n.sprite_panzi = bind(p, "sprite_panzi");
    // The number of segments is taken from the disc's children, which are expected to be named
    // prize_1 to prize_n. It later sets the angle of a segment, so an extra child on the disc
    // would shift the landings.
    const std::size_t n = _n.sprite_panzi ? _n.sprite_panzi->getChildrenCount() : 0;
    for (std::size_t i = 1; i <= n; ++i) _n.prizes.push_back(bind(_n.sprite_panzi, "prize_" + std::to_string(i)));
    _n.btn_prize = bind<eng::Button>(p, "btn_prize");
    _n.img_free = bind(p, "img_free");
    _n.node_no_free = bind(p, "node_no_free");
    _n.no_free_value = bind<eng::Text>(_n.node_no_free, "value");
    eng::Node* pages = bind(p, "node_page");
    for (int i = 1; i <= 2; ++i) _n.pages.push_back(bind<eng::CheckBox>(pages, "check_page_" + std::to_string(i)));
    _n.list_history = bind<eng::ListView>(p, "list_history");
    _n.txt_dou = bind<eng::Text>(p, "txt_dou");
    _n.txt_quan = bind<eng::Text>(p, "txt_quan");

    addBtnEvt(_n.btn_prize, weakCall(this, &PrizeLayer::onClickedPrize));
    _c.radio = hall::radioGroup(RadioButtonCtrl::numbered(_n.pages), weak_from_this(),
                                weakCall(this, &PrizeLayer::onNextPage));
    registerScroll();
    const eng::Value& httpData = values::field(info, "httpData");
    // The bindings, the radio group and the scroll timer come before this, because update writes
    // the labels and selects the first history page.
    if (!httpData.is_null()) update(httpData);
    else fetch();
    addCustomEvent();
}

void PrizeLayer::fetch() { getWindowHttpData(this, getSendFn(), weakCall(this, &PrizeLayer::update)); }

void PrizeLayer::close() {
    AlertBaseLayer::close();
    DataManager::Instance().setShowInvite(true);
}

void PrizeLayer::update(const eng::Value& drawInfo) {
    using values::field;
    // Kept because the draw reply brings only an id; onDrawReply and showReward look the prize up
    // in this list.
    _s.info = drawInfo;
    updateSelfMoney();
    // A disc still turning keeps its course: it stops on the prize it was sent to.
    if (_n.sprite_panzi && !_s.turning) _n.sprite_panzi->setRotation(0);
    const eng::Value& prizes = field(drawInfo, "drawInfo");
    for (std::size_t i = 0; i < _n.prizes.size(); ++i)
        updateOnePrize(_n.prizes[i], prizes.is_array() && i < prizes.size() ? prizes[i] : eng::Value());
    const bool free = values::asBool(field(drawInfo, "isFree"), false);
    if (_n.img_free) _n.img_free->setVisible(free);
    if (_n.node_no_free) _n.node_no_free->setVisible(!free);
    if (!free && _n.no_free_value) _n.no_free_value->setString(wheel::consumeText(field(drawInfo, "consume")));
    // The history has to be stored before the first page is selected, since selectHistoryPage
    // fills the list from it.
    setHistoryInfo(field(drawInfo, "winInfos"), field(drawInfo, "myWinInfos"));
    if (_c.radio) _c.radio->selectBtn(1);
}

void PrizeLayer::updateOnePrize(eng::Node* prize, const eng::Value& entry) {
    if (!prize || entry.is_null()) return;
    using values::field;
    if (auto* name = bindOptional<eng::Text>(prize, "txt_name"))
        name->setString(values::asText(field(entry, "name"), ""));
    if (eng::Node* picture = bindOptional<eng::Node>(prize, "sprite_price"))
        UiManager::Instance().ShowHeadImg(picture->shared_from_this(), values::asText(field(entry, "imgUrl"), ""));
    if (auto num = wheel::numText(field(entry, "rewardNum")))
        if (auto* label = bindOptional<eng::Text>(prize, "txt_num")) label->setString(*num);
}

void PrizeLayer::updateSelfMoney() {
    auto me = DataManager::Instance().getMySelf();
    if (_n.txt_dou) _n.txt_dou->setString(values::asText(me->getGold(), "0"));
    if (_n.txt_quan) _n.txt_quan->setString(values::asText(me->getPrizeCard(), "0"));
}

void PrizeLayer::onUserInfoUpdate(std::string_view body) {
    // The labels are rewritten only when applySelfDataChange reports true for the message.
    if (hall::applySelfDataChange(body)) updateSelfMoney();
}

void PrizeLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    if (cmd == CMD::GATE_SERVER::RES_NOTIFY_SELF_DATA_CHANGE) onUserInfoUpdate(data.bytes());
}

void PrizeLayer::onClickedPrize() {
    // This blocks a second draw while one is running. Each way out has to pass through drawDone: a
    // failed request, an unusable reply or the end of the turn in showReward.
    if (_n.btn_prize) _n.btn_prize->setEnabled(false);
    sendGetHttp(hallhttp::endpoint("url_letsDraw").value_or("") + "?playerId=" + hallhttp::ownUid(),
                weakCall(this, &PrizeLayer::onDrawReply), weakCall(this, [](PrizeLayer& self) {
                    UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
                    self.drawDone();
                }));
}

void PrizeLayer::onDrawReply(const std::string& body) {
    auto answer = wheel::drawAnswer(body);
    auto segment = answer.reward ? wheel::segmentOf(values::field(_s.info, "drawInfo"), *answer.reward) : std::nullopt;
    if (segment && *segment > int(_n.prizes.size())) segment.reset();  // a prize the disc has no segment for
    if (!segment) {
        // A reward without a matching segment is reported as a bad reply; without a reward the
        // toast chosen by drawAnswer is shown.
        UiManager::Instance().showMsgTips(answer.reward ? std::string(hallhttp::BAD_REPLY) : answer.toast);
        drawDone();
        return;
    }
    aniRotatePanzi(*segment);
}

void PrizeLayer::aniRotatePanzi(int segment) {
    if (!_n.sprite_panzi || _n.prizes.empty()) return;
    const double landing = wheel::pickLanding(wheel::landingZone(segment, int(_n.prizes.size())), _rng);
    const double turn = wheel::turnBy(_n.sprite_panzi->getRotation(), landing);
    // While this is set, update does not put the disc back to 0 and the landing computed above
    // stays valid.
    _s.turning = true;
    _n.sprite_panzi->runAction(eng::Sequence::create(
        eng::EaseInOut::create(eng::RotateBy::create(wheel::TURN_TIME, float(turn)), 2),
        eng::DelayTime::create(wheel::PAUSE_TIME),
        eng::CallFunc::create(weakCall(this, [segment](PrizeLayer& self) { self.showReward(segment); }))));
}

void PrizeLayer::showReward(int segment) {
    // The flag must fall before the fetch below, otherwise the update that follows would not set
    // the disc back to 0.
    _s.turning = false;
    const eng::Value& prizes = values::field(_s.info, "drawInfo");
    // The prize is copied out of _s.info, and the bounds are checked again because update may have
    // replaced the list during the turn.
    const eng::Value prize = prizes.is_array() && std::size_t(segment) <= prizes.size() ? prizes[segment - 1]
                                                                                        : eng::Value();
    auto reward = wheel::rewardOf(prize);
    if (reward.things) UiManager::Instance().openWindow("common.layer.GetThingsLayer", *reward.things);
    else UiManager::Instance().showAlert(reward.alert);
    drawDone();
    fetch();
}

void PrizeLayer::drawDone() {
    if (_n.btn_prize) _n.btn_prize->setEnabled(true);
}

void PrizeLayer::onNextPage(eng::Widget* box) {
    auto page = box ? wheel::pageOf(box->getName()) : std::nullopt;
    if (!page) return;
    for (auto* cb : _n.pages) {
        if (!cb) continue;
        // Comparing page numbers taken from the names also covers boxes whose name has none: they
        // compare unequal and are shown as not chosen.
        const bool chosen = wheel::pageOf(cb->getName()) == page;
        hall::showTabLook(cb, chosen, "node_p", "node_n");
    }
    selectHistoryPage(*page);
}

void PrizeLayer::setHistoryInfo(const eng::Value& all, const eng::Value& mine) {
    // Anything but an array becomes an empty one, so a missing history shows an empty page.
    _s.history[0] = all.is_array() ? all : eng::Value::array();
    _s.history[1] = mine.is_array() ? mine : eng::Value::array();
}

void PrizeLayer::selectHistoryPage(int page) {
    // The range check protects the index page - 1 into the two histories.
    if (!_n.list_history || page < 1 || page > 2) return;
    UiManager::Instance().FillListData(std::static_pointer_cast<eng::ListView>(_n.list_history->shared_from_this()),
                                       "hall.node.PrizeHistoryItemNode", wheel::HISTORY_ITEM_W, wheel::HISTORY_ITEM_H,
                                       _s.history[page - 1]);
    _n.list_history->jumpToTop();
}

void PrizeLayer::registerScroll() {
    // The list is checked once here, and the timer callback below relies on it without testing
    // again.
    if (!_panel_content || !_n.list_history) return;
    _panel_content->schedule(weakCall(this,
                                      [](PrizeLayer& self) {
                                          eng::ListView* list = self._n.list_history;
                                          auto next = wheel::nextScroll(list->getInnerContainerSize().height,
                                                                        list->getContentSize().height,
                                                                        list->getInnerContainerPosition().y);
                                          list->scrollToContainerPosition({0, next.y}, 0.2f, false);
                                      }),
                             1);
}

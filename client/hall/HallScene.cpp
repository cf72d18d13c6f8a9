/*
 * Runs the lobby: it binds the buttons, fetches the data behind badges and windows, answers events
 * and slides the nodes in and out. doInitUi must come first, because it fills the tables that the
 * later steps read: the rank addresses, the window per downloadable game and the resting
 * positions. A button press or an event ends in the same open functions, which either open a
 * window at once or go through prefetchAndOpen to fetch its data before. HTTP callbacks that touch
 * the scene receive it as an argument through weakCall; those that need only the UiManager
 * singleton do without it. The free functions in lobby hold the rules that need no scene.
 */
#include "client/hall/HallScene.h"

#include <algorithm>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/manager/SoundManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/club/ClubData.h"
#include "client/club/ClubInterface.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/WaitLayerInfo.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallSocket.h"
#include "client/hall/control/ScrollImageControl.h"
#include "client/hall/layer/GetGoldLayer.h"
#include "client/hall/layer/GetPrizeLayer.h"
#include "client/hall/layer/MailListLayer.h"
#include "client/hall/layer/NoticeLayer.h"
#include "client/hall/layer/OnlinePrizeLayer.h"
#include "client/hall/layer/PrizeLayer.h"
#include "client/hall/layer/ShareLayer.h"
#include "client/hall/layer/SignLayer.h"
#include "client/hall/layer/UserInfoLayer.h"
#include "client/packages/mvc/AppBase.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/ui/Button.h"

HALL_REGISTER_VIEW(HallScene);

using values::field;

namespace lobby {

// Built once, on the first call. The names must match children of resNode, since doInitUi and
// moveAll look the nodes up by them. A negative offset puts the away position left of the layout,
// a positive one right of it. The delays of the buttons mirror each other: btn_enter_gold starts
// at 0 when entering and at 1/3 when leaving, btn_join_room the other way round. With a move of
// ENTER_MOVER / 3, a delay of 1/3 ends at 1/3 + 1/6 = 0.5, the whole ENTER_MOVER.
const std::vector<Mover>& movers() {
    static const std::vector<Mover> table = {
        {"node_activity", -400, 0, 0},
        {"btn_tly_zone", CENTER_MOVE_DIS, 0, 1.0f / 3},
        {"btn_enter_gold", CENTER_MOVE_DIS, 0, 1.0f / 3},
        {"btn_enter_club", CENTER_MOVE_DIS, 1.0f / 6, 1.0f / 6},
        {"btn_create_room", CENTER_MOVE_DIS, 1.0f / 6, 1.0f / 6},
        {"btn_enter_match", CENTER_MOVE_DIS, 1.0f / 3, 0},
        {"btn_join_room", CENTER_MOVE_DIS, 1.0f / 3, 0},
        {"btn_dds", CENTER_MOVE_DIS, 0, 0.4f},
        {"btn_sign", CENTER_MOVE_DIS, 0.1f, 0.3f},
        {"btn_bingo", CENTER_MOVE_DIS, 0.2f, 0.2f},
        {"btn_oneGetPrize", CENTER_MOVE_DIS, 0.3f, 0.1f},
        {"btn_onlinePirze", CENTER_MOVE_DIS, 0.4f, 0},
    };
    return table;
}

std::optional<std::string> clipboardRoom(std::string_view text) {
    const std::size_t at = text.find(ROOM_MARK);
    if (at == std::string_view::npos) return std::nullopt;
    // The mark was found, so the start is at most text.size() and substr cannot throw; a short
    // tail just gives fewer characters and fails the size test below. Text after the sixth digit
    // is ignored: "房间号:1234567" gives "123456".
    const std::string_view room = text.substr(at + ROOM_MARK.size(), ROOM_DIGITS);
    // Outside input for an integer field: exactly six ASCII digits, no sign, space or exponent.
    if (room.size() != ROOM_DIGITS ||
        !std::all_of(room.begin(), room.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::string(room);
}

std::string joinRoomQuestion(std::string_view room) { return "是否直接加入房间:" + std::string(room) + "?"; }

// Builds the alert that getBenefits shows. A reward type other than gold or room card leaves the
// unit empty, so the amount then stands alone.
std::string reliefText(const eng::Value& data) {
    const std::string type = values::asText(field(data, "rewardType"), "");
    std::string unit;
    if (type == std::to_string(gameConfig::propsId::GOLD)) unit = "金豆";
    else if (type == std::to_string(gameConfig::propsId::ROOM_CARD)) unit = "钻石";
    // Clamped at zero so the text cannot promise a negative number of claims: a limit of 3 with 1
    // used leaves 2, while a limit of 3 with 4 used leaves 0 and not -1.
    const std::int64_t remaining = std::max<std::int64_t>(
        0, values::asInteger(field(data, "limitTimes"), 0) - values::asInteger(field(data, "currentTimes"), 0));
    return "已成功领取救济金 " + values::asText(field(data, "rewardNum"), "") + unit + " ，今日还可领取 " +
           std::to_string(remaining) + " 次。";
}

// The gold rooms are the fallback, so an id that is not named here also leads there and joinGame
// always has a route.
GameRoute routeOf(std::int64_t gameId) {
    if (gameId == gameConfig::gameId::QMR) return GameRoute::HundredPlayerRooms;
    if (gameId == gameConfig::gameId::WZQ) return GameRoute::Wzq;
    return GameRoute::GoldRooms;
}

}  // namespace lobby

namespace {

// The pre-fetches of the hall windows the lobby opens with their data.
const std::map<std::string, UiManager::WindowDataFetch>& knownFetches() {
    using eng::ModuleRegistry;
    // Keys are normalised in the same way as the lookup in prefetchAndOpen; a raw path as key
    // could miss. The map is built once, on first use.
    static const std::map<std::string, UiManager::WindowDataFetch> table = {
        {ModuleRegistry::normalise("hall.layer.GetGoldLayer"), &GetGoldLayer::getWindowHttpData},
        {ModuleRegistry::normalise("hall.layer.NoticeLayer"), &NoticeLayer::getWindowHttpData},
        {ModuleRegistry::normalise("hall.layer.MailListLayer"), &MailListLayer::getWindowHttpData},
        {ModuleRegistry::normalise("hall.layer.SignLayer"), &SignLayer::getWindowHttpData},
        {ModuleRegistry::normalise("hall.layer.OnlinePrizeLayer"), &OnlinePrizeLayer::getWindowHttpData},
        {ModuleRegistry::normalise("hall.layer.ShareLayer"), &hall::ShareLayer::getWindowHttpData},
        {ModuleRegistry::normalise("hall.layer.PrizeLayer"), &PrizeLayer::getWindowHttpData},
        {ModuleRegistry::normalise("hall.layer.GetPrizeLayer"), &GetPrizeLayer::getWindowHttpData},
        {ModuleRegistry::normalise("hall.layer.UserInfoLayer"),
         [](UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done) {
             // This fetch takes two more arguments than the table's signature, so a lambda
             // supplies them. The uid is read when the fetch runs, not when the table is built, so
             // it follows the current player.
             UserInfoLayer::getWindowHttpData(caller, send, std::move(done), nullptr,
                                              DataManager::Instance().getMySelf()->getUid());
         }},
    };
    return table;
}

constexpr const char* GOLD_ROOMS = "hall/GoldTimesScene";
constexpr const char* DDS_WAIT_LAYER = "dds.layer.WaitLayer";

}  // namespace

ResList HallScene::armatureTable() const {
    return {{"armatrue-xml", "hall/move/TLY_DT0.png", "hall/move/TLY_DT0.plist", "hall/move/TLY_DT"}};
}

void HallScene::doInitUi(const eng::Value&) {
    _releaseTable.clear();
    if (auto* club = ClubData::getInstance()) club->enterClub();
    // joinDds reads this entry with at(), which throws when the key is absent, so the entry must
    // be in place before the button can be pressed. downGameFinish looks up the same map to decide
    // which finished downloads concern the lobby.
    listenGameCfg = {{gameConfig::gameId::DDS, DDS_WAIT_LAYER}};
    _NEWRANK.clear();
    // The order matters: openRank hands the two replies to the window in the order of this list.
    // If either endpoint is missing, the list is shorter than two and openRank does nothing.
    if (auto url = hallhttp::endpoint("url_rankList")) _NEWRANK.push_back(*url + "?timeType=1&rankType=3");
    if (auto url = hallhttp::endpoint("url_getIntegralRankImg")) _NEWRANK.push_back(*url + "?type=2");
    bindButtons();
    // Stays hidden until checkFirstShopping gets a reply whose flag is true.
    if (_n.btn_first_shopping) _n.btn_first_shopping->setVisible(false);
    // Records where the layout put each node, before moveAll shifts any of them; taken later, an
    // away position could be stored as the resting place. A node missing from the layout gets no
    // entry, and moveAll then skips it.
    for (const auto& m : lobby::movers())
        if (auto* node = resNode->getChildByName(m.name)) initPos[std::string(m.name)] = node->getPosition();
    showRankButton();
}

// Parents are bound before their children: node_bottom first, then node_more inside it, then the
// buttons of that panel. Only nodes that are changed later are kept in members.
void HallScene::bindButtons() {
    auto* top = _bar.node_top;
    _n.node_bottom = bind(resNode, "node_bottom");
    _n.node_activity = bind(resNode, "node_activity");
    _node_more = bind(_n.node_bottom, "node_more");
    // Binds one button, attaches its action and returns it, so that a caller can keep it or look
    // up a child such as img_new. The action is a generic parameter, so a lambda taking the scene
    // and a pointer to a member function both fit.
    auto on = [this](eng::Node* parent, std::string_view name, auto action) {
        auto* button = bind<eng::Button>(parent, name);
        addBtnEvt(button, weakCall(this, action));
        return button;
    };
    on(top, "btn_recharge1", [](HallScene& s) { s.openShop(2); });
    on(top, "btn_recharge2", [](HallScene& s) { s.openShop(1); });
    _n.btn_first_shopping = on(top, "btn_first_shopping",
                               [](HallScene& s) { s.openWindow("hall.layer.FirstShoppingLayer"); });
    on(top, "btn_getGold", [](HallScene& s) { s.prefetchAndOpen("hall.layer.GetGoldLayer"); });
    on(_bar.node_userInfo, "btn_head", [](HallScene& s) {
        // The uid is read at the press and goes to the window as userId; the pre-fetch in
        // knownFetches asks for the same player's data.
        s.prefetchAndOpen("hall.layer.UserInfoLayer", {{"userId", DataManager::Instance().getMySelf()->getUid()}});
    });

    auto* more = on(_n.node_bottom, "btn_more", [](HallScene& s) {
        if (s._node_more) s._node_more->setVisible(true);
    });
    // The dot sits on btn_more itself, so unread mail shows even while the panel with the mail
    // button is closed.
    _node_more_dot = bind(more, "img_new");
    on(_n.node_bottom, "btn_record", [](HallScene& s) { s.openWindow("game/layer/HallRecordLayer", 1); });
    // openActivity needs the lambda because a default argument is not applied when a function is
    // called through a member pointer.
    _n.activity_dot = bind(on(_n.node_bottom, "btn_activity", [](HallScene& s) { s.openActivity(); }), "img_new");
    on(_n.node_bottom, "btn_tuiguang", [](HallScene& s) { s.openWindow("hall.layer.TuiguangLayer"); });
    on(_n.node_bottom, "btn_notice", &HallScene::openNotice);
    _n.share_dot = bind(on(_n.node_bottom, "btn_share", &HallScene::openShare), "img_new");
    on(_n.node_bottom, "btn_shop", [](HallScene& s) { s.openShop(2); });
    on(_n.node_bottom, "btn_logout", &HallScene::returnNext);

    on(_node_more, "btn_close", [](HallScene& s) {
        if (s._node_more) s._node_more->setVisible(false);
    });
    _n.btn_email = on(_node_more, "btn_email", [](HallScene& s) { s.prefetchAndOpen("hall.layer.MailListLayer"); });
    _n.txt_num = bind(_n.btn_email, "txt_num");
    _n.sprite_tip_num = bind(_n.btn_email, "sprite_tip_num");
    on(_node_more, "btn_blacklist", [](HallScene& s) { s.openWindow("hall/layer/ReportLayer"); });
    on(_node_more, "btn_feedback", [](HallScene& s) { s.openWindow("hall/layer/FeedbackLayer"); });
    on(_node_more, "btn_rules", [](HallScene& s) { s.openWindow("hall/layer/RuleLayer"); });
    on(_node_more, "btn_setting", [](HallScene& s) { s.openWindow("common/layer/SetLayer"); });

    on(resNode, "btn_tly_zone", [](HallScene& s) { s.openWindow("game.layer.TLYZoneLayer"); });
    on(resNode, "btn_enter_club", [](HallScene&) {
        // The club interface can be absent; the press then leaves only a log line and the lobby
        // stays as it is.
        if (auto* club = ClubInterface::Instance()) club->gotoClubScene();
        else eng::log::warn("lobby: the club pack is not loaded");
    });
    on(resNode, "btn_enter_match", [](HallScene& s) {
        // The switch is read at each press, not at binding, so a change of MATCH takes effect
        // without building the scene again.
        if (UiManager::Instance().MATCH) s.enterScene("match.MatchScene");
        else UiManager::Instance().showMsgTips(std::string(lobby::MATCH_CLOSED));
    });
    on(resNode, "btn_enter_gold", &HallScene::enterGoldRooms);
    on(resNode, "btn_create_room", [](HallScene& s) { s.openWindow("game/layer/CreateRoomLayer"); });
    on(resNode, "btn_join_room", [](HallScene& s) { s.openWindow("game/layer/JoinRoomLayer"); });
    on(resNode, "btn_dds", &HallScene::joinDds);
    on(resNode, "btn_sign", &HallScene::openSign);
    on(resNode, "btn_bingo", &HallScene::openTurn);
    on(resNode, "btn_oneGetPrize", [](HallScene& s) { s.prefetchAndOpen("hall.layer.GetPrizeLayer"); });
    on(resNode, "btn_onlinePirze", &HallScene::openOnlinePrize);
    _n.btn_rank = on(resNode, "btn_rank", &HallScene::openRank);
    on(resNode, "btn_test", [](HallScene& s) { s.enterScene(lobby::TEST_SCENE); });
}

// Keeps the ranking button hidden until the server says the ranking is open. A missing endpoint,
// an unreadable reply or a status other than true leaves it hidden, with no message to the player.
void HallScene::showRankButton() {
    if (!_n.btn_rank) return;
    _n.btn_rank->setVisible(false);
    auto url = hallhttp::endpoint("getRankTimeOpenStatus");
    if (!url) return;
    sendGetHttp(*url, weakCall(this, [](HallScene& self, const std::string& body) {
        auto reply = eng::json::parse(body);
        // asBool gives an optional, so a status that cannot be read compares unequal to true and
        // counts as closed.
        if (!reply || values::asBool(field(*reply, "status")) != std::optional<bool>(true)) return;
        // No null test is needed here, because the request is sent only when the button was found.
        auto* rank = self._n.btn_rank;
        rank->setVisible(true);
        // Scale 0 keeps the button out of sight through the 0.5 delay although it is already
        // visible. Then it grows to full size over 1 while it turns once in three steps of 120
        // degrees, 3 x 0.33 = 0.99, so both end nearly together.
        rank->setScale(0);
        rank->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.5f), eng::Spawn::create(eng::Sequence::create(eng::RotateTo::create(0.33f, 120),
                                                                                   eng::RotateTo::create(0.33f, 240),
                                                                                   eng::RotateTo::create(0.33f, 360)),
                                                             eng::ScaleTo::create(1, 1))));
    }));
}

void HallScene::doEnter() {
    enterHallState();
    HallSocket::Instance().checkInMath();
    SoundManager::Instance().playBgMusicByKey(SoundManager::MUSIC.at("hall_bg_music"));
    if (!Utils::utils::isWindows()) getSeverVision();
    // On the first entry the activity and notice windows wait for the callback of updateBindState,
    // because openActivity copies the bind flags into the window's parameters.
    if (DataManager::Instance().isFirstEnterHallScene()) {
        updateBindState(weakCall(this, [](HallScene& self) {
            self.updateBindDot(self._n.activity_dot);
            self.openActivity();
            self.openNotice();
        }));
        // Permits checkFirstShopping to open its window by itself, once; later entries show only
        // the button.
        _auto_open_first_shopping = true;
    }
    if (_n.node_activity) {
        auto owner = std::static_pointer_cast<UIBase>(shared_from_this());
        _c.scrollImage = ControlBase::createControl<ScrollImageControl>(_n.node_activity, std::weak_ptr<UIBase>(owner));
    }
    // Repeats the mail request and the blink every MAIL_PERIOD; the direct calls below provide the
    // first round at entry.
    schedule(weakCall(this,
                      [](HallScene& self) {
                          self.getMailCount();
                          self.blinkShareDot();
                      }),
             lobby::MAIL_PERIOD);
    getMailCount();
    blinkShareDot();
    // FadeTo names only the value it ends at, so the dot has to begin at opacity 0 for the first
    // blink to fade in.
    if (_n.share_dot) _n.share_dot->setOpacity(0);
    getBenefits();
    updateBindState(weakCall(this, [](HallScene& self) { self.updateBindDot(self._n.activity_dot); }));
}

void HallScene::onEnterTransitionFinish() {
    HallBaseScene::onEnterTransitionFinish();
    HallSocket::Instance().reqGameOneMore(nullptr, 2, nullptr);
}

// One blink lasts 0.2 + 5 + 2 = 7.2 and ends at opacity 0, far shorter than the MAIL_PERIOD of 60,
// so one is over before the timer starts the next.
void HallScene::blinkShareDot() {
    if (!_n.share_dot) return;
    _n.share_dot->runAction(
        eng::Sequence::create(eng::FadeTo::create(0.2f, 255), eng::DelayTime::create(5), eng::FadeTo::create(2, 0)));
}

// Asks for the mail list and counts the unread entries on the client. An empty body or a failed
// request gives a tip; a reply that does not parse or carries a bad code is dropped silently, and
// the badge keeps its last count.
void HallScene::getMailCount() {
    auto url = hallhttp::appendUid("url_getMailList");
    if (!url) return;
    sendGetHttp(
        *url,
        weakCall(this,
                 [](HallScene& self, const std::string& body) {
                     if (body.empty()) {
                         UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
                         return;
                     }
                     auto reply = eng::json::parse(body);
                     if (!reply || !hallhttp::codeOk(*reply)) return;
                     self.setMailCount(mail::unreadCount(field(*reply, "data")));
                 }),
        [](const eng::HttpResponse&) { UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED)); });
}

// Takes a raw value because it serves both the mail reply and the UPDATE_MAIL_UNREAD_NUM event. A
// value that is no number falls back to 0, which hides the badge. The number, its background and
// the dot on btn_more change together here, so set the count through this method.
void HallScene::setMailCount(const eng::Value& count) {
    const auto n = static_cast<int>(values::asInteger(count, 0));
    Utils::utils::setLabelText(_n.txt_num, std::to_string(n));
    if (_n.txt_num) _n.txt_num->setVisible(n > 0);
    if (_n.sprite_tip_num) _n.sprite_tip_num->setVisible(n > 0);
    mail_count = n;
    if (_node_more_dot) _node_more_dot->setVisible(mail_count > 0);
}

// Works in two steps: url_getbenefits must answer with a good code before url_benefits is asked,
// and only the second reply is shown. A failure at either step ends the chain without a message,
// so an entry with nothing to claim stays quiet.
void HallScene::getBenefits() {
    auto url = hallhttp::withUid("url_getbenefits", "playerId");
    if (!url) return;
    sendGetHttp(*url, weakCall(this, [](HallScene& self, const std::string& body) {
        auto reply = eng::json::parse(body);
        if (!reply || !hallhttp::codeOk(*reply)) return;
        auto next = hallhttp::withUid("url_benefits", "playerId");
        if (!next) return;
        // This callback uses no scene member and captures nothing, so it is passed without
        // weakCall.
        self.sendGetHttp(*next, [](const std::string& b) {
            auto benefits = eng::json::parse(b);
            if (!benefits || !hallhttp::codeOk(*benefits)) return;
            UiManager::Instance().showAlert(lobby::reliefText(field(*benefits, "data")));
        });
    }));
}

void HallScene::onExtendEvt(const Command& cmd, const EventData& data) {
    namespace U = CMD::USER_DEFINE;
    // One chain, so an event runs at most one branch. JOIN_GAME_SYSTEM arrives with the room
    // number that onClipboard put into its alert. BIND_STATE_CHANGED goes through updateBindState
    // before the dot is redrawn, while FOLLOW_FLAG_CHANGE only redraws it.
    if (cmd == U::UPDATE_MAIL_UNREAD_NUM) setMailCount(data.value());
    else if (cmd == CMD::SYSTEM::GET_SYSTEM_COPY) onClipboard(data.value());
    else if (cmd == U::JOIN_GAME_SYSTEM) HallSocket::Instance().joinGameRoomById(data.value());
    else if (cmd == U::BIND_STATE_CHANGED)
        updateBindState(weakCall(this, [](HallScene& self) { self.updateBindDot(self._n.activity_dot); }));
    else if (cmd == lobby::GETUI_CLIENT_ID_CMD)
        UiManager::Instance().sendGetuiCliendIdToServer(values::asText(field(data.value(), "client_id"), ""));
    else if (cmd == U::FOLLOW_FLAG_CHANGE) updateBindDot(_n.activity_dot);
    else if (cmd == U::GET_GOLD_WAY_OPEN_ACTIVE) openActivity(data.value());
    else if (cmd == U::GET_GOLD_WAY_OPEN_SHARE) openShare();
    else if (cmd == U::GET_GOLD_WAY_OPEN_SIGN) openSign();
    else if (cmd == U::GET_GOLD_WAY_OPEN_ONLINE_PRIZE) openOnlinePrize();
    else if (cmd == U::GET_GOLD_WAY_OPEN_TURN) openTurn();
    else if (cmd == U::CHECK_FIRST_SHOPPING) checkFirstShopping();
}

void HallScene::onClipboard(const eng::Value& data) {
    auto room = lobby::clipboardRoom(values::asText(field(data, "value"), ""));
    if (!room) return;
    // Done as soon as a room number is recognised and before the game check, so it also happens
    // when the player is not in the hall and no question follows.
    UtilsCall::Instance().systemCopy("");
    // The offer to join is made only while the current game id is the hall's, so a player inside a
    // game is not asked.
    if (values::asInteger(DataManager::Instance().getGameId()) != gameConfig::gameId::HALL) return;
    // Nothing is joined here. The alert carries the command JOIN_GAME_SYSTEM with the room as its
    // data, and onExtendEvt does the joining when that command arrives.
    UiManager::Instance().showAlert(lobby::joinRoomQuestion(*room), std::string(CMD::USER_DEFINE::JOIN_GAME_SYSTEM), {},
                                    *room);
}

void HallScene::checkFirstShopping() {
    // Sent before the endpoint is looked up, so the close event goes out even if no request can be
    // made.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::CLOSE_FIRST_SHOPPING);
    auto url = hallhttp::withUid("url_getFirstPayStatus", "playerId");
    if (!url) return;
    sendGetHttp(
        *url,
        weakCall(this,
                 [](HallScene& self, const std::string& body) {
                     auto reply = eng::json::parse(body);
                     if (!reply || !reply->is_object()) return;
                     if (!hallhttp::codeOk(*reply)) {
                         if (auto msg = values::asText(field(*reply, "msg"))) UiManager::Instance().showMsgTips(*msg);
                         return;
                     }
                     // A reply without a readable flag counts as false and hides the button.
                     const bool flag = values::asBool(field(*reply, "flag"), false);
                     if (self._n.btn_first_shopping) self._n.btn_first_shopping->setVisible(flag);
                     // The permission is used up only when the window really opens; a reply with a
                     // false flag leaves it for a later check. It is cleared before the opening,
                     // so a second reply cannot open the window again.
                     if (flag && self._auto_open_first_shopping) {
                         self._auto_open_first_shopping = false;
                         self.openWindow("hall.layer.FirstShoppingLayer");
                     }
                 }),
        [](const eng::HttpResponse&) { UiManager::Instance().showMsgTips(std::string(lobby::FIRST_PAY_FAILED)); });
}

void HallScene::prefetchAndOpen(std::string_view modulePath, eng::Value param) {
    // The normalised key serves only the two lookups; the window is opened with the path as the
    // caller wrote it.
    const std::string key = eng::ModuleRegistry::normalise(modulePath);
    const std::string path(modulePath);
    // The reply can come after this function has returned, so the callback owns copies of the path
    // and the parameters; the string_view might no longer point at valid text. It is mutable
    // because it writes httpData into its own copy, replacing an entry of that name.
    auto open = [path, param](const eng::Value& httpData) mutable {
        param["httpData"] = httpData;
        UiManager::Instance().openWindow(path, param);
    };
    // A pre-fetch set on the manager (a test's) wins over the window class's own.
    const auto& registered = UiManager::Instance().hooks.windowFetches;
    // An entry holding an empty function is passed over, since calling it would throw; the lookup
    // then goes on to knownFetches.
    if (auto it = registered.find(key); it != registered.end() && it->second) {
        it->second(this, getSendFn(), std::move(open));
        return;
    }
    if (auto it = knownFetches().find(key); it != knownFetches().end()) {
        it->second(this, getSendFn(), std::move(open));
        return;
    }
    // With no pre-fetch in either table the window opens at once, and its parameters get no
    // httpData.
    openWindow(modulePath, param);
}

void HallScene::openActivity(const eng::Value& pages) {
    eng::Value param = eng::Value::object();
    // Copies just these three keys, and only when they are set, so other contents of an event do
    // not reach the window. Called from the button, pages is an empty object and none is added.
    for (const char* key : {"default_page", "default_gonggao", "default_huodong"})
        if (!field(pages, key).is_null()) param[key] = field(pages, key);
    // The phone flag has a third state, not known yet, which is passed as null so that it stays
    // distinct from false.
    param["bBindPhoneFlag"] = _bBindPhoneFlag ? eng::Value(*_bBindPhoneFlag) : eng::Value();
    param["bBindIDCardFlag"] = _bBindIDCardFlag;
    openWindow("hall.layer.ScrollImageLayer", param);
}

void HallScene::openNotice() { prefetchAndOpen("hall.layer.NoticeLayer"); }
void HallScene::openShare() { prefetchAndOpen("hall.layer.ShareLayer"); }
void HallScene::openSign() { prefetchAndOpen("hall.layer.SignLayer"); }
void HallScene::openOnlinePrize() { prefetchAndOpen("hall.layer.OnlinePrizeLayer"); }
void HallScene::openTurn() { prefetchAndOpen("hall.layer.PrizeLayer"); }

void HallScene::openRank() {
    // Both addresses are needed, as the window takes a pair of replies. The test comes before the
    // wait node is shown, so a press that can do nothing leaves no wait sign behind.
    if (_NEWRANK.size() != 2) return;
    auto& ui = UiManager::Instance();
    ui.showWaitNode(true);
    // Both answers of this press, in _NEWRANK order; the window opens once both have decoded.
    struct Replies {
        std::vector<std::optional<eng::Value>> decoded = std::vector<std::optional<eng::Value>>(2);
        bool failed = false;
    };
    // The callbacks run after this function has returned and in either order, so they share
    // ownership of the state. Each press makes its own, which keeps the replies of two presses
    // apart.
    auto replies = std::make_shared<Replies>();
    for (std::size_t i = 0; i < 2; ++i) {
        sendGetHttp(
            _NEWRANK[i],
            [replies, i](const std::string& body) {
                // After one request has failed, the answer of the other is ignored, so no window
                // opens with half of the data.
                if (replies->failed) return;
                if (body.empty()) {
                    replies->failed = true;
                    UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
                    return;
                }
                auto reply = eng::json::parse(body);
                if (!reply) {
                    replies->failed = true;
                    return;
                }
                // Stored by request index, not by arrival: if the second reply comes first it
                // still lands in slot 1. The test below then finds slot 0 empty and returns, and
                // the later reply opens the window.
                replies->decoded[i] = std::move(*reply);
                if (!replies->decoded[0] || !replies->decoded[1]) return;
                UiManager::Instance().showWaitNode(false);
                UiManager::Instance().openWindow("hall/layer/NewRankLayer",
                                                 eng::Value::array({*replies->decoded[0], *replies->decoded[1]}));
            },
            [replies](const eng::HttpResponse&) {
                // When both requests fail, only the first failure shows the tip.
                if (replies->failed) return;
                replies->failed = true;
                UiManager::Instance().showWaitNode(false);
                UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
            });
    }
}

// Prepares one request for a quick gold game and uses it in one of two ways: it goes straight to
// the wait window, or it is kept while the player is asked to download the game.
void HallScene::joinDds() {
    WaitLayerInfo info;
    info.type = WaitMode::QuickGold;
    info.goldType = 1;
    info.socketId = gameConfig::gameId::DDS;
    info.socketType = gameConfig::gameType::GOLD;
    if (GameManager::Instance().isGameExit(gameConfig::gameId::DDS)) {
        openWindow(listenGameCfg.at(gameConfig::gameId::DDS), info.toValue());
        return;
    }
    // Kept for downGameFinish, which opens the same wait window with it once the download is done.
    // A new press overwrites the old request.
    cachedCreateInfo = info.toValue();
    UiManager::Instance().showAlert(std::string(hallbase::DOWNLOAD_QUESTION),
                                    std::string(CMD::USER_DEFINE::DOWNLOAD_GAME), {},
                                    eng::Value(gameConfig::gameId::DDS));
}

void HallScene::downGameFinish(std::int64_t gameId) {
    auto it = listenGameCfg.find(gameId);
    // Downloads that the lobby does not listen for, and those that no joinDds request is waiting
    // on, open nothing.
    if (it == listenGameCfg.end() || !cachedCreateInfo) return;
    // The request is copied out and cleared before the window opens, so one request opens at most
    // one window even if another finish is reported.
    const eng::Value info = *cachedCreateInfo;
    cachedCreateInfo.reset();
    openWindow(it->second, info);
}

void HallScene::joinGame(std::int64_t gameId) {
    // The hundred-player window and the gold rooms receive the game id as their parameter; joinWzq
    // takes none.
    switch (lobby::routeOf(gameId)) {
        case lobby::GameRoute::HundredPlayerRooms: openWindow("hall/layer/BRRoomLayer", gameId); break;
        case lobby::GameRoute::Wzq: joinWzq(); break;
        case lobby::GameRoute::GoldRooms: enterScene(GOLD_ROOMS, gameId); break;
    }
}

void HallScene::returnNext() { askLogout(); }

void HallScene::enterGoldRooms() {
    // The scene changes only after the exit animation has had its time; joinGame enters the same
    // scene directly, without it.
    showOutMover(weakCall(this, [](HallScene& self) { self.enterScene(GOLD_ROOMS); }));
}

void HallScene::showEnterMover() { moveAll(true); }

void HallScene::moveAll(bool entering) {
    // Entering, everything comes from away to where the layout put it; leaving, the reverse.
    moveBar(resNode->getChildByName("node_top"), entering ? lobby::BAR_MOVE : 0, entering ? 0 : lobby::BAR_MOVE,
            lobby::ENTER_MOVER);
    // The bottom bar has the opposite sign of the top bar, so the two part when leaving and close
    // in when entering.
    moveBar(resNode->getChildByName("node_bottom"), entering ? -lobby::BAR_MOVE : 0, entering ? 0 : -lobby::BAR_MOVE,
            lobby::ENTER_MOVER);
    for (const auto& m : lobby::movers()) {
        auto* node = resNode->getChildByName(m.name);
        auto start = initPos.find(m.name);
        if (!node || start == initPos.end()) continue;
        // Only x changes. With a layout x of 300 and an offset of 1136, away is 1436: entering
        // slides from 1436 to 300, leaving from 300 to 1436.
        const eng::Vec2 away{start->second.x + m.offset, start->second.y};
        // The start is set from the recorded position, not from where the node is now, so repeated
        // animations do not add up to a drift.
        node->setPosition(entering ? away : start->second);
        // Each node waits for its own delay and then moves for ENTER_MOVER / 3, about 0.17.
        // Entering, btn_sign waits 0.1 and arrives at about 0.27; leaving, it waits 0.3 first.
        node->runAction(
            eng::Sequence::create(eng::DelayTime::create(entering ? m.enterDelay : m.exitDelay),
                                  eng::MoveTo::create(lobby::ENTER_MOVER / 3, entering ? start->second : away)));
    }
}

void HallScene::showOutMover(std::function<void()> callback) {
    moveAll(false);
    // btn_rank is not among the movers, so it is hidden at once instead of sliding out.
    if (_n.btn_rank) _n.btn_rank->setVisible(false);
    // moveAll only starts the actions and returns, so the callback is put behind a delay of
    // ENTER_MOVER, the time given to the bars. An empty callback is allowed and just plays the
    // animation.
    runAction(eng::Sequence::create(eng::DelayTime::create(lobby::ENTER_MOVER),
                                    eng::CallFunc::create([callback = std::move(callback)] {
                                        if (callback) callback();
                                    })));
}

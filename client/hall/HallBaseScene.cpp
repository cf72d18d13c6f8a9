/*
 * Carries what the hall scenes share: the user bar, marquee, Back key, location, binding state and
 * the question whether a game must be downloaded first. initUi binds the bar, lets the derived
 * scene build itself through doInitUi, then hooks up events and keys, starts the requests and ends
 * with doEnter and showEnterMover. Events arrive in onCoustomEvt, which handles the common ones
 * and passes the rest to onExtendEvt. Account changes end in setUserInfo, which redraws the bar
 * from the DataManager's user. HTTP replies return through weakCall handlers and are checked
 * before use.
 */
#include "client/hall/HallBaseScene.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/UserEntity.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/LoadLayer.h"
#include "client/common/layer/SetLayer.h"
#include "client/common/layer/WaitLayerInfo.h"
#include "client/common/other/PbSocket.h"
#include "client/common/other/ServerMessage.h"
#include "client/config.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallSocket.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "client/rcs/displayUtils.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemShell.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

using values::field;

namespace hallbase {

std::string versionText(int bigVision, int smallVision) {
    return "V." + std::to_string(bigVision) + "." + std::to_string(smallVision);
}

std::string nickShown(std::string_view nick) {
    return Utils::dataUtils::utf8subEx(nick, 1, static_cast<int>(NICK_CHARACTERS));
}

// 2 stands for Android and 1 for every other platform; getSeverVision sends it as the plat
// parameter.
int versionPlat() { return eng::Platform::isAndroid() ? 2 : 1; }

// Gives a text only when the reply has status 1, its notice is for exactly this client's small
// version, and a lower version is stored. With small version 12 and 11 stored, a notice for 12 is
// shown; once 12 is stored it is not, and a notice for 13 is ignored.
std::optional<std::string> whatsNewText(const eng::Value& reply, int smallVision, std::string_view stored) {
    if (values::asInteger(field(reply, "status")) != 1) return std::nullopt;
    const eng::Value& content = field(reply, "content");
    if (values::asNumber(field(content, "version")) != static_cast<double>(smallVision)) return std::nullopt;
    // Nothing stored, or text that is no number, counts as version 0, so the notice can still
    // appear.
    const double storedVersion = stored.empty() ? 0 : values::numberOf(stored).value_or(0);
    if (!(storedVersion < smallVision)) return std::nullopt;
    return "游戏本次更新\n\n" + values::asText(field(content, "content"), "") +
           "\n\n 更新时间:" + values::asText(field(content, "createTime"), "");
}

// A missing phone, the text "0" and the number 0 all mean not bound, so the field may come as text
// or number; other values count as bound.
bool phoneBound(const eng::Value& data) {
    const eng::Value& phone = field(data, "phone");
    if (phone.is_null()) return false;
    if (phone.is_string()) return phone.get<std::string>() != "0";
    if (phone.is_number()) return phone.get<double>() != 0;
    return true;
}

// Shows the dot for a binding known to be missing. An unanswered check is not the same as false
// and does not light the dot by itself; then the follow flag decides, and anything but "true"
// shows it.
bool bindDotVisible(const std::optional<bool>& phone, const eng::Value& idCard, std::string_view followFlag) {
    if (values::asBool(idCard) == std::optional<bool>(false)) return true;
    if (phone == std::optional<bool>(false)) return true;
    return followFlag != "true";
}

// A city that is its own province is named once: "Shanghai" and "Shanghai" give "Shanghai", while
// "Hunan" and "Changsha" give "HunanChangsha". The details field serves only when one of the two
// is missing. nxy joins the coordinates, so 112.9 and 28.2 as text become "112.9_28.2".
eng::Value addressOf(const eng::Value& location) {
    const eng::Value& province = field(location, "province");
    const eng::Value& city = field(location, "city");
    const auto p = values::asText(province), c = values::asText(city);
    std::string details;
    if (p && c && *p == *c) details = *c;
    else if (p && c) details = *p + *c;
    else details = values::asText(field(location, "details"), "");
    const std::string nxy = values::asText(field(location, "nx"), "") + "_" + values::asText(field(location, "ny"), "");
    return {{"details", details}, {"nxy", nxy}};
}

}  // namespace hallbase

// The order matters: the bar is bound before setUserInfo and doInitUi use it, and the derived
// scene's controls exist before events are hooked up and requests sent. doEnter precedes
// showEnterMover, so an entry movement that stops actions also stops those doEnter started on the
// same node.
void HallBaseScene::initUi(const eng::Value& info) {
    _lastKeyTime = 0;
    _isHallDownload = false;

    // A layout may lack some of these nodes, so setUserInfo and moveBar test each pointer before
    // using it.
    _bar.txt_vison = bind<eng::Text>(resNode, "txt_vison");
    _bar.node_top = bind(resNode, "node_top");
    _bar.node_userInfo = bind(_bar.node_top, "node_userInfo");
    _bar.txt_userName = bind<eng::Text>(_bar.node_userInfo, "txt_userName");
    _bar.txt_uid = bind<eng::Text>(_bar.node_userInfo, "txt_uid");
    _bar.txt_gold = bind<eng::Text>(_bar.node_userInfo, "txt_gold");
    _bar.txt_roomCard = bind<eng::Text>(_bar.node_userInfo, "txt_roomCard");
    _bar.txt_jiang = bind<eng::Text>(_bar.node_userInfo, "txt_jiang");
    _bar.sprite_head = bind(_bar.node_userInfo, "sprite_head");
    if (_bar.txt_vison)
        _bar.txt_vison->setString(hallbase::versionText(config::GAME_BIG_VISION, config::gameSmallVision()));

    setUserInfo();
    doInitUi(info);
    addCustomEvent();

    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = weakCall(this, [](HallBaseScene& self, eng::EventKeyboard::KeyCode key, eng::Event*) {
        if (key == eng::EventKeyboard::KeyCode::Back) self.onBackKey();
    });
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    schedule(weakCall(this, &HallBaseScene::getScrollMsg), hallbase::SCROLL_MSG_PERIOD);
    // Called once directly so that the first texts do not have to wait for a whole timer period.
    getScrollMsg();
    getUserLocation();
    HallSocket::Instance().getUserInfo(DataManager::Instance().getMySelf()->getUid());
    doEnter();
    showEnterMover();
    UtilsCall::Instance().checkLoacationOpen();
}

// _lastKeyTime holds no time of day but serves as a lock: non-zero means that a Back key was just
// handled. Further presses are ignored until the delayed action sets it to 0, which keeps a quick
// double press from calling returnNext twice.
void HallBaseScene::onBackKey() {
    if (_lastKeyTime != 0) return;
    returnNext();
    _lastKeyTime = hallbase::BACK_KEY_LOCK;
    runAction(eng::Sequence::create(
        eng::DelayTime::create(hallbase::BACK_KEY_LOCK),
        eng::CallFunc::create(weakCall(this, [](HallBaseScene& self) { self._lastKeyTime = 0; }))));
}

void HallBaseScene::askLogout() {
    UiManager::Instance().showAlert(std::string(setlayer::LOGOUT_QUESTION), std::string(CMD::USER_DEFINE::USER_CANCLE));
}

// The bar jumps to fromY first, so the movement starts at the given height wherever an earlier one
// left it; x is kept.
void HallBaseScene::moveBar(eng::Node* bar, float fromY, float toY, float seconds) {
    if (!bar) return;
    bar->setPositionY(fromY);
    bar->runAction(eng::MoveTo::create(seconds, {bar->getPositionX(), toY}));
}

void HallBaseScene::enterScene(std::string_view modulePath, const eng::Value& info) {
    // A scene that has no application of its own falls back on the UiManager's. Failures are only
    // logged, so the caller does not learn of them.
    AppBase* app = getApp() ? getApp() : UiManager::Instance().getApp();
    if (!app) {
        eng::log::error("hall scene: no application to enter " + std::string(modulePath));
        return;
    }
    if (auto entered = app->enterAnyScene(std::string(modulePath), info); !entered.error.empty())
        eng::log::error(entered.error);
}

// A command matched here does not reach onExtendEvt, so a derived scene cannot handle it there as
// well. Server messages are read as bytes, the client's own events as values.
void HallBaseScene::onCoustomEvt(const Command& cmd, const EventData& data) {
    namespace G = CMD::GATE_SERVER;
    if (cmd == G::RES_NOTIFY_BROAD_PLAT_MARQUEE) onMarquee(data.bytes());
    else if (cmd == G::RES_NOTIFY_SELF_DATA_CHANGE) {
        // The bar is redrawn only when the helper reports that it applied something.
        if (hall::applySelfDataChange(data.bytes())) setUserInfo();
    } else if (cmd == G::RES_GET_ACCOUNTINFO) onAccountInfo(data.bytes());
    else if (cmd == CMD::USER_DEFINE::DOWNLOAD_GAME) return;  // the hub opens the download
    else if (cmd == CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH) {
        // A finish event without an integer id is ignored.
        if (auto id = values::asInteger(data.value())) downGameFinish(*id);
    } else if (cmd == CMD::SYSTEM::LOCATION_SUCCESS) {
        DataManager::Instance().setUserLocationTag(true);
        saveLocation(data.value());
    } else {
        onExtendEvt(cmd, data);
    }
}

void HallBaseScene::onAccountInfo(std::string_view body) {
    auto message = servermessage::decode("ResGetAccountInfo", body, "hall scene");
    if (!message) return;
    // A missing success field counts as failure; the server's msg is then shown if there is one,
    // and the user's counts stay unchanged.
    if (!values::asBool(field(field(*message, "result"), "success"), false)) {
        if (auto msg = values::asText(field(field(*message, "result"), "msg"))) UiManager::Instance().showMsgTips(*msg);
        return;
    }
    // The counts go into the shared user first, because setUserInfo reads the bar's figures from
    // there.
    hall::applyPropCounts(*DataManager::Instance().getMySelf(), field(field(*message, "accountInfo"), "counts"));
    setUserInfo();
}

// The server's count sets how often the text runs, unlike the rows fetched in getScrollMsg, which
// run once each.
void HallBaseScene::onMarquee(std::string_view body) {
    auto message = servermessage::decode("ResNotifyBroadPlatMarquee", body, "hall scene");
    if (!message) return;
    UiManager::Instance().showScrollMsg(
        hallbase::MARQUEE_X, hallbase::MARQUEE_Y,
        eng::Value{{"msg", field(*message, "msg")}, {"times", field(*message, "count")}});
}

void HallBaseScene::getScrollMsg() {
    auto url = hallhttp::endpoint("url_getScrollMsg");
    // Without an endpoint this round is skipped; the timer set in initUi tries again next period.
    if (!url) return;
    sendGetHttp(*url + "?count=1", weakCall(this, &HallBaseScene::onScrollMsgReply));
}

// Only an empty body is reported to the player. A body that does not parse, a failing code or a
// missing list ends quietly.
void HallBaseScene::onScrollMsgReply(const std::string& body) {
    if (body.empty()) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
        return;
    }
    auto reply = eng::json::parse(body);
    if (!reply || !hallhttp::codeOk(*reply)) return;
    const eng::Value& rows = field(*reply, "platAutoScrollList");
    if (!rows.is_array()) return;
    for (const auto& row : rows)
        UiManager::Instance().showScrollMsg(hallbase::MARQUEE_X, hallbase::MARQUEE_Y,
                                            eng::Value{{"msg", field(row, "msg")}, {"times", 1}});
}

// May be called after any change of the user: the texts are written anew each time, with "0" for a
// missing amount.
void HallBaseScene::setUserInfo() {
    auto me = DataManager::Instance().getMySelf();
    if (_bar.txt_userName) _bar.txt_userName->setString(hallbase::nickShown(values::asText(me->getNick(), "")));
    if (_bar.txt_uid) _bar.txt_uid->setString("ID:" + values::asText(me->getUid(), ""));
    if (_bar.txt_gold) _bar.txt_gold->setString(values::asText(me->getGold(), "0"));
    if (_bar.txt_roomCard) _bar.txt_roomCard->setString(values::asText(me->getRoomCard(), "0"));
    if (_bar.txt_jiang) _bar.txt_jiang->setString(values::asText(me->getPrizeCard(), "0"));
    // The head picture is requested once per scene, since this method runs on every account
    // change. The flag is set only when the sprite exists. The picture is centred by half the
    // sprite's size, so 100 by 80 puts it at (50, 40).
    if (_headShown || !_bar.sprite_head) return;
    _headShown = true;
    const eng::Size size = _bar.sprite_head->getContentSize();
    _webImage = Utils::displayUtils::showWebImage(_bar.sprite_head, values::asText(me->getHeadUrl(), ""),
                                                  {size.width / 2, size.height / 2}, size.width, size.height);
}

void HallBaseScene::downGameFinish(std::int64_t gameId) {
    // Only a scene that put up the download question itself goes on to join. Clearing the flag
    // first makes one question lead to one join, even if another finish event follows.
    if (!_isHallDownload) return;
    _isHallDownload = false;
    joinGame(gameId);
}

void HallBaseScene::openWindow(std::string_view modulePath, const eng::Value& param) {
    UiManager::Instance().openWindow(modulePath, param);
}

void HallBaseScene::openShop(int type) { UiManager::Instance().openShop(type, this, getSendFn()); }

void HallBaseScene::openWebView(const std::string& url) { openWindow(hallbase::WEB_VIEW_MODULE, url); }

void HallBaseScene::openUrl(const std::string& url) { eng::SystemShell::instance().openUrl(url); }

// Asks to create a room with a fixed request straight away, without passing through isGameExit.
void HallBaseScene::joinWzq() {
    WaitLayerInfo info;
    info.type = WaitMode::CreateRoom;
    info.socketId = gameConfig::gameId::WZQ;
    info.socketType = gameConfig::gameType::ROOM_CARD;
    info.raw = {{"payType", 0}, {"times", 1}, {"timesType", 1}, {"createInfo", {{"a", 1}}}};
    openWindow(hallbase::WZQ_WAIT_LAYER, info.toValue());
}

// Cleans up after the game just left, then marks the hall as current. The old game id and type
// choose which resources and which socket to release, so they must be read before the last two
// lines overwrite them. Coming from the hall itself, or with no game set, only the web images are
// released.
void HallBaseScene::enterHallState() {
    auto& data = DataManager::Instance();
    const auto gameId = values::asInteger(data.getGameId()).value_or(gameConfig::gameId::NULL_);
    if (gameId != gameConfig::gameId::NULL_ && gameId != gameConfig::gameId::HALL) {
        const auto roomType = values::asInteger(data.getGameType()).value_or(gameConfig::gameType::NULL_);
        if (auto entry = gameConfig::gameConfig().entry(gameId, roomType))
            Utils::utils::releaseRes(loadlayer::readResList(entry->release));
        auto& games = GameManager::Instance();
        // The socket is shut down before the manager forgets it, as getSocket is how it is found
        // here.
        if (auto socket = games.getSocket(gameId)) {
            socket->distory();
            games.removeSocket(gameId);
        }
    }
    Utils::displayUtils::releaseWebImage();
    data.setGameId(gameConfig::gameId::HALL);
    data.setGameType(gameConfig::gameType::NULL_);
}

// A game that is present is joined at once. Otherwise the player is asked about a download, and
// the flag set here lets downGameFinish join later; it must be set before the question, as nothing
// after it marks this scene as the one waiting.
void HallBaseScene::isGameExit(std::int64_t gameId) {
    if (GameManager::Instance().isGameExit(gameId)) {
        joinGame(gameId);
        return;
    }
    _isHallDownload = true;
    UiManager::Instance().showAlert(std::string(hallbase::DOWNLOAD_QUESTION),
                                    std::string(CMD::USER_DEFINE::DOWNLOAD_GAME), {}, eng::Value(gameId));
}

void HallBaseScene::getSeverVision() {
    auto url = hallhttp::endpoint("url_gameVersin");
    if (!url) return;
    sendGetHttp(*url + "?plat=" + std::to_string(hallbase::versionPlat()),
                weakCall(this, &HallBaseScene::onVersionReply));
}

// The version is stored and flushed before the window opens, so the same notice does not return at
// the next start even if the client ends while it is showing.
void HallBaseScene::onVersionReply(const std::string& body) {
    auto reply = eng::json::parse(body);
    if (!reply) return;
    auto& store = eng::UserDefault::instance();
    const int small = config::gameSmallVision();
    auto text = hallbase::whatsNewText(*reply, small, store.getStringForKey(hallbase::SMALL_VERSION_KEY));
    if (!text) return;
    store.setStringForKey(hallbase::SMALL_VERSION_KEY, std::to_string(small));
    store.flush();
    openWindow(hallbase::WHATS_NEW_MODULE, *text);
}

void HallBaseScene::getUserLocation() { UtilsCall::Instance().location(); }

// Two requests in a row: the phone binding, then the identity card. The callback runs only when
// both replies are good; a missing endpoint or a failure on the way ends the chain without it. The
// phone flag may by then already be updated, as it is set before the second request.
void HallBaseScene::updateBindState(std::function<void()> callback) {
    auto url = hallhttp::withUid("url_getUserInfo", "playerId");
    if (!url) return;
    // The callback is captured by copy at each level, because both replies come after this method
    // has returned.
    sendGetHttp(
        *url,
        weakCall(this,
                 [callback](HallBaseScene& self, const std::string& body) {
                     auto reply = eng::json::parse(body);
                     if (!reply || !hallhttp::codeOk(*reply)) return;
                     self._bBindPhoneFlag = hallbase::phoneBound(field(*reply, "data"));
                     auto idCard = hallhttp::withUid("url_check_id_card", "playerId");
                     if (!idCard) return;
                     self.sendGetHttp(
                         *idCard,
                         weakCall(&self,
                                  [callback](HallBaseScene& s, const std::string& b) { s.onIdCardReply(b, callback); }),
                         [](const eng::HttpResponse&) {
                             UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
                         });
                 }),
        [](const eng::HttpResponse&) { UiManager::Instance().showMsgTips(std::string(hallhttp::FETCH_FAILED)); });
}

void HallBaseScene::onIdCardReply(const std::string& body, const std::function<void()>& callback) {
    if (body.empty()) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
        return;
    }
    auto reply = eng::json::parse(body);
    if (!reply || !reply->is_object()) return;
    if (!hallhttp::codeOk(*reply)) {
        if (auto msg = values::asText(field(*reply, "msg"))) UiManager::Instance().showMsgTips(*msg);
        return;
    }
    // Kept as the raw value, so that bindDotVisible can tell a plain false from an answer that is
    // no boolean.
    _bBindIDCardFlag = field(*reply, "isBind");
    if (callback) callback();
}

// Uses the flags as last fetched and sends no request itself; the callback of updateBindState is
// the point where both are fresh.
void HallBaseScene::updateBindDot(eng::Node* node) {
    if (!node) return;
    node->setVisible(hallbase::bindDotVisible(_bBindPhoneFlag, _bBindIDCardFlag,
                                              eng::UserDefault::instance().getStringForKey(hallbase::FOLLOW_FLAG_KEY)));
}

// Reached from the location event, after the location tag has been set; the address goes into the
// shared user, not into the scene.
void HallBaseScene::saveLocation(const eng::Value& location) {
    DataManager::Instance().getMySelf()->setAddress(hallbase::addressOf(location));
}

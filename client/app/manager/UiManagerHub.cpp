// The application-wide event hub of UiManager: one fixed-priority listener on "CUSTOM",
// served after every view, handling what must work whatever window is open.
#include "client/app/manager/UiManager.h"

#include <chrono>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/models/UserEntity.h"
#include "client/app/models/gameConfig.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/WaitLayerInfo.h"
#include "client/common/other/ServerMessage.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemShell.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"

namespace {

using values::asText;
using values::field;

// Decodes a server message body by its message name. The handlers below treat an empty result as a
// message to ignore and return without touching any state.
std::optional<eng::Value> decodeMessage(std::string_view name, std::string_view body) {
    return servermessage::decode(name, body, "hub");
}

// Falls back to an empty string, so callers can test one value with empty() whether the field was
// missing or blank.
std::string text(const eng::Value& v) { return asText(v, ""); }

// Reads a number with a fallback, 0 unless given. Where 0 or the fallback could be mistaken for a
// real value, the code below calls values::asInteger itself and tests the optional.
std::int64_t integer(const eng::Value& v, std::int64_t fallback = 0) { return values::asInteger(v, fallback); }

// A game id that cannot be read counts as NULL_, the same as being in no game. jionWMWRoom and the
// push decision both rely on that.
std::int64_t currentGameId() { return integer(DataManager::Instance().getGameId(), gameConfig::gameId::NULL_); }

bool isTrue(const eng::Value& v) { return values::asBool(v, false); }

// The parameter of a wait layer opened by the hub.
WaitLayerInfo waitInfo(WaitMode mode, std::int64_t socketId, std::int64_t socketType, eng::Value arrSafeIps) {
    // Fills only the fields that the hub's wait layers share. Callers add roomId, playKey and the
    // like afterwards and call toValue() last, because openWindow takes a Value and not this
    // struct.
    WaitLayerInfo w;
    w.type = mode;
    w.socketId = socketId;
    w.socketType = socketType;
    w.arrSafeIps = std::move(arrSafeIps);
    return w;
}

}  // namespace

// A clock set in the hooks wins over the system clock, so the play-again deadline can be tested
// with a fixed time. Both must count in whole seconds since the epoch.
std::int64_t UiManager::wallClockNow() const {
    if (hooks.wallClockSeconds) return hooks.wallClockSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool UiManager::rotateToasts() const { return DataManager::Instance().getRotateScene(); }

bool UiManager::locationAvailable() const { return DataManager::Instance().isGetUserLocation(); }

// What the hub does, command by command; a command that is not listed does nothing here.
const std::vector<UiManager::HubRoute>& UiManager::hubRoutes() {
    namespace U = CMD::USER_DEFINE;
    namespace S = CMD::SYSTEM;
    // Built once, on the first call, and kept for the run. The handlers capture nothing, because
    // HubRoute holds plain function pointers. They reach the manager only through `ui`, and being
    // written inside a member function they may call its private methods.
    static const std::vector<HubRoute> routes = {
        {CMD::SOCKET::CONNECTION_LOST, [](UiManager& ui, const EventData& d) { ui.connectLost(d.value()); }},
        {U::EXIT_GAME, [](UiManager& ui, const EventData&) { ui.exitGame(); }},
        {U::RETURN_HALL,
         [](UiManager& ui, const EventData&) {
             // The application object is set from outside through setApp, so every handler that
             // changes scene checks it first and does nothing while it is null.
             if (ui._app) ui._app->enterAnyScene("hall/HallScene", eng::Value());
         }},
        {U::USER_CANCLE,
         [](UiManager& ui, const EventData&) {
             // The stored login is blanked and flushed before the scene changes, so the login
             // scene already finds strLogin empty when it is entered.
             auto& store = eng::UserDefault::instance();
             store.setStringForKey("strLogin", "");
             store.flush();
             if (ui._app) ui._app->enterScene("LoginScene");
         }},
        {CMD::COMMON::RES_EXCEPTION_CATCH, [](UiManager& ui, const EventData& d) { ui.onServerError(d.bytes()); }},
        {CMD::COMMON::RES_NOTIFY_DISSOLUTION_CONNECT,
         [](UiManager& ui, const EventData& d) { ui.onKickConnet(d.bytes()); }},
        {CMD::COMMON::RES_NOTIFY_BE_KICK_OUT,
         [](UiManager& ui, const EventData&) {
             // Yes and no carry the same command, so either answer sends USER_CANCLE. That event
             // comes back through this table and runs the logout route above.
             ui.showAlert("你已被挤下线？", std::string(U::USER_CANCLE), std::string(U::USER_CANCLE));
         }},
        {CMD::COMMON::RES_NOTIFY_ALERT, [](UiManager& ui, const EventData& d) { ui.showServerAlert(d.bytes()); }},
        {CMD::MATCH_SERVER::RES_NOTIFY_ENTER_MATCH,
         [](UiManager& ui, const EventData& d) { ui.enterMatchRoom(d.bytes()); }},
        {CMD::LOGIC_SERVER::RES_NOTIFY_CHANGE_TO_OLDROOM,
         [](UiManager& ui, const EventData& d) { ui.joinOtherGame(d.bytes()); }},
        {U::GOTO_SCENE, [](UiManager& ui, const EventData& d) { ui.gotoScene(d.value()); }},
        {S::GET_SYSTEM_COPY, [](UiManager& ui, const EventData& d) { ui.systemCopyReturn(d.value()); }},
        {S::MW_MSG,
         [](UiManager& ui, const EventData& d) {
             ui.jionWMWRoom(integer(field(d.value(), "gameId")), text(field(d.value(), "roomId")));
         }},
        {S::FOCUS_CHANGED,
         [](UiManager& ui, const EventData& d) {
             bool focus = isTrue(field(d.value(), "focus_status"));
             // The focus flag is stored before anything else, so from here on _getuiRunAfterFocus
             // runs actions at once instead of queueing them. The actions already queued wait for
             // the next frame, outside this event's dispatch.
             DataManager::Instance().setFocusStatus(focus);
             if (focus) ui.runNextFrame([&ui] { ui._getuiRunFocus(); });
         }},
        {S::GETUI_CLIENT_ID_CHANGED, [](UiManager& ui, const EventData& d) { ui.onGetuiClientIdChanged(d.value()); }},
        {S::RECEIVED_PAYLOAD, [](UiManager& ui, const EventData& d) { ui.onReceivedPayload(d.value()); }},
        {S::WECHAT_PAY, [](UiManager& ui, const EventData& d) { ui.onWechatPay(d.value()); }},
        {S::LOCATION_IS_OPEN,
         [](UiManager&, const EventData& d) {
             // A message without `open` leaves the stored location tag as it was. Only a value
             // that is present, true or false, overwrites it.
             const auto& open = field(d.value(), "open");
             if (!open.is_null()) DataManager::Instance().setUserLocationTag(isTrue(open));
         }},
        {S::WCHAT_ERROR,
         [](UiManager& ui, const EventData& d) {
             const auto& msgs = gameConfig::gameConfig().wchatErrorMsg;
             // The error code is looked up as text in the configured messages. A code without an
             // entry shows nothing to the player.
             auto it = msgs.find(text(field(d.value(), "data")));
             if (it != msgs.end()) ui.showMsgTips(it->second);
         }},
        {S::XL_NOT_INSTALL, [](UiManager& ui, const EventData&) { ui.showMsgTips("未安装闲聊"); }},
        {CMD::GATE_SERVER::RES_GET_ACCOUNTINFO,
         [](UiManager& ui, const EventData& d) { ui.refreshBalance(d.bytes()); }},
        {CMD::MATCH_SERVER_EX::RES_NOTIFY_FRAME_MATCH_START,
         [](UiManager& ui, const EventData& d) {
             // onFrameMatchStart dereferences hooks.matchPack without a test of its own, so this
             // check is its precondition and has to stay with the call.
             if (ui.hooks.matchPack) ui.onFrameMatchStart(d.bytes());
         }},
        {CMD::MATCH_SERVER_EX::RES_ENTRY_FRAME_MATCH,
         [](UiManager& ui, const EventData& d) {
             if (ui.hooks.matchPack) ui.onEntryFrameMatch(d.bytes());
         }},
        {CMD::GATE_SERVER::RES_JOIN_LOGIC_GAMEROOM,
         [](UiManager& ui, const EventData& d) { ui.onJoinLogicGameRoom(d.bytes()); }},
        {U::DOWNLOAD_GAME,
         [](UiManager& ui, const EventData& d) { ui.openWindow("common/layer/DownGameLayer", d.value()); }},
        {U::GAME_REPAIR, [](UiManager& ui, const EventData&) { ui.openWindow("common/layer/RepairLayer"); }},
        {CMD::LOCATION::RES_GAME_ONE_MORE, [](UiManager& ui, const EventData& d) { ui.playAgain(d.bytes()); }},
    };
    return routes;
}

// Serves one event in two stages: first the hub's own route, then the match pack. The pack gets
// the event whether or not a route matched, and after the route's handler has finished.
void UiManager::onHubEvent(const Command& cmd, const EventData& data) {
    for (const auto& route : hubRoutes()) {
        // The search stops at the first match, so a second entry for the same command would never
        // run. Extend the existing handler instead of adding another row.
        if (route.cmd != cmd) continue;
        route.handle(*this, data);
        break;
    }
    // Tested after the route has run, so a handler that loads or drops the pack already counts for
    // this same event. MATCH must be set too; a loaded pack alone gets nothing.
    if (MATCH && hooks.matchPack && hooks.matchPack->recvMsg) {
        auto recv = hooks.matchPack->recvMsg;  // a copy: the pack may unload itself inside
        recv(cmd, data);
    }
}

// Drops the dead socket, then opens a reconnect layer for the hall or for the game being played. A
// lost connection with any other id is only removed and logged, with nothing shown to the player.
void UiManager::connectLost(const eng::Value& status) {
    std::int64_t id = integer(field(status, "id"));
    std::int64_t type = integer(field(status, "type"));
    eng::log::info("connectLost socket id " + std::to_string(id) + " type " + std::to_string(type));
    GameManager::Instance().removeSocket(eng::Value(id));
    eng::Value& infos = DataManager::Instance().getSocketInfos();
    std::string key = gameConfig::gameTypeKey(id, type);
    // The server addresses saved for this connection are kept under a key made of id and type, so
    // two room types of one game have separate lists. Without a saved entry the layer gets an
    // empty array, not null.
    eng::Value saved = infos.is_object() && infos.contains(key) ? infos[key] : eng::Value::array();
    if (id == gameConfig::gameId::HALL) {
        // The hall layer is given socket id and type 0 rather than the lost ones. Its module path
        // is fixed here, while a game's wait layer comes from the configuration.
        openWindow("hall/HallWaitLayer", waitInfo(WaitMode::Reconnect, 0, 0, saved).toValue());
    } else if (id == currentGameId()) {
        WaitLayerInfo w = waitInfo(WaitMode::Reconnect, id, type, saved);
        // playKey belongs to the current game's info, so it is added only in this branch, where
        // the lost id is known to be the current game.
        w.playKey = field(DataManager::Instance().getGameInfo(), "playKey");
        openGameWaitLayer(id, type, w.toValue());
    }
}

// Finds the wait layer that the configuration names for this game and room type. It returns null
// when there is no entry or the entry names no layer, and then only a warning is logged.
std::shared_ptr<eng::Node> UiManager::openGameWaitLayer(std::int64_t gameId, std::int64_t roomType,
                                                        const eng::Value& info) {
    auto entry = gameConfig::gameConfig().entry(gameId, roomType);
    if (!entry || entry->waitLayer.empty()) {
        eng::log::warn("no wait layer configured for " + gameConfig::gameTypeKey(gameId, roomType));
        return nullptr;
    }
    return openWindow(entry->waitLayer, info);
}

void UiManager::exitGame() {
    // The command has no effect on desktop. Elsewhere the main loop is quit, with the exit-process
    // argument true only on Apple platforms.
    if (eng::Platform::isDesktop()) return;
    quitMainLoop(eng::Platform::isApple());
}

void UiManager::onServerError(std::string_view body) {
    if (auto m = decodeMessage("ResExceptionCatch", body)) eng::log::info("server error: " + text(field(*m, "msg")));
}

void UiManager::onKickConnet(std::string_view body) {
    auto m = decodeMessage("ResNotifyDissolutionConnect", body);
    if (!m) return;
    std::int64_t type = integer(field(*m, "type"));
    // Types 1 and 2 are passed on as a KICK_GAME event carrying the type, for a listener to act
    // on. For any other type, such as 3 or a missing one read as 0, the hub shows the server's
    // text, and yes and no both lead to the hall.
    if (type == 1 || type == 2) {
        Utils::utils::sendCustomEvt(CMD::USER_DEFINE::KICK_GAME, eng::Value(type));
    } else {
        std::string hall(CMD::USER_DEFINE::RETURN_HALL);
        showAlert(text(field(*m, "msg")), hall, hall);
    }
}

void UiManager::enterMatchRoom(std::string_view body) {
    auto m = decodeMessage("ResNotifyEnterMatch", body);
    if (!m) return;
    std::int64_t gameId = integer(field(*m, "gameId")), roomType = integer(field(*m, "roomType"));
    // The message names a single server, but arrSafeIps is a list, so the server is wrapped in an
    // array of one element. joinOtherGame and onJoinLogicGameRoom do the same.
    WaitLayerInfo w = waitInfo(WaitMode::EnterMatch, gameId, roomType, eng::Value::array({field(*m, "serverInfo")}));
    w.roomId = field(*m, "roomId");
    openGameWaitLayer(gameId, roomType, w.toValue());
}

void UiManager::showServerAlert(std::string_view body) {
    auto m = decodeMessage("ResNotifyAlert", body);
    if (!m) return;
    // extendStr selects the kind of alert. When it equals ALERT_RETURN_HALL, yes and no send
    // RETURN_HALL; otherwise the alert has no commands and its buttons only close it.
    if (integer(field(*m, "extendStr"), -1) == uimanager::ALERT_RETURN_HALL) {
        std::string hall(CMD::USER_DEFINE::RETURN_HALL);
        showAlert(text(field(*m, "msg")), hall, hall);
    } else {
        showAlert(text(field(*m, "msg")));
    }
}

void UiManager::joinOtherGame(std::string_view body) {
    auto m = decodeMessage("ResNotifyChangeToOldRoom", body);
    if (!m) return;
    std::int64_t gameId = integer(field(*m, "gameId")), roomType = integer(field(*m, "roomType"));
    // Takes the same path as enterMatchRoom, but with the Login mode and with the address read
    // from bestServerInfo instead of serverInfo.
    WaitLayerInfo w = waitInfo(WaitMode::Login, gameId, roomType, eng::Value::array({field(*m, "bestServerInfo")}));
    w.roomId = field(*m, "roomId");
    openGameWaitLayer(gameId, roomType, w.toValue());
}

void UiManager::gotoScene(const eng::Value& data) {
    std::string scene = text(field(data, "sceneName"));
    if (scene.empty() || !_app) return;
    _app->enterAnyScene(scene, field(data, "data"));
}

void UiManager::systemCopyReturn(const eng::Value& data) {
    // Clipboard text that does not parse as a room link gives nothing and is dropped silently,
    // since the player may have copied anything.
    auto link = uimanager::parseClipboardLink(text(field(data, "value")));
    if (link) jionWMWRoom(link->gameId, link->roomId);
}

void UiManager::jionWMWRoom(std::int64_t gameId, const std::string& roomId) {
    std::int64_t current = currentGameId();
    // A link opens the join window only from the hall or when no game is set. During a game it is
    // ignored, so the clipboard or an outside message cannot pull a player away from the table.
    if (current != gameConfig::gameId::HALL && current != gameConfig::gameId::NULL_) return;
    if (roomId.empty()) return;
    openWindow("game/layer/MWJoinRoom", {{"roomId", roomId}, {"gameId", gameId}});
}

void UiManager::onGetuiClientIdChanged(const eng::Value& data) {
    sendGetuiCliendIdToServer(text(field(data, "client_id")));
}

void UiManager::sendGetuiCliendIdToServer(const std::string& clientId) {
    const auto& urls = gameConfig::gameConfig().url;
    auto it = urls.find("hall_getui_update_client_id");
    // Without a configured address nothing is sent. The same holds when genHttpUrl gives no
    // address further down.
    if (it == urls.end()) return;
    std::string osName;
    if (eng::Platform::isAndroid()) osName = "android";
    else if (eng::Platform::isApple()) osName = "ios";
    const eng::Value& infos = DataManager::Instance().getSocketInfos();
    auto url = genHttpUrl(it->second, {{"playerId", DataManager::Instance().getMySelf()->getUid()},
                                       {"ticket", field(infos, "pwd")},
                                       {"osName", osName},
                                       {"pushClientId", clientId}});
    // The request is sent and forgotten: both callbacks are empty, so neither the reply nor a
    // failure changes anything in the client.
    if (url)
        Utils::utils::sendHpptRequest(
            *url, [](const std::string&) {}, [](const eng::HttpResponse&) {});
}

// Turns a push message into an action and then runs it, offers it in a banner or keeps it until
// the application has focus. The payload may arrive as JSON text or as a ready object; both forms
// end up as one object here.
void UiManager::onReceivedPayload(const eng::Value& data) {
    const eng::Value& raw = field(data, "payload");
    std::optional<eng::Value> payload;
    if (raw.is_string()) payload = eng::json::parse(raw.get_ref<const std::string&>());
    else if (raw.is_object()) payload = raw;
    if (!payload || !payload->is_object()) return;  // not a push message: ignored
    // The decision depends on the game the player is in at this moment, not on where the player is
    // when the queued action finally runs.
    auto d = uimanager::decidePush(*payload, currentGameId(), gameConfig::gameId::NULL_, gameConfig::gameId::HALL);
    if (d.dropped) return;
    std::function<void()> action;
    // The actions may run long after this call, from the focus queue or from a click on the
    // banner, so they capture their own copy of the payload instead of a reference to the local
    // one.
    eng::Value p = *payload;
    if (d.action == uimanager::PushAction::OpenUrl) action = [this, p] { _getuiOpenUrl(p); };
    else if (d.action == uimanager::PushAction::OpenMatch) action = [this, p] { _getuiOpenMatch(p); };
    bool fromNotification = isTrue(field(data, "isFromNotification"));
    std::string title = text(field(p, "title")), body = text(field(p, "text"));
    // A player who came in through the system notification has already tapped it, so the action
    // runs directly. Otherwise a banner is shown first and the action becomes its click callback.
    // Without an action the banner still appears, while the notification case does nothing.
    _getuiRunAfterFocus([this, fromNotification, title, body, action] {
        if (!fromNotification) showNotification(title, body, action);
        else if (action) action();
    });
}

void UiManager::onWechatPay(const eng::Value& data) {
    const auto& code = field(data, "errCode");
    // Only a readable code equal to 0 counts as paid. A missing code does not compare equal to 0
    // and is reported as \"code-unknown\", while a code of -2 gives \"code--2\".
    if (values::asInteger(code) == 0) {
        showMsgTips("支付成功");
        return;
    }
    showMsgTips("支付出错：code-" + (code.is_null() ? std::string("unknown") : text(code)));
}

void UiManager::_getuiRunAfterFocus(std::function<void()> action) {
    if (DataManager::Instance().getFocusStatus()) action();
    else _queueFocus.push_back(std::move(action));
}

void UiManager::_getuiRunFocus() {
    // The queue is moved out and emptied before any action runs. An action that queues another one
    // then adds to the fresh member vector and cannot disturb this loop; the new one waits for the
    // next focus.
    auto queued = std::move(_queueFocus);
    _queueFocus.clear();
    for (auto& a : queued)
        if (a) a();
}

void UiManager::_getuiOpenUrl(const eng::Value& payload) {
    std::string url = text(field(payload, "data"));
    // Only web addresses leave the app: a push message must not open files or other schemes.
    if (!uimanager::isWebAddress(url)) {
        eng::log::warn("push message address refused: " + eng::log::withoutQuery(url));
        return;
    }
    eng::SystemShell::instance().openUrl(url);
}

void UiManager::_getuiOpenMatch(const eng::Value&) {
    // The payload is not used: the match scene opens without parameters, and only once MATCH is
    // set and the application object exists.
    if (MATCH && _app) _app->enterAnyScene("match.MatchScene", eng::Value());
}

void UiManager::refreshBalance(std::string_view body) {
    auto m = decodeMessage("ResGetAccountInfo", body);
    if (!m) return;
    const eng::Value& info = field(*m, "accountInfo");
    auto me = DataManager::Instance().getMySelf();
    auto uid = values::asInteger(field(info, "uid"));
    auto own = values::asInteger(me->getUid());
    // The counts are taken over only when both uids can be read and are equal, so account info
    // about another player cannot overwrite the player's own balance.
    if (uid && own && *uid == *own) {
        const eng::Value& counts = field(info, "counts");
        // Counts that are missing or not an array are replaced by an empty array, so the loop body
        // does not run. Types other than room card and gold are skipped.
        for (const auto& c : counts.is_array() ? counts : eng::Value::array()) {
            std::int64_t type = integer(field(c, "type"));
            if (type == gameConfig::propsId::ROOM_CARD) me->setRoomCard(field(c, "count"));
            else if (type == gameConfig::propsId::GOLD) me->setGold(field(c, "count"));
        }
    }
    // Sent after the setters, so listeners that read the player's data already see the new
    // balance. It is sent for another player's info too, with the whole message attached.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_SELF_INFO, *m);
}

void UiManager::onFrameMatchStart(std::string_view body) {
    auto m = decodeMessage("ResNotifyFrameMatchStart", body);
    if (!m) return;
    eng::Value matchId = field(*m, "matchId");
    // A pack without getMatchById, or a match it does not know, leaves the name empty, and the
    // general text without a name is used below.
    eng::Value match = hooks.matchPack->getMatchById ? hooks.matchPack->getMatchById(matchId) : eng::Value();
    std::string name = text(field(match, "name"));
    std::string msg = name.empty() ? "比赛已经开始，请立即加入吧！" : "比赛 " + name + " 已经开始，请立即加入吧！";
    // The join function is copied into the button's command because the player may press it much
    // later, when the pack may have been unloaded and hooks.matchPack emptied.
    auto join = hooks.matchPack->jionMatch;
    showAlert(msg, AlertCommand(std::function<void(const eng::Value&)>([join, matchId](const eng::Value&) {
                  if (join) join(matchId);
              })));
}

void UiManager::onEntryFrameMatch(std::string_view body) {
    auto m = decodeMessage("ResEntryFrameMatch", body);
    if (!m) return;
    const eng::Value& result = field(*m, "result");
    // Code 200 means the entry was accepted. That only yields a room id, so the hall is then asked
    // to join that room, and onJoinLogicGameRoom handles the join result. Any other code shows the
    // server's text.
    if (integer(field(result, "code")) == 200) {
        if (hooks.sendToHall)
            hooks.sendToHall(CMD::GATE_SERVER::REQ_JOIN_LOGIC_GAMEROOM, "ReqJoinLogicGameRoom",
                             {{"roomId", field(*m, "roomId")}});
        else eng::log::warn("hub: no hall connection to join the match room");
    } else {
        showMsgTips(text(field(result, "msg")));
    }
}

void UiManager::onJoinLogicGameRoom(std::string_view body) {
    auto m = decodeMessage("ResJoinLogicGameRoom", body);
    if (!m) return;
    const eng::Value& result = field(*m, "result");
    if (!isTrue(field(result, "success"))) {
        showMsgTips(text(field(result, "msg")));
        return;
    }
    std::int64_t gameId = integer(field(*m, "gameId")), roomType = integer(field(*m, "roomType"));
    WaitLayerInfo w = waitInfo(WaitMode::JoinRoom, gameId, roomType, eng::Value::array({field(*m, "bestServerInfo")}));
    w.roomId = field(*m, "roomId");
    // The wait layer's data is captured by value because the club pack may call this only after it
    // has installed the game, when this handler has long returned.
    auto open = [this, gameId, roomType, info = w.toValue()] { openGameWaitLayer(gameId, roomType, info); };
    // The club pack is asked first because it can install a missing game before calling back.
    // Without it the layer opens only if the game is already installed; otherwise a warning is
    // logged and nothing opens.
    if (hooks.clubPack && hooks.clubPack->isGameExit) {
        hooks.clubPack->isGameExit(gameId, open);
    } else if (GameManager::Instance().isGameExit(eng::Value(gameId))) {
        open();
    } else {
        eng::log::warn("hub: the game " + std::to_string(gameId) + " is not installed and no club pack can fetch it");
    }
}

// Handles the replies to a play-again request by reqType: a refusal, a new table to create, or a
// new room to join. Whatever is left falls through to the agreement window, which is updated if
// open and created if not.
void UiManager::playAgain(std::string_view body) {
    using Req = uimanager::OneMoreReq;
    auto m = decodeMessage("ResGameOneMore", body);
    if (!m) return;
    std::int64_t code = integer(field(*m, "code"));
    std::int64_t reqType = integer(field(*m, "reqType"));
    if (code != 0) {
        // Failures of a STATE request stay silent, while those of the other request types show the
        // server's text. In both cases the window is left as it is.
        if (reqType != Req::STATE) showMsgTips(text(field(*m, "msg")));
        return;
    }
    const eng::Value& players = field(*m, "players");
    if (reqType == Req::REFUSAL) {
        if (players.is_array()) {
            for (const auto& p : players) {
                // An agree value of 2 marks a refusal. The first such player is named and the
                // window is closed; the break keeps several refusals from producing several tips.
                if (integer(field(p, "agree")) == 2) {
                    showMsgTips("玩家[" + text(field(p, "nick")) + "]拒绝再来一局");
                    clearGameAgainLayer();
                    break;
                }
            }
        }
        return;
    }
    if (reqType == Req::RECREATE) {
        clearGameAgainLayer();
        // The creation settings are JSON inside JSON: extStr is parsed here, and its jsonParam is
        // again a text to parse. Without a readable extStr object the table cannot be created, and
        // the handler stops after closing the window.
        auto ext = eng::json::parse(text(field(*m, "extStr")));
        if (!ext || !ext->is_object()) {
            eng::log::warn("hub: play-again table without its creation settings");
            return;
        }
        eng::Value createInfo = eng::json::parse(text(field(*ext, "jsonParam"))).value_or(eng::Value::object());
        // jsonParam may be valid JSON yet not an object, for example a list. Starting from an
        // empty object lets the userlist still be stored by key below.
        if (!createInfo.is_object()) createInfo = eng::Value::object();
        auto own = values::asInteger(DataManager::Instance().getMySelf()->getUid(), -1);
        createInfo["userlist"] = uimanager::playAgainUserList(field(*ext, "playerList"), own);
        eng::Value creation = {{"createInfo", createInfo},
                               {"maxPlayerNum", field(*ext, "maxPlayerNum")},
                               {"payType", field(*ext, "payType")},
                               {"times", field(*ext, "totalTimes")}};
        const eng::Value& clubId = field(*ext, "clubId");
        // The club fields are added only for a club table. If no club pack is there to supply the
        // club's record, clubInfo is null, but the desk number and game type id are still passed.
        if (!text(clubId).empty()) {
            creation["clubInfo"] = hooks.clubPack && hooks.clubPack->getClubInfoById
                                       ? hooks.clubPack->getClubInfoById(clubId)
                                       : eng::Value();
            creation["deskNum"] = field(*ext, "clubTableNum");
            creation["id"] = field(*ext, "clubGameTypeId");
        }
        // The general settings are read in one go from the creation record. Mode, socket and
        // timesType are set afterwards so that they override whatever read() put there.
        WaitLayerInfo w = WaitLayerInfo::read(creation);
        w.type = WaitMode::CreateRoom;
        w.socketId = integer(field(*ext, "gameId"));
        w.socketType = integer(field(*ext, "roomType"));
        w.timesType = field(*ext, "timesType");
        openWindow("zaroderozuz/layer/TLYWaitLayer", w.toValue());
        return;
    }
    if (reqType == Req::JOIN_ROOM) {
        clearGameAgainLayer();
        if (hooks.joinGameRoomById) hooks.joinGameRoomById(field(*m, "roomId"));
        else eng::log::warn("hub: no hall connection to join the new room");
        return;
    }
    // The weak pointer locks only while the window still exists. Then just its list of answers is
    // refreshed, so repeated state messages do not stack up windows.
    if (auto layer = _gameAgainLayer.lock()) {
        if (auto* t = dynamic_cast<GameAgainTarget*>(layer.get())) t->showAgreeList(players);
        return;
    }
    // The time left is worked out from the server's createTime and the local clock. With no result
    // the window is not opened at all.
    auto lastTime = uimanager::playAgainLastTime(integer(field(*m, "createTime")), wallClockNow());
    if (!lastTime) return;
    eng::Value info = *m;
    info["lastTime"] = *lastTime;
    auto layer = openWindow("game.layer.GameAgainLayer", info);
    if (!layer) return;
    layer->setName("GameAgainLayer");
    // Only a weak reference is kept, so the scene decides how long the window lives. Storing it is
    // what lets the next state message find this window instead of opening another.
    _gameAgainLayer = layer;
    if (auto* t = dynamic_cast<GameAgainTarget*>(layer.get())) t->showAgreeList(players);
}

// The application-wide event hub of UiManager: one fixed-priority listener on "CUSTOM",
// served after every view, handling what must work whatever window is open.
#include "client/app/manager/UiManager.h"

#include <chrono>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/models/UserEntity.h"
#include "client/app/models/gameConfig.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/Utils.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/SystemShell.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"

namespace {

using uimanager::asInteger;

// A server message body decoded as ProtoNet.<name>; none (with a log line) when it does not decode.
std::optional<eng::Value> decodeMessage(std::string_view name, std::string_view body) {
    auto r = eng::ProtoCodec::instance().decode("ProtoNet." + std::string(name), body);
    if (!r) {
        eng::log::warn("hub: " + std::string(name) + " did not decode: " + r.error);
        return std::nullopt;
    }
    return std::move(r.value);
}

const eng::Value& field(const eng::Value& v, const char* key) {
    static const eng::Value null;
    if (!v.is_object()) return null;
    auto it = v.find(key);
    return it == v.end() ? null : *it;
}

std::string text(const eng::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return uimanager::queryValue(v);
}

std::int64_t integer(const eng::Value& v, std::int64_t fallback = 0) { return asInteger(v).value_or(fallback); }

std::int64_t currentGameId() { return integer(DataManager::Instance().getGameId(), gameConfig::gameId::NULL_); }

bool isTrue(const eng::Value& v) { return v.is_boolean() ? v.get<bool>() : integer(v) != 0; }

}  // namespace

std::int64_t UiManager::wallClockNow() const {
    if (wallClockSeconds) return wallClockSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool UiManager::rotateToasts() const { return DataManager::Instance().getRotateScene(); }

bool UiManager::locationAvailable() const { return DataManager::Instance().isGetUserLocation(); }

void UiManager::onHubEvent(const Command& cmd, const EventData& data) {
    namespace U = CMD::USER_DEFINE;
    namespace S = CMD::SYSTEM;
    const eng::Value& v = data.value();
    std::string_view body = data.bytes();

    if (cmd == CMD::SOCKET::CONNECTION_LOST) {
        connectLost(v);
    } else if (cmd == U::EXIT_GAME) {
        exitGame();
    } else if (cmd == U::RETURN_HALL) {
        if (_app) _app->enterAnyScene("hall/HallScene", eng::Value());
    } else if (cmd == U::USER_CANCLE) {
        auto& store = eng::UserDefault::instance();
        store.setStringForKey("strLogin", "");
        store.flush();
        if (_app) _app->enterScene("LoginScene");
    } else if (cmd == CMD::COMMON::RES_EXCEPTION_CATCH) {
        onServerError(body);
    } else if (cmd == CMD::COMMON::RES_NOTIFY_DISSOLUTION_CONNECT) {
        onKickConnet(body);
    } else if (cmd == CMD::COMMON::RES_NOTIFY_BE_KICK_OUT) {
        showAlert("你已被挤下线？", std::string(U::USER_CANCLE), std::string(U::USER_CANCLE));
    } else if (cmd == CMD::COMMON::RES_NOTIFY_ALERT) {
        showServerAlert(body);
    } else if (cmd == CMD::MATCH_SERVER::RES_NOTIFY_ENTER_MATCH) {
        enterMatchRoom(body);
    } else if (cmd == CMD::LOGIC_SERVER::RES_NOTIFY_CHANGE_TO_OLDROOM) {
        joinOtherGame(body);
    } else if (cmd == U::GOTO_SCENE) {
        gotoScene(v);
    } else if (cmd == S::GET_SYSTEM_COPY) {
        systemCopyReturn(v);
    } else if (cmd == S::MW_MSG) {
        jionWMWRoom(integer(field(v, "gameId")), text(field(v, "roomId")));
    } else if (cmd == S::FOCUS_CHANGED) {
        bool focus = isTrue(field(v, "focus_status"));
        DataManager::Instance().setFocusStatus(focus);
        if (focus) runNextFrame([this] { _getuiRunFocus(); });
    } else if (cmd == S::GETUI_CLIENT_ID_CHANGED) {
        onGetuiClientIdChanged(v);
    } else if (cmd == S::RECEIVED_PAYLOAD) {
        onReceivedPayload(v);
    } else if (cmd == S::WECHAT_PAY) {
        onWechatPay(v);
    } else if (cmd == S::LOCATION_IS_OPEN) {
        const auto& open = field(v, "open");
        if (!open.is_null()) DataManager::Instance().setUserLocationTag(isTrue(open));
    } else if (cmd == S::WCHAT_ERROR) {
        const auto& msgs = gameConfig::gameConfig().wchatErrorMsg;
        auto it = msgs.find(text(field(v, "data")));
        if (it != msgs.end()) showMsgTips(it->second);
    } else if (cmd == S::XL_NOT_INSTALL) {
        showMsgTips("未安装闲聊");
    } else if (cmd == CMD::GATE_SERVER::RES_GET_ACCOUNTINFO) {
        refreshBalance(body);
    } else if (cmd == CMD::MATCH_SERVER_EX::RES_NOTIFY_FRAME_MATCH_START && _matchPack) {
        onFrameMatchStart(body);
    } else if (cmd == CMD::MATCH_SERVER_EX::RES_ENTRY_FRAME_MATCH && _matchPack) {
        onEntryFrameMatch(body);
    } else if (cmd == CMD::GATE_SERVER::RES_JOIN_LOGIC_GAMEROOM) {
        onJoinLogicGameRoom(body);
    } else if (cmd == U::DOWNLOAD_GAME) {
        openWindow("common/layer/DownGameLayer", v);
    } else if (cmd == CMD::LOCATION::RES_GAME_ONE_MORE) {
        playAgain(body);
    }

    if (MATCH && _matchPack && _matchPack->recvMsg) {
        auto recv = _matchPack->recvMsg;  // a copy: the pack may unload itself inside
        recv(cmd, data);
    }
}

void UiManager::connectLost(const eng::Value& status) {
    std::int64_t id = integer(field(status, "id"));
    std::int64_t type = integer(field(status, "type"));
    eng::log::info("connectLost socket id " + std::to_string(id) + " type " + std::to_string(type));
    GameManager::Instance().removeSocket(eng::Value(id));
    eng::Value& infos = DataManager::Instance().getSocketInfos();
    std::string key = gameConfig::gameTypeKey(id, type);
    eng::Value saved = infos.is_object() && infos.contains(key) ? infos[key] : eng::Value::array();
    if (id == gameConfig::gameId::HALL) {
        openWindow("hall/HallWaitLayer", {{"socketId", 0}, {"socketType", 0}, {"type", 3}, {"arrSafeIps", saved}});
    } else if (id == currentGameId()) {
        const eng::Value& gameInfo = DataManager::Instance().getGameInfo();
        openGameWaitLayer(id, type,
                          {{"type", 3},
                           {"arrSafeIps", saved},
                           {"socketId", id},
                           {"socketType", type},
                           {"playKey", field(gameInfo, "playKey")}});
    }
}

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
    openGameWaitLayer(gameId, roomType,
                      {{"type", 7},
                       {"arrSafeIps", eng::Value::array({field(*m, "serverInfo")})},
                       {"socketId", gameId},
                       {"socketType", roomType},
                       {"roomId", field(*m, "roomId")}});
}

void UiManager::showServerAlert(std::string_view body) {
    auto m = decodeMessage("ResNotifyAlert", body);
    if (!m) return;
    if (integer(field(*m, "extendStr"), -1) == 1001) {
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
    openGameWaitLayer(gameId, roomType,
                      {{"type", 4},
                       {"arrSafeIps", eng::Value::array({field(*m, "bestServerInfo")})},
                       {"roomId", field(*m, "roomId")},
                       {"socketId", gameId},
                       {"socketType", roomType}});
}

void UiManager::gotoScene(const eng::Value& data) {
    std::string scene = text(field(data, "sceneName"));
    if (scene.empty() || !_app) return;
    _app->enterAnyScene(scene, field(data, "data"));
}

void UiManager::systemCopyReturn(const eng::Value& data) {
    auto link = uimanager::parseClipboardLink(text(field(data, "value")));
    if (link) jionWMWRoom(link->gameId, link->roomId);
}

void UiManager::jionWMWRoom(std::int64_t gameId, const std::string& roomId) {
    std::int64_t current = currentGameId();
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
    if (it == urls.end()) return;
    std::string osName;
    if (eng::Platform::isAndroid()) osName = "android";
    else if (eng::Platform::isApple()) osName = "ios";
    const eng::Value& infos = DataManager::Instance().getSocketInfos();
    auto url = genHttpUrl(it->second, {{"playerId", DataManager::Instance().getMySelf()->getUid()},
                                       {"ticket", field(infos, "pwd")},
                                       {"osName", osName},
                                       {"pushClientId", clientId}});
    if (url)
        Utils::utils::sendHpptRequest(
            *url, [](const std::string&) {}, [](const eng::HttpResponse&) {});
}

void UiManager::onReceivedPayload(const eng::Value& data) {
    const eng::Value& raw = field(data, "payload");
    std::optional<eng::Value> payload;
    if (raw.is_string()) payload = eng::json::parse(raw.get<std::string>());
    else if (raw.is_object()) payload = raw;
    if (!payload || !payload->is_object()) return;  // not a push message: ignored
    auto d = uimanager::decidePush(*payload, currentGameId(), gameConfig::gameId::NULL_, gameConfig::gameId::HALL);
    if (d.dropped) return;
    std::function<void()> action;
    eng::Value p = *payload;
    if (d.action == uimanager::PushAction::OpenUrl) action = [this, p] { _getuiOpenUrl(p); };
    else if (d.action == uimanager::PushAction::OpenMatch) action = [this, p] { _getuiOpenMatch(p); };
    bool fromNotification = isTrue(field(data, "isFromNotification"));
    std::string title = text(field(p, "title")), body = text(field(p, "text"));
    _getuiRunAfterFocus([this, fromNotification, title, body, action] {
        if (!fromNotification) showNotification(title, body, action);
        else if (action) action();
    });
}

void UiManager::onWechatPay(const eng::Value& data) {
    const auto& code = field(data, "errCode");
    if (!code.is_null() && asInteger(code) == 0) {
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
    if (MATCH && _app) _app->enterAnyScene("match.MatchScene", eng::Value());
}

void UiManager::refreshBalance(std::string_view body) {
    auto m = decodeMessage("ResGetAccountInfo", body);
    if (!m) return;
    const eng::Value& info = field(*m, "accountInfo");
    auto me = DataManager::Instance().getMySelf();
    auto uid = asInteger(field(info, "uid"));
    auto own = asInteger(me->getUid());
    if (uid && own && *uid == *own) {
        for (const auto& c : field(info, "counts").is_array() ? field(info, "counts") : eng::Value::array()) {
            std::int64_t type = integer(field(c, "type"));
            if (type == gameConfig::propsId::ROOM_CARD) me->setRoomCard(field(c, "count"));
            else if (type == gameConfig::propsId::GOLD) me->setGold(field(c, "count"));
        }
    }
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_SELF_INFO, *m);
}

void UiManager::onFrameMatchStart(std::string_view body) {
    auto m = decodeMessage("ResNotifyFrameMatchStart", body);
    if (!m) return;
    eng::Value matchId = field(*m, "matchId");
    eng::Value match = _matchPack->getMatchById ? _matchPack->getMatchById(matchId) : eng::Value();
    std::string name = text(field(match, "name"));
    std::string msg = name.empty() ? "比赛已经开始，请立即加入吧！" : "比赛 " + name + " 已经开始，请立即加入吧！";
    auto join = _matchPack->jionMatch;
    showAlert(msg, AlertCommand(std::function<void(const eng::Value&)>([join, matchId](const eng::Value&) {
                  if (join) join(matchId);
              })));
}

void UiManager::onEntryFrameMatch(std::string_view body) {
    auto m = decodeMessage("ResEntryFrameMatch", body);
    if (!m) return;
    const eng::Value& result = field(*m, "result");
    if (integer(field(result, "code")) == 200) {
        if (sendToHall)
            sendToHall(CMD::GATE_SERVER::REQ_JOIN_LOGIC_GAMEROOM, "ReqJoinLogicGameRoom",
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
    eng::Value info = {{"type", 2},
                       {"arrSafeIps", eng::Value::array({field(*m, "bestServerInfo")})},
                       {"roomId", field(*m, "roomId")},
                       {"socketId", gameId},
                       {"socketType", roomType}};
    auto open = [this, gameId, roomType, info] { openGameWaitLayer(gameId, roomType, info); };
    if (_clubPack && _clubPack->isGameExit) {
        _clubPack->isGameExit(gameId, open);
    } else if (GameManager::Instance().isGameExit(eng::Value(gameId))) {
        open();
    } else {
        eng::log::warn("hub: the game " + std::to_string(gameId) + " is not installed and no club pack can fetch it");
    }
}

void UiManager::playAgain(std::string_view body) {
    auto m = decodeMessage("ResGameOneMore", body);
    if (!m) return;
    std::int64_t code = integer(field(*m, "code"));
    std::int64_t reqType = integer(field(*m, "reqType"));
    if (code != 0) {
        if (reqType != 2) showMsgTips(text(field(*m, "msg")));
        return;
    }
    const eng::Value& players = field(*m, "players");
    if (reqType == 4) {
        if (players.is_array()) {
            for (const auto& p : players) {
                if (integer(field(p, "agree")) == 2) {
                    showMsgTips("玩家[" + text(field(p, "nick")) + "]拒绝再来一局");
                    clearGameAgainLayer();
                    break;
                }
            }
        }
        return;
    }
    if (reqType == 8) {
        clearGameAgainLayer();
        auto ext = eng::json::parse(text(field(*m, "extStr")));
        if (!ext || !ext->is_object()) {
            eng::log::warn("hub: play-again table without its creation settings");
            return;
        }
        eng::Value createInfo = eng::json::parse(text(field(*ext, "jsonParam"))).value_or(eng::Value::object());
        if (!createInfo.is_object()) createInfo = eng::Value::object();
        auto own = asInteger(DataManager::Instance().getMySelf()->getUid()).value_or(-1);
        createInfo["userlist"] = uimanager::playAgainUserList(field(*ext, "playerList"), own);
        eng::Value info = {{"type", 1},
                           {"createInfo", createInfo},
                           {"maxPlayerNum", field(*ext, "maxPlayerNum")},
                           {"payType", field(*ext, "payType")},
                           {"socketId", field(*ext, "gameId")},
                           {"socketType", field(*ext, "roomType")},
                           {"times", field(*ext, "totalTimes")},
                           {"timesType", field(*ext, "timesType")}};
        const eng::Value& clubId = field(*ext, "clubId");
        if (!clubId.is_null() && text(clubId) != "") {
            info["clubInfo"] = _clubPack && _clubPack->getClubInfoById ? _clubPack->getClubInfoById(clubId)
                                                                       : eng::Value();
            info["deskNum"] = field(*ext, "clubTableNum");
            info["id"] = field(*ext, "clubGameTypeId");
        }
        openWindow("zaroderozuz/layer/TLYWaitLayer", info);
        return;
    }
    if (reqType == 6) {
        clearGameAgainLayer();
        if (joinGameRoomById) joinGameRoomById(field(*m, "roomId"));
        else eng::log::warn("hub: no hall connection to join the new room");
        return;
    }
    if (auto layer = _gameAgainLayer.lock()) {
        if (auto* t = dynamic_cast<GameAgainTarget*>(layer.get())) t->showAgreeList(players);
        return;
    }
    auto lastTime = uimanager::playAgainLastTime(integer(field(*m, "createTime")), wallClockNow());
    if (!lastTime) return;
    eng::Value info = *m;
    info["lastTime"] = *lastTime;
    auto layer = openWindow("game.layer.GameAgainLayer", info);
    if (!layer) return;
    layer->setName("GameAgainLayer");
    _gameAgainLayer = layer;
    if (auto* t = dynamic_cast<GameAgainTarget*>(layer.get())) t->showAgreeList(players);
}

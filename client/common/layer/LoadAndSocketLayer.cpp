/*
 * Takes a waiting screen from its wait mode to a connected game socket. initUi reads the mode and
 * shows its text, and doEnter starts the mode's first step: a request for a room or servers, a
 * delayed retry, or a direct connection. Replies come back through onCoustomEvt and become a
 * server list in _arrIpAndPort, from which connetGameServer picks one address. A failed connection
 * returns as an event too and leads to delayConnet, which tries again or gives up. The free
 * functions in socketwait hold the decisions that need no layer, so they touch none of its
 * members.
 */
#include "client/common/layer/LoadAndSocketLayer.h"

#include <random>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/club/ClubData.h"
#include "client/cmd/CMD.h"
#include "client/common/other/PbSocket.h"
#include "client/common/other/ServerMessage.h"
#include "client/config.h"
#include "client/hall/HallSocket.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace socketwait {

using values::field;

// None leaves the switch and gives an empty text. No default label is used, so a compiler can warn
// when a new mode has no case here.
std::string modeText(WaitMode mode, std::int64_t socketId) {
    switch (mode) {
        case WaitMode::CreateRoom: return "正在创建房间";
        case WaitMode::JoinRoom: return "雷达全开,房间搜索中";
        case WaitMode::Reconnect: return "网络怎么这么差,正在努力恢复链接";
        case WaitMode::Login:
            return socketId == gameConfig::gameId::HALL ? "欢迎来到Velmora,正在登录游戏大厅"
                                                        : "您还在游戏中,系统正在帮您恢复";
        case WaitMode::QuickGold: return "正在匹配房间,祝您好运连连";
        case WaitMode::ChangeDisk: return "正在匹配新的牌友";
        case WaitMode::EnterMatch: return "正在进入比赛";
        case WaitMode::EnterRoom: return "正在进入房间,请做好大杀四方的准备吧";
        case WaitMode::None: break;
    }
    return {};
}

std::vector<IpAndPort> filterServers(const eng::Value& logicServerInfos) {
    std::vector<IpAndPort> out;
    if (!logicServerInfos.is_array()) return out;
    for (const auto& server : logicServerInfos) {
        // An entry without a readable isOpen counts as closed, so a server has to say that it is
        // open to be used.
        if (!values::asBool(field(server, "isOpen"), false)) continue;
        const eng::Value& addresses = field(server, "safeIpAndPortDetails");
        if (!addresses.is_array()) continue;
        for (const auto& a : addresses) {
            if (values::asText(field(a, "evironment"), "") != config::GAME_EVIRONMENT) continue;
            // fromValue can yield nothing; such an address is dropped and the rest of the list is
            // still read.
            auto address = IpAndPort::fromValue({{"ip", field(a, "safeIp")}, {"port", field(a, "safePort")}});
            if (address) out.push_back(std::move(*address));
        }
    }
    return out;
}

// n must be above 0: the bound n - 1 is unsigned and would wrap to the largest index for 0. With n
// = 3 the result is 0, 1 or 2. The engine is seeded once, on the first call, and shared by later
// ones.
std::size_t pickIndex(std::size_t n) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine);
}

// A success is decided by two numbers: operate says whether a certain room is meant, changeServer
// whether another server is needed. For example, operate 1, roomId 812 and changeServer 1 give
// Connect with roomId 812 and bestServerInfo as the one server; operate 0 and changeServer 0 give
// JoinHere with no roomId.
GoldRoomResult readGoldRoomReply(const eng::Value& reply) {
    GoldRoomResult out;
    const eng::Value& result = field(reply, "result");
    out.msg = values::asText(field(result, "msg"), "");
    if (!values::asBool(field(result, "success"), false)) {
        const std::int64_t code = values::asInteger(field(result, "code"), 0);
        // The code matters only after a failure: 405 gives Refused, while 500 or a missing code,
        // read as 0, gives Failed.
        out.step = code == 403 || code == 405 || code == 409 ? GoldRoomResult::Step::Refused
                                                             : GoldRoomResult::Step::Failed;
        return out;
    }
    const bool anyRoom = values::asInteger(field(reply, "operate"), 0) == 0;
    if (!anyRoom) out.roomId = values::asInteger(field(reply, "roomId"));
    if (values::asInteger(field(reply, "changeServer"), 0) == 0) {
        // Returns before servers is filled, since the present connection is kept; the list stays
        // an empty array.
        out.step = GoldRoomResult::Step::JoinHere;
        return out;
    }
    out.step = GoldRoomResult::Step::Connect;
    if (anyRoom) {
        const eng::Value& list = field(reply, "logicDetails");
        // Anything but an array leaves servers empty, and connetGameServer then reports that there
        // is no link.
        if (list.is_array()) out.servers = list;
    } else {
        // The single record is wrapped in an array so that filterServers can read both kinds of
        // reply the same way.
        out.servers = eng::Value::array({field(reply, "bestServerInfo")});
    }
    return out;
}

std::string dotsAt(int tick) {
    static const char* const kDots[] = {".", "..", "..."};
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again to keep the index within 0 to 2. Tick 4 gives 1 and "..", tick -1 gives 2 and "...".
    return kDots[((tick % 3) + 3) % 3];
}

}  // namespace socketwait

namespace {

// Either mode takes both quick-room replies, because readGoldRoomReply reads them alike.
bool isQuickMatching(WaitMode mode) { return mode == WaitMode::QuickGold || mode == WaitMode::ChangeDisk; }

}  // namespace

void LoadAndSocketLayer::initUi(const eng::Value& info) {
    // LoadLayer fills its own _socketId and _socketType, which enterScene later hands to
    // DataManager. In this class the bare names mean the pair of SocketWaitHooks, through the
    // using declarations, so the two pairs must not be confused.
    LoadLayer::initUi(info);  // the scene entry stays there for the subclasses
    // Has to come before prepare and showLoadMsg: the first takes _waitInfo, and the second picks
    // its text by mode(), which reads it.
    _waitInfo = WaitLayerInfo::read(info);
    _connectTimes = 0;
    prepare(_waitInfo);
    showLoadMsg();
}

void LoadAndSocketLayer::doEnter() {
    addCustomEvent();
    doWait();
}

// Modes that need a room or a server ask for it and go on in onCoustomEvt; the others use the
// addresses they already have.
void LoadAndSocketLayer::doWait() {
    const eng::Value gameId = _socketId, roomType = _socketType;
    switch (mode()) {
        case WaitMode::CreateRoom: HallSocket::Instance().getGameServer(gameId, roomType); break;
        // Even the first attempt goes through delayConnet, so it waits for the pause and is
        // counted like the later ones.
        case WaitMode::Reconnect: delayConnet(); break;
        case WaitMode::QuickGold:
            HallSocket::Instance().quickGoldGame(gameId, roomType, _waitInfo.goldType,
                                                 WaitLayerInfo::matchingParam(gameId, _waitInfo.playKey));
            break;
        case WaitMode::ChangeDisk:
            // This request goes over the socket already held, not through HallSocket as QuickGold
            // does.
            if (_pbSocket) _pbSocket->changeDisk(WaitLayerInfo::matchingParam(gameId, _waitInfo.playKey));
            break;
        case WaitMode::JoinRoom:
        case WaitMode::Login:
        case WaitMode::EnterMatch:
        // These four modes connect at once without asking for servers, so _arrIpAndPort has to be
        // filled before doEnter.
        case WaitMode::EnterRoom: connetGameServer(); break;
        case WaitMode::None: eng::log::warn("wait layer of socket " + std::to_string(_socketId) + " without a mode");
    }
}

// Socket events and room replies end here even when they are ignored; only other commands are
// passed on to onExtendEvt.
void LoadAndSocketLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    namespace S = CMD::SOCKET;
    // Without an id the optional is empty and equals no socket id, so the event counts as another
    // socket's.
    const bool ours = values::asInteger(values::field(data.value(), "id")) == _socketId;
    if (cmd == S::CONNECTION_SUC) {
        if (ours) loginServer();
    } else if (cmd == S::CONNECTION_FAIL) {
        if (!ours) return;
        if (auto* club = ClubData::getInstance()) club->setEnterDesk();
        delayConnet();
    } else if (cmd == S::CONNECTION_LOST) {
        // A connection that is lost closes the layer without a retry; only one that fails to be
        // made goes to delayConnet.
        if (ours) close();
    } else if (cmd == CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL) {
        // Only the layer that asked: another mode would connect to that request's servers.
        if (mode() == WaitMode::CreateRoom) onGameServerReturn(data.bytes());
    } else if (cmd == CMD::GATE_SERVER::RES_QUICK_JOIN_GAMEROOM) {
        if (isQuickMatching(mode())) decodeGoldRoomInfo("ResQuickJoinGameRoom", data.bytes());
    } else if (cmd == CMD::LOGIC_SERVER::RES_QUICK_CHANGE_ROOM) {
        if (isQuickMatching(mode())) decodeGoldRoomInfo("ResQuickChangeRoom", data.bytes());
    } else {
        onExtendEvt(cmd, data);
    }
}

void LoadAndSocketLayer::useServers(const eng::Value& logicServerInfos) {
    // The old list is replaced even when no server passes the filter, so a stale address can't be
    // picked afterwards. The empty list is saved as well.
    _arrIpAndPort = socketwait::filterServers(logicServerInfos);
    saveAddresses();
}

void LoadAndSocketLayer::saveAddresses() {
    eng::Value saved = eng::Value::array();
    for (const auto& a : _arrIpAndPort) saved.push_back(a.toValue());
    // Taken by reference, because the write below has to reach the record shared through
    // DataManager and not a copy.
    eng::Value& infos = DataManager::Instance().getSocketInfos();
    // The entry below is stored by key, so a record that is not yet an object is first made one.
    if (!infos.is_object()) infos = eng::Value::object();
    // The key is built from both id and type, which keeps the lists of two types of one game
    // apart.
    infos[gameConfig::gameTypeKey(_socketId, _socketType)] = std::move(saved);
}

void LoadAndSocketLayer::onGameServerReturn(std::string_view body) {
    auto reply = servermessage::decode("ResGetGameZoneDetail", body, "wait layer");
    if (!reply) return;
    // The zone detail of another game answers another request (the gold-coin levels ask too).
    if (values::asInteger(values::field(*reply, "gameId")) != _socketId) return;
    const eng::Value& result = values::field(*reply, "result");
    if (!values::asBool(values::field(result, "success"), false)) {
        showErrMsg(values::asText(values::field(result, "msg"), ""), true);
        return;
    }
    // The list has to be replaced before connecting, since connetGameServer reads _arrIpAndPort.
    useServers(values::field(*reply, "logicDetails"));
    connetGameServer();
}

// The caller names the message that belongs to the command; after decoding, both kinds take the
// same path.
void LoadAndSocketLayer::decodeGoldRoomInfo(std::string_view messageName, std::string_view body) {
    auto reply = servermessage::decode(messageName, body, "wait layer");
    if (!reply) return;
    using Step = socketwait::GoldRoomResult::Step;
    auto r = socketwait::readGoldRoomReply(*reply);
    switch (r.step) {
        case Step::JoinHere:
            // The flag and the room id are set before the step they belong to, so that
            // joinGoldRoom and what follows a connection find this reply's values and not those of
            // an earlier one.
            _isChangeDisk = true;
            _goldRoomId = r.roomId;
            joinGoldRoom();
            break;
        case Step::Connect:
            _isChangeDisk = false;
            // The room can be entered only after the new connection stands, so its id is kept here
            // until then.
            _goldRoomId = r.roomId;
            useServers(r.servers);
            connetGameServer();
            break;
        case Step::Refused:
            UiManager::Instance().showMsgTips(r.msg);
            close();
            break;
        case Step::Failed: {
            // The layer may have no application of its own; the one of UiManager then serves.
            AppBase* app = getApp() ? getApp() : UiManager::Instance().getApp();
            if (app) app->enterAnyScene("hall/GoldTimesScene", eng::Value(_socketId));
            showErrMsg(r.msg, true);
            break;
        }
    }
}

void LoadAndSocketLayer::connetGameServer() {
    // This check also guards pickIndex, which must not be called with 0.
    if (_arrIpAndPort.empty()) {
        showErrMsg("无可用链接", true);
        return;
    }
    // Each attempt picks anew, so a retry may reach another server of the list, or the same one
    // again.
    const IpAndPort& address = _arrIpAndPort[socketwait::pickIndex(_arrIpAndPort.size())];
    if (_pbSocket) _pbSocket->init(address.ip, address.port, _socketId, _socketType);
}

// In Reconnect mode doWait makes the first call, which raises the count to 1 and starts attempt
// one. Failures raise it to 2, 3 and 4, each starting another attempt; the next failure makes it 5
// and ends the retries. initUi sets the count back to 0.
void LoadAndSocketLayer::delayConnet() {
    if (mode() != WaitMode::Reconnect) {
        showErrMsg(std::to_string(_socketId) + " 服务器链接失败，等待再次尝试", true);
        return;
    }
    if (++_connectTimes >= RECONNECT_END_COUNT) {
        const std::string logOut(CMD::USER_DEFINE::USER_CANCLE);
        UiManager::Instance().showAlert("网络异常", logOut, logOut);
        close();
        return;
    }
    connectLater();
}

void LoadAndSocketLayer::connectLater() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // Without a running scene there is nothing to hang the timer on, and no attempt is made.
    if (!scene) return;
    // On the running scene, so the pause outlives a layer that closes meanwhile; the attempt
    // itself is made only while the layer is still on screen.
    eng::Director::instance().getScheduler().scheduleOnce(scene,
                                                          weakCall(this,
                                                                   [](LoadAndSocketLayer& self) {
                                                                       if (self.isRunning()) self.connetGameServer();
                                                                   }),
                                                          static_cast<float>(RECONNECT_DELAY));
}

// The text is shown after close(), so it must not refer to a string that goes away with the layer.
// The callers here pass literals, temporaries or locals.
void LoadAndSocketLayer::showErrMsg(const std::string& text, bool destroy) {
    if (destroy) {
        if (_pbSocket) _pbSocket->distory();
        close();
    }
    UiManager::Instance().showMsgTips(text);
}

void LoadAndSocketLayer::showLoadMsg() {
    eng::Node* root = getResourceNode();
    _n.txt_msg = bind<eng::Text>(root, "txt_msg");
    _n.txt_point = bind<eng::Text>(root, "txt_point");
    // Without both texts neither is filled and no dot timer is started.
    if (!_n.txt_msg || !_n.txt_point) return;
    _n.txt_msg->setString(socketwait::modeText(mode(), _socketId));
    _n.txt_point->setString("...");
    // Measured after setString, because the width depends on the mode's text. With a text at x 300
    // and 200 wide, the dots are placed at x 400.
    _n.txt_point->setPositionX(_n.txt_msg->getPositionX() + _n.txt_msg->getContentSize().width / 2);
    _dotTick = 0;
    // The timer is tied to this layer and calls it through weakCall, so a tick doesn't keep the
    // layer alive.
    eng::Director::instance().getScheduler().schedule(
        this,
        weakCall(this,
                 [](LoadAndSocketLayer& self) {
                     if (self._n.txt_point) self._n.txt_point->setString(socketwait::dotsAt(self._dotTick++));
                 }),
        static_cast<float>(socketwait::DOT_INTERVAL));
}

#pragma once
// The waiting layer through which every server connection is made (the hall's, and each
// game's through its pack). It covers the screen with its mode's text and the waiting dots,
// gets the server addresses (from its parameter or from a reply of the hall server), connects
// the socket its subclass supplies, retries in mode 3 and handles the gold-coin replies. What
// follows the connection is the subclass's (the hooks of SocketWaitHooks). It names no layout:
// a subclass names one with "txt_msg" and "txt_point".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/common/layer/IpAndPort.h"
#include "client/common/layer/LoadLayer.h"
#include "client/common/layer/SocketWaitHooks.h"
#include "client/common/layer/WaitLayerInfo.h"

namespace eng {
class Text;
}

namespace socketwait {

// "txt_msg" of a mode; the mode 4 text tells the hall (socket id 0) from a game.
std::string modeText(WaitMode mode, std::int64_t socketId);

// The server filter: of a list of LogicServerInfo, in order, every open entry's addresses of
// this build's environment, as {safeIp, safePort}.
std::vector<IpAndPort> filterServers(const eng::Value& logicServerInfos);

// The index of one of n addresses, uniformly at random (n > 0).
std::size_t pickIndex(std::size_t n);

// The gold-coin result, the same for ResQuickJoinGameRoom and ResQuickChangeRoom.
struct GoldRoomResult {
    enum class Step {
        JoinHere,  // stay on the connected server and enter roomId (any room when absent)
        Connect,   // connect to a server of `servers` (a LogicServerInfo list), then roomId
        Refused,   // 403, 405, 409: toast msg, close; the socket is not touched
        Failed,    // any other failure: the gold-coin room scene, toast msg, socket destroyed
    };
    Step step = Step::Failed;
    std::optional<std::int64_t> roomId;
    eng::Value servers = eng::Value::array();
    std::string msg;
};
GoldRoomResult readGoldRoomReply(const eng::Value& reply);

// The waiting dots: "..." at first, then ".", "..", "..." in turn every DOT_INTERVAL.
inline constexpr double DOT_INTERVAL = 0.5;
std::string dotsAt(int tick);  // tick 0 is the first change

}  // namespace socketwait

class LoadAndSocketLayer : public LoadLayer, public SocketWaitHooks {
public:
    // Mode 3: the pause before each attempt, and the count that ends the retries (four attempts).
    static constexpr double RECONNECT_DELAY = 0.5;
    static constexpr int RECONNECT_END_COUNT = 5;

    void initUi(const eng::Value& info) override;
    void doEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    // Connects _pbSocket to one of _arrIpAndPort, picked at random; "无可用链接" when none.
    virtual void connetGameServer();
    // After a failed connection: mode 3 tries again 0.5 s later until the fourth failure, then
    // alerts "网络异常"; every other mode gives up with a toast.
    void delayConnet();
    // With destroy: the socket is ended and the layer closed; then the text is toasted.
    void showErrMsg(const std::string& text, bool destroy);

    WaitMode mode() const { return _waitInfo.type; }
    int connectTimes() const { return _connectTimes; }
    const WaitLayerInfo& waitInfo() const { return _waitInfo; }

protected:
    using SocketWaitHooks::_socketId;
    using SocketWaitHooks::_socketType;

    // The subclass's own layout loops its timeline.
    std::string timelineFile() const override { return layoutPath(); }

    void doWait();
    void showLoadMsg();
    void onGameServerReturn(std::string_view body);
    void decodeGoldRoomInfo(std::string_view messageName, std::string_view body);
    // The filtered list replaces _arrIpAndPort and is saved.
    void useServers(const eng::Value& logicServerInfos);
    // _arrIpAndPort stored in socketInfos under this connection's gameTypeKey, where a
    // reconnect finds it.
    void saveAddresses();

    WaitLayerInfo _waitInfo;
    int _connectTimes = 0;

private:
    void connectLater();

    struct {
        eng::Text* txt_msg = nullptr;
        eng::Text* txt_point = nullptr;
    } _n;
    int _dotTick = 0;
};

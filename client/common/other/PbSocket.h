#pragma once
// A server connection with the connection protocol on top of SocketBase: the time-out for
// the server's greeting, the heartbeat at the period the greeting announces, the loss rule,
// the kick-out notice, and the publication of connection events and of every unclaimed
// message on the "CUSTOM" channel. It never reconnects: the wait layers do.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/base/SocketBase.h"
#include "engine/core/Scheduler.h"

class PbSocket : public std::enable_shared_from_this<PbSocket> {
public:
    static constexpr double TIME_OUT_TIME = 5;
    // The desktop build starts its timer this much later (the window is still coming up).
    static constexpr double DESKTOP_START_DELAY = 0.2;
    static constexpr double TICK = 0.01;
    // The period the greeting announces is held to this range (a period of a millisecond would
    // heartbeat on every tick, one of weeks would never see a loss).
    static constexpr double MIN_HEART_PERIOD = 1;
    static constexpr double MAX_HEART_PERIOD = 120;

    PbSocket() = default;
    virtual ~PbSocket();
    PbSocket(const PbSocket&) = delete;
    PbSocket& operator=(const PbSocket&) = delete;

    void init(const std::string& ip, int port, std::int64_t socketId, std::int64_t socketType);
    void distory();
    void update(double dt);
    void connect(const std::string& ip, int port);
    void heartCheck();
    void connectFail();
    void onConnectSuc(const std::string& body);
    void onHeartCheck(const std::string& body);
    void onKickOut(const std::string& body);
    void onExtends(std::uint32_t id, const std::string& body);

    // What game sockets answer for the voice chat and the table change; the packs override.
    virtual void sendChatMsg(int msgType, const std::string& msg, int chanel);
    virtual void changeDisk(const std::string& param);

    bool isConnecting() const { return _isConnecting; }
    bool isIdle() const { return !_socketBase && !_schedulerId; }
    double heartPeriod() const { return _heartCheckTime; }
    std::int64_t socketId() const { return _socketId; }
    std::int64_t socketType() const { return _socketType; }
    const std::shared_ptr<SocketBase>& socketBase() const { return _socketBase; }

protected:
    std::shared_ptr<SocketBase> _socketBase;
    bool _isConnecting = false;
    double _lastHeartTime = 0;
    double _lastRevHeartTime = 0;
    double _lastRevHeartAt = 0;  // the clock's time of the last heartbeat reply, or of the greeting
    double _heartCheckTime = 0;
    eng::TimerHandle _schedulerId = 0;
    std::int64_t _socketId = 0;
    std::int64_t _socketType = 0;

private:
    struct SelfRef {
        std::weak_ptr<PbSocket> weak;
        PbSocket* raw = nullptr;
        std::shared_ptr<PbSocket> lock() const;
    };
    SelfRef selfRef();
    void startTimer();
    void stopTimer();
    void tick();
    void statusEvent(std::string_view cmd);
    void onSocketError();

    double _lastTickAt = 0;
};

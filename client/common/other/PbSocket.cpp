#include "client/common/other/PbSocket.h"

#include <algorithm>

#include "client/cmd/CMD.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProtoCodec.h"

namespace {
double nowSeconds() { return eng::Director::instance().now(); }
}  // namespace

// Callbacks reach the socket through a weak handle when it is shared. A socket that is not
// (a singleton object) is reached directly: it unschedules its timer and closes its framing
// object, which holds the handlers, before it goes.
PbSocket::SelfRef PbSocket::selfRef() {
    SelfRef ref;
    ref.weak = weak_from_this();
    if (ref.weak.expired()) ref.raw = this;
    return ref;
}

std::shared_ptr<PbSocket> PbSocket::SelfRef::lock() const {
    if (raw) return std::shared_ptr<PbSocket>(std::shared_ptr<void>(), raw);
    return weak.lock();
}

PbSocket::~PbSocket() {
    stopTimer();
    if (_socketBase) _socketBase->close();
}

void PbSocket::init(const std::string& ip, int port, std::int64_t socketId, std::int64_t socketType) {
    distory();
    _socketId = socketId;
    _socketType = socketType;
    startTimer();
    _socketBase = std::make_shared<SocketBase>();
    const SelfRef weak = selfRef();
    auto bind = [weak](void (PbSocket::*fn)(const std::string&)) {
        return [weak, fn](std::uint32_t, const std::string& body) {
            if (auto self = weak.lock()) ((*self).*fn)(body);
        };
    };
    _socketBase->registerCallFun(CMD::COMMON::RES_CONNECT_CREATE, bind(&PbSocket::onConnectSuc));
    _socketBase->registerCallFun(CMD::COMMON::RES_HEART_BEAT, bind(&PbSocket::onHeartCheck));
    _socketBase->registerCallFun(CMD::COMMON::RES_NOTIFY_BE_KICK_OUT, bind(&PbSocket::onKickOut));
    _socketBase->registerCallFun(CMD::SOCKET::SOCKET_EXTENDS, [weak](std::uint32_t id, const std::string& body) {
        if (auto self = weak.lock()) self->onExtends(id, body);
    });
    _socketBase->setErrorListener([weak](const std::string&) {
        if (auto self = weak.lock()) self->onSocketError();
    });
    connect(ip, port);
}

void PbSocket::distory() {
    stopTimer();
    if (_socketBase) {
        _socketBase->setErrorListener(nullptr);
        _socketBase->close();
        _socketBase.reset();
    }
    _lastHeartTime = 0;
    _lastRevHeartTime = 0;
    _heartCheckTime = 0;
    _socketId = 0;
    _socketType = 0;
    _isConnecting = false;
}

void PbSocket::startTimer() {
    const SelfRef weak = selfRef();
    const float delay = eng::Platform::isDesktop() ? static_cast<float>(DESKTOP_START_DELAY) : 0.0f;
    _schedulerId = eng::Director::instance().getScheduler().schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->tick();
        },
        static_cast<float>(TICK), eng::Scheduler::kForever, delay);
}

void PbSocket::stopTimer() {
    if (!_schedulerId) return;
    // The director may already be gone when a socket outlives it at exit.
    if (auto* director = eng::Director::peekInstance()) director->getScheduler().unschedule(_schedulerId);
    _schedulerId = 0;
}

// Elapsed time comes from the director's clock, so the 5 s and the heartbeat rules hold
// whatever the tick rate and the delayed first tick.
void PbSocket::tick() {
    auto keep = weak_from_this().lock();
    const double now = nowSeconds();
    const double dt = now - _lastTickAt;
    _lastTickAt = now;
    update(dt);
}

void PbSocket::update(double dt) {
    auto keep = weak_from_this().lock();
    if (_isConnecting) {
        _lastHeartTime += dt;
        if (_lastHeartTime >= TIME_OUT_TIME) {
            connectFail();
            return;
        }
    } else if (_heartCheckTime > 0) {
        _lastHeartTime += dt;
        if (_lastHeartTime >= _heartCheckTime) heartCheck();
        // Counted from the reply itself, not by adding up ticks: a tick held up by a long drain
        // must not count the time before a reply it has just read as silence.
        _lastRevHeartTime = nowSeconds() - _lastRevHeartAt;
        if (_lastRevHeartTime > _heartCheckTime + TIME_OUT_TIME) {
            eng::log::warn("心跳验证超时 socket " + std::to_string(_socketId));
            const auto id = _socketId;
            const auto type = _socketType;
            distory();
            SocketBase::publish(CMD::SOCKET::CONNECTION_LOST, eng::Value{{"id", id}, {"type", type}});
            return;
        }
    }
    // The drain may end this socket (a handler, an error): hold the framing object meanwhile.
    if (auto base = _socketBase) base->whildDo();
}

void PbSocket::connect(const std::string& ip, int port) {
    _isConnecting = true;
    _lastHeartTime = 0;
    _lastTickAt = nowSeconds();
    eng::log::info("正在链接服务器 id " + std::to_string(_socketId) + " type " + std::to_string(_socketType) + " " +
                   ip + ":" + std::to_string(port));
    if (_socketBase) _socketBase->connetServer(ip, port, _socketId, _socketType);
}

void PbSocket::heartCheck() {
    _lastHeartTime = 0;
    if (!_socketBase) return;
    std::string body;
    // An empty message; the codec is asked so a schema with fields would still be honoured.
    if (auto encoded = eng::ProtoCodec::instance().encode("ProtoNet.ReqHeartBeat", eng::Value::object()))
        body = std::move(encoded.bytes);
    _socketBase->sendMsg(CMD::COMMON::REQ_HEART_BEAT, body);
}

void PbSocket::statusEvent(std::string_view cmd) {
    const auto id = _socketId;
    const auto type = _socketType;
    // Idle before anyone hears of it: a listener may start a new connection at once.
    distory();
    SocketBase::publish(std::string(cmd), eng::Value{{"id", id}, {"type", type}});
}

void PbSocket::connectFail() {
    eng::log::warn("链接服务器超时 socket " + std::to_string(_socketId));
    statusEvent(CMD::SOCKET::CONNECTION_FAIL);
}

void PbSocket::onConnectSuc(const std::string& body) {
    if (!_isConnecting) return;
    auto decoded = eng::ProtoCodec::instance().decode("ProtoNet.ResConnectCreat", body);
    const double period = decoded ? values::asNumber(values::field(decoded.value, "heartbeartTime"), 0) / 1000.0 : 0;
    if (!(period > 0)) {
        // Without a period every tick would heartbeat: refuse the greeting instead.
        eng::log::warn("bad connection greeting on socket " + std::to_string(_socketId));
        statusEvent(CMD::SOCKET::CONNECTION_FAIL);
        return;
    }
    const double clamped = std::clamp(period, MIN_HEART_PERIOD, MAX_HEART_PERIOD);
    if (clamped != period)
        eng::log::warn("heartbeat period of " + std::to_string(period) + " s on socket " + std::to_string(_socketId) +
                       " held to " + std::to_string(clamped) + " s");
    _lastHeartTime = 0;
    _lastRevHeartTime = 0;
    _lastRevHeartAt = nowSeconds();
    _isConnecting = false;
    _heartCheckTime = clamped;
    SocketBase::publish(CMD::SOCKET::CONNECTION_SUC, eng::Value{{"id", _socketId}, {"type", _socketType}});
}

void PbSocket::onHeartCheck(const std::string&) {
    _lastRevHeartTime = 0;
    _lastRevHeartAt = nowSeconds();
}

void PbSocket::onKickOut(const std::string& body) {
    auto keep = weak_from_this().lock();
    distory();
    SocketBase::publish(CMD::COMMON::RES_NOTIFY_BE_KICK_OUT, RawBytes{body});
}

void PbSocket::onExtends(std::uint32_t id, const std::string& body) { SocketBase::publish(id, RawBytes{body}); }

void PbSocket::onSocketError() {
    // SocketBase has closed itself and reports the loss; end our side so no second loss
    // or time-out follows for the same break.
    auto keep = weak_from_this().lock();
    distory();
}

void PbSocket::sendChatMsg(int msgType, const std::string&, int chanel) {
    eng::log::info("socket " + std::to_string(_socketId) + " has no chat request (type " + std::to_string(msgType) +
                   ", channel " + std::to_string(chanel) + ")");
}

void PbSocket::changeDisk(const std::string&) {
    eng::log::info("socket " + std::to_string(_socketId) + " has no table change request");
}

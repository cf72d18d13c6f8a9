/*
 * Moves length-prefixed frames over one non-blocking connection, driven by a caller that runs
 * whildDo repeatedly. sendMsg only appends to _sendCache; whildDo sends that queue first and then
 * calls whileRecv, which gathers id, length and body in turn and runs the handler. A half-read
 * frame waits between calls in _recvCache and _offestData. Transport errors and bad lengths meet
 * in socketError, which closes the connection, tells the error listener and publishes
 * CONNECTION_LOST. Handlers may close or reconnect the socket while they run, so copies and a
 * strong handle are held around those calls.
 */
#include "client/base/SocketBase.h"

#include "client/cmd/CMD.h"
#include "client/rcs/Utils.h"
#include "engine/core/Log.h"

namespace socketframe {

void putU32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>((v >> 24) & 0xFF));
    out.push_back(static_cast<char>((v >> 16) & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
}

std::uint32_t getU32(std::string_view four) {
    // The step through unsigned char matters: a signed char holding 0xFF would widen to 0xFFFFFFFF
    // and spoil the higher bytes. The view must hold at least four bytes.
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(four[i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

std::string encode(std::uint32_t id, std::string_view body) {
    std::string out;
    out.reserve(HEADER_SIZE + body.size());
    putU32(out, id);
    // The length counts the header too: a 5-byte body gives 13, sent as 00 00 00 0D.
    putU32(out, static_cast<std::uint32_t>(body.size() + HEADER_SIZE));
    out.append(body);
    return out;
}

}  // namespace socketframe

namespace {

class TcpConnection final : public SocketBase::Connection {
public:
    eng::IoResult connect(std::string_view ip, std::uint16_t port) override { return _tcp.connect(ip, port); }
    eng::IoResult send(std::string_view data) override { return _tcp.send(data); }
    eng::IoResult receive(std::size_t maxBytes, std::string& into) override { return _tcp.receive(maxBytes, into); }
    void close() override { _tcp.close(); }

private:
    eng::TcpTransport _tcp;
};

SocketBase::TransportFactory& transportFactory() {
    static SocketBase::TransportFactory f;
    return f;
}

}  // namespace

void SocketBase::setTransportFactory(TransportFactory f) { transportFactory() = std::move(f); }

SocketBase::~SocketBase() {
    if (_socket) _socket->close();
}

void SocketBase::connetServer(const std::string& ip, int port, std::int64_t socketId, std::int64_t socketType) {
    if (_socket) _socket->close();
    auto& factory = transportFactory();
    _socket = factory ? factory() : std::make_unique<TcpConnection>();
    // The immediate answer says nothing useful: the server's greeting decides. A refused or
    // malformed address shows up as an error on the first send or receive.
    // A port that cannot be one is never dialled; the first drain then reports the loss.
    if (_socket && port > 0 && port <= 65535) (void)_socket->connect(ip, static_cast<std::uint16_t>(port));
    // Queued frames and half-read bytes of the previous connection are dropped, since a partial
    // frame would misalign the new stream. Registered handlers stay, unlike after close().
    _sendCache.reset();
    _recvCache = {};
    _offestData.clear();
    _socketId = socketId;
    _socketType = socketType;
}

// Clears the handlers along with the connection, so they must be registered again for the next
// one. Without a connection it returns at once and leaves them in place. The ids and the error
// listener are kept.
void SocketBase::close() {
    if (!_socket) return;
    _socket->close();
    _socket.reset();
    _sendCache.reset();
    _registerHand.clear();
    _registerNamed.clear();
}

void SocketBase::sendMsg(std::uint32_t id, std::string_view body) {
    std::string frame = socketframe::encode(id, body);
    if (_sendCache) _sendCache->append(frame);
    else _sendCache = std::move(frame);
    eng::log::debug("socket " + std::to_string(_socketId) + " send " + std::to_string(id));
}

// True only when the whole queue went out. With 100 bytes queued and 60 taken, the last 40 wait
// for the next call and the answer is false, which ends the send loop in whildDo.
bool SocketBase::whileSend() {
    if (!_sendCache || _sendCache->empty() || !_socket) return false;
    const eng::IoResult r = _socket->send(*_sendCache);
    if (r.ok() && r.bytes >= _sendCache->size()) {
        _sendCache.reset();
        return true;
    }
    if (r.failed()) {
        socketError(r.error);
        return false;
    }
    // The connection takes no more for now: what it did not take stays at the head.
    _sendCache->erase(0, std::min(r.bytes, _sendCache->size()));
    return false;
}

std::pair<std::optional<std::string>, bool> SocketBase::readMsgByLen(std::size_t n) {
    if (!_socket) return {std::nullopt, false};
    if (_offestData.size() < n) {
        // Asks only for what is still missing, so no byte of the next piece is taken early: with 3
        // of 4 header bytes here, it asks for 1.
        const eng::IoResult r = _socket->receive(n - _offestData.size(), _offestData);
        if (r.failed()) {
            socketError(r.error);
            return {std::nullopt, false};
        }
    }
    if (_offestData.size() < n) return {std::nullopt, false};
    std::string out = std::move(_offestData);
    _offestData.clear();
    return {std::move(out), true};
}

bool SocketBase::whileRecv() {
    if (!_socket) return false;
    // The optional tells an id not yet read from an id of 0, so a call resumes at the piece where
    // the last one stopped.
    if (!_recvCache.id) {
        auto [bytes, ok] = readMsgByLen(4);
        if (!ok) return false;
        _recvCache.id = socketframe::getU32(*bytes);
    }
    if (!_recvCache.length) {
        auto [bytes, ok] = readMsgByLen(4);
        if (!ok) return false;
        const std::uint32_t total = socketframe::getU32(*bytes);
        if (!socketframe::lengthOk(total)) {
            // Past a broken length the stream cannot be re-synchronised.
            socketError("bad frame length " + std::to_string(total));
            return false;
        }
        _recvCache.length = total;
    }
    std::string body;
    // A length of exactly 8 is a frame without a body; its handler gets an empty string.
    if (*_recvCache.length > socketframe::HEADER_SIZE) {
        auto [bytes, ok] = readMsgByLen(*_recvCache.length - socketframe::HEADER_SIZE);
        if (!ok) return false;
        body = std::move(*bytes);
    }
    const std::uint32_t id = *_recvCache.id;
    _drainedBytes += *_recvCache.length;
    // Reset before the handler runs, so a read or reconnect made inside it starts on a fresh
    // frame.
    _recvCache = {};
    eng::log::debug("socket " + std::to_string(_socketId) + " recv " + std::to_string(id));

    // A copy: the handler may close this socket, which clears the table it lives in.
    Handler handler;
    // A handler for the exact id wins over the fallback. With neither, the frame is dropped but
    // still counts as received.
    if (auto it = _registerHand.find(id); it != _registerHand.end()) handler = it->second;
    else if (auto ext = _registerNamed.find(CMD::SOCKET::SOCKET_EXTENDS); ext != _registerNamed.end())
        handler = ext->second;
    auto keep = weak_from_this().lock();
    if (handler) handler(id, body);
    return true;
}

bool SocketBase::whildDo() {
    if (!_socket) return false;
    auto keep = weak_from_this().lock();
    while (_socket && whileSend()) {}
    _drainedBytes = 0;
    // The budget is checked before each frame: after one of 600 000 bytes the drain goes on, after
    // a second it stops at 1 200 000, past the limit of 1 048 576.
    for (int frames = 0; frames < socketframe::DRAIN_MAX_FRAMES && _drainedBytes < socketframe::DRAIN_MAX_BYTES;
         ++frames) {
        if (!_socket || !whileRecv()) break;
    }
    return true;
}

bool SocketBase::registerCallFun(const Command& key, Handler handler) {
    const bool taken = key.isId() ? _registerHand.count(key.id()) > 0 : _registerNamed.count(key.text()) > 0;
    if (taken) {
        eng::log::error("register repeated message " + key.toString());
        return false;
    }
    if (key.isId()) _registerHand.emplace(key.id(), std::move(handler));
    else _registerNamed.emplace(key.text(), std::move(handler));
    return true;
}

void SocketBase::socketError(const std::string& error) {
    eng::log::warn("socket " + std::to_string(_socketId) + " error: " + error);
    auto keep = weak_from_this().lock();
    // Built before the listener runs, because a reconnect there changes the ids while the event
    // must name the broken connection.
    eng::Value data = {{"error", error}, {"id", _socketId}, {"type", _socketType}};
    close();
    // The owner goes idle before anyone hears of the loss, so a listener may reconnect at once
    // and no second loss or time-out follows for the same break.
    if (auto l = _errorListener) l(error);
    publish(CMD::SOCKET::CONNECTION_LOST, std::move(data));
}

void SocketBase::publish(const Command& cmd, EventData data) { Utils::utils::sendCustomEvt(cmd, std::move(data)); }

#pragma once
// One non-blocking TCP connection carrying the client's frames: queues outgoing frames,
// reads incoming ones in pieces as bytes arrive, and hands each complete frame to the
// handler registered for its message id (or to the fallback under SOCKET_EXTENDS).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "client/rcs/CustomEvt.h"
#include "engine/platform/TcpTransport.h"

// The frame: id (u32 BE), total length including the 8 header bytes (u32 BE), body.
namespace socketframe {
inline constexpr std::size_t HEADER_SIZE = 8;
// Nothing the servers send comes near this; a bigger length means a broken stream.
inline constexpr std::uint32_t MAX_FRAME_LENGTH = 4u * 1024u * 1024u;
// What one drain hands on at most; the rest waits for the next tick, so a peer that streams
// faster than the frames are handled cannot hold the main loop (and the heartbeat) up.
inline constexpr int DRAIN_MAX_FRAMES = 256;
inline constexpr std::size_t DRAIN_MAX_BYTES = 1024u * 1024u;

void putU32(std::string& out, std::uint32_t v);
std::uint32_t getU32(std::string_view four);
std::string encode(std::uint32_t id, std::string_view body);
// A total length the client accepts from a server.
constexpr bool lengthOk(std::uint32_t total) { return total >= HEADER_SIZE && total <= MAX_FRAME_LENGTH; }
}  // namespace socketframe

class SocketBase : public std::enable_shared_from_this<SocketBase> {
public:
    using Handler = std::function<void(std::uint32_t id, const std::string& body)>;

    // The byte pipe under the frames: the engine's TCP transport, or a scripted one in tests.
    // Same answers as eng::TcpTransport (bytes moved, ok / would-block / error text).
    class Connection {
    public:
        virtual ~Connection() = default;
        virtual eng::IoResult connect(std::string_view ip, std::uint16_t port) = 0;
        virtual eng::IoResult send(std::string_view data) = 0;
        virtual eng::IoResult receive(std::size_t maxBytes, std::string& into) = 0;
        virtual void close() = 0;
    };
    using TransportFactory = std::function<std::unique_ptr<Connection>()>;
    // Told once when a send or receive error (or a broken frame) closed the connection.
    using ErrorListener = std::function<void(const std::string& error)>;

    SocketBase() = default;
    ~SocketBase();
    SocketBase(const SocketBase&) = delete;
    SocketBase& operator=(const SocketBase&) = delete;

    void connetServer(const std::string& ip, int port, std::int64_t socketId, std::int64_t socketType);
    void close();
    void sendMsg(std::uint32_t id, std::string_view body);
    bool whileSend();
    std::pair<std::optional<std::string>, bool> readMsgByLen(std::size_t n);
    bool whileRecv();
    // Sends the queue, then dispatches the frames that have arrived, up to DRAIN_MAX_FRAMES
    // frames or DRAIN_MAX_BYTES bytes (the frame that crosses the byte budget is the last).
    bool whildDo();
    // A message id, or SOCKET_EXTENDS for the fallback. False (and a logged
    // "register repeated message") when the key already has a handler.
    bool registerCallFun(const Command& key, Handler handler);
    void socketError(const std::string& error);

    void setErrorListener(ErrorListener l) { _errorListener = std::move(l); }
    bool isConnected() const { return _socket != nullptr; }
    std::size_t queuedBytes() const { return _sendCache ? _sendCache->size() : 0; }
    std::int64_t socketId() const { return _socketId; }
    std::int64_t socketType() const { return _socketType; }

    // Connection events and unclaimed messages go out on the "CUSTOM" channel through here.
    static void publish(const Command& cmd, EventData data);

    // Empty restores the engine's TCP transport.
    static void setTransportFactory(TransportFactory f);

private:
    struct RecvState {
        std::optional<std::uint32_t> id;
        std::optional<std::uint32_t> length;
    };

    std::map<std::uint32_t, Handler> _registerHand;
    std::map<std::string, Handler, std::less<>> _registerNamed;  // SOCKET_EXTENDS
    std::unique_ptr<Connection> _socket;
    std::optional<std::string> _sendCache;
    RecvState _recvCache;
    std::string _offestData;
    std::size_t _drainedBytes = 0;  // frame bytes dispatched by the running drain
    std::int64_t _socketId = 0;
    std::int64_t _socketType = 0;
    ErrorListener _errorListener;
};

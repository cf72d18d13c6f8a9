#pragma once
// One non-blocking TCP connection to a numeric address. No call ever waits: each answers the
// bytes it moved and whether the connection was fine, could take or give no more for now
// (WouldBlock), or failed (Error, with its text). A peer that closed is an Error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

enum class IoStatus { Ok, WouldBlock, Error };

struct IoResult {
    std::size_t bytes = 0;
    IoStatus status = IoStatus::Ok;
    std::string error;  // set when status is Error

    bool ok() const { return status == IoStatus::Ok; }
    bool wouldBlock() const { return status == IoStatus::WouldBlock; }
    bool failed() const { return status == IoStatus::Error; }
};

class TcpTransport {
public:
    TcpTransport() = default;
    ~TcpTransport();
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;
    TcpTransport(TcpTransport&& other) noexcept;
    TcpTransport& operator=(TcpTransport&& other) noexcept;

    // Starts connecting (an earlier connection is closed first). Ok: connected at once;
    // WouldBlock: in progress; Error: not a numeric IPv4/IPv6 address, or refused at once.
    IoResult connect(std::string_view ip, std::uint16_t port);

    // Connection state now: Ok connected, WouldBlock still connecting, Error failed or closed.
    IoResult checkConnected();

    // Sends as much of data as the connection takes now. Ok: all of it; WouldBlock: `bytes`
    // of it (possibly 0), the rest must be offered again later; Error: broken.
    IoResult send(std::string_view data);

    // Appends up to maxBytes to `into`. Ok: exactly maxBytes arrived; WouldBlock: `bytes`
    // arrived and no more for now; Error: broken or closed by the peer (`bytes` still appended).
    IoResult receive(std::size_t maxBytes, std::string& into);

    void close();
    bool isOpen() const { return _fd >= 0; }

    // The kernel send buffer (tests use a small one to see partial sends).
    bool setSendBufferSize(int bytes);

private:
    int _fd = -1;
    bool _connecting = false;
};

}  // namespace eng

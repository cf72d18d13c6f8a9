/*
 * Drives one non-blocking socket and turns each system call's outcome into an IoResult. connect
 * usually leaves the connection pending, and send and receive first go through checkConnected,
 * which settles it. The descriptor and the pending flag are the whole state; close resets both,
 * and a move hands both over.
 */
#include "engine/platform/TcpTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {
namespace {

IoResult error(std::string text, std::size_t bytes = 0) { return {bytes, IoStatus::Error, std::move(text)}; }
IoResult errnoError(int err, std::size_t bytes = 0) { return error(std::strerror(err), bytes); }

bool blocked(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

}  // namespace

TcpTransport::~TcpTransport() { close(); }

TcpTransport::TcpTransport(TcpTransport&& other) noexcept : _fd(other._fd), _connecting(other._connecting) {
    // The source must give up the descriptor, or its destructor would close the connection that
    // now belongs here.
    other._fd = -1;
    other._connecting = false;
}

TcpTransport& TcpTransport::operator=(TcpTransport&& other) noexcept {
    // Without this test, a self-move would close the very connection it is meant to keep.
    if (this != &other) {
        close();
        _fd = other._fd;
        _connecting = other._connecting;
        other._fd = -1;
        other._connecting = false;
    }
    return *this;
}

IoResult TcpTransport::connect(std::string_view ipView, std::uint16_t port) {
    close();
    std::string ip(ipView);
    sockaddr_storage addr{};
    socklen_t addrLen = 0;
    int family = AF_INET;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    // IPv4 is tried first, then IPv6. Both pointers view the same storage, which is large enough
    // for either address.
    if (::inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        addrLen = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, ip.c_str(), &v6->sin6_addr) == 1) {
        family = AF_INET6;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        addrLen = sizeof(sockaddr_in6);
    } else {
        return error("not a numeric address: " + ip);
    }
    _fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_fd < 0) return errnoError(errno);
    // With TCP_NODELAY small writes leave at once instead of waiting to be joined with later ones.
    int one = 1;
    ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&addr), addrLen) == 0) return {};
    // An interrupted connect also carries on in the background, so both cases count as pending and
    // are settled later by checkConnected.
    if (errno == EINPROGRESS || errno == EINTR) {
        _connecting = true;
        return {0, IoStatus::WouldBlock, {}};
    }
    // Saved first because close() may overwrite errno.
    int err = errno;
    close();
    return errnoError(err);
}

IoResult TcpTransport::checkConnected() {
    if (_fd < 0) return error("closed");
    if (!_connecting) return {};
    pollfd p{_fd, POLLOUT, 0};
    // A zero timeout makes poll answer at once; 0 means the attempt is still undecided.
    int n = ::poll(&p, 1, 0);
    if (n < 0) return errnoError(errno);
    if (n == 0) return {0, IoStatus::WouldBlock, {}};
    int err = 0;
    socklen_t len = sizeof err;
    // The poll reports a finished attempt whether it succeeded or not; SO_ERROR tells which.
    if (::getsockopt(_fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) return errnoError(err);
    _connecting = false;
    return {};
}

IoResult TcpTransport::send(std::string_view data) {
    IoResult state = checkConnected();
    if (!state.ok()) return state;
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a broken connection come back as an error instead of a SIGPIPE, which
        // by default ends the process.
        ssize_t n = ::send(_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // If 6000 of 10000 bytes were taken before the socket filled, this returns 6000 and the
        // caller goes on from that offset.
        if (n < 0 && blocked(errno)) return {sent, IoStatus::WouldBlock, {}};
        return n < 0 ? errnoError(errno, sent) : error("send failed", sent);
    }
    return {sent, IoStatus::Ok, {}};
}

IoResult TcpTransport::receive(std::size_t maxBytes, std::string& into) {
    IoResult state = checkConnected();
    if (!state.ok()) return state;
    std::size_t got = 0;
    char buffer[16384];
    while (got < maxBytes) {
        // A maxBytes of 20000 asks for up to 16384 first and, if all of that comes, for 3616 next,
        // so `into` never gets more than the limit.
        std::size_t want = std::min(maxBytes - got, sizeof buffer);
        ssize_t n = ::recv(_fd, buffer, want, 0);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
            continue;
        }
        // want is at least 1 here, so 0 can only mean that the peer ended its stream.
        if (n == 0) return error("closed by peer", got);
        if (errno == EINTR) continue;
        if (blocked(errno)) return {got, IoStatus::WouldBlock, {}};
        return errnoError(errno, got);
    }
    return {got, IoStatus::Ok, {}};
}

void TcpTransport::close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _connecting = false;
}

bool TcpTransport::setSendBufferSize(int bytes) {
    return _fd >= 0 && ::setsockopt(_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

}  // namespace eng

#pragma once
// A TCP socket bound to a loopback port the system picks, for peers the tests play.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

struct LoopbackSocket {
    int fd = -1;
    std::uint16_t port = 0;
};

// Listening when asked; a receive window other than 0 is set before binding.
inline LoopbackSocket bindLoopback(bool listening, int receiveWindow = 0) {
    LoopbackSocket s;
    s.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveWindow > 0) ::setsockopt(s.fd, SOL_SOCKET, SO_RCVBUF, &receiveWindow, sizeof receiveWindow);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (listening) ::listen(s.fd, 4);
    socklen_t len = sizeof addr;
    ::getsockname(s.fd, reinterpret_cast<sockaddr*>(&addr), &len);
    s.port = ntohs(addr.sin_port);
    return s;
}

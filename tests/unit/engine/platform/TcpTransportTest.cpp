/*
 * Runs the non-blocking transport against a real loopback socket held by the same thread. As no
 * transport call waits, a test drives both ends in turn and repeats a call until the wanted status
 * appears or a deadline passes. Ok means the whole request was done; WouldBlock may still come
 * with a byte count for the part that was, and the caller has to carry on from there. Error covers
 * a refused connection, a closed peer and use of a transport that is not open.
 */
#include "engine/platform/TcpTransport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "LoopbackSocket.h"

using namespace std::chrono_literals;
using eng::IoResult;
using eng::IoStatus;
using eng::TcpTransport;

namespace {

// The peer: a listener on a loopback port it picks, and the one connection it accepts.
class LoopbackPeer {
public:
    LoopbackPeer() {
        // A bounded receive window whatever the machine's defaults, so a large send is partial.
        auto s = bindLoopback(true, 64 * 1024);
        _listener = s.fd;
        _port = s.port;
    }
    ~LoopbackPeer() {
        closeConnection();
        ::close(_listener);
    }
    std::uint16_t port() const { return _port; }
    // Waits at most two seconds for a pending connection, so a connect that never arrives fails
    // the test instead of hanging it.
    bool accept() {
        pollfd p{_listener, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1) return false;
        _conn = ::accept(_listener, nullptr, nullptr);
        return _conn >= 0;
    }
    void send(std::string_view data) { ASSERT_EQ(::send(_conn, data.data(), data.size(), 0), ssize_t(data.size())); }
    // Reads what has arrived, waiting at most `bound` for the first byte.
    std::string readSome(int boundMs = 2000) {
        // A timeout, a closed connection and an error all end in an empty text, so callers judge
        // by the bytes they have gathered. One call returns 64 KiB at most.
        pollfd p{_conn, POLLIN, 0};
        if (::poll(&p, 1, boundMs) != 1) return {};
        char buffer[65536];
        ssize_t n = ::recv(_conn, buffer, sizeof buffer, MSG_DONTWAIT);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }
    void closeConnection() {
        if (_conn >= 0) ::close(_conn);
        // Marks the connection as gone, so the destructor does not close the same number again
        // after an explicit close; by then it could belong to another descriptor.
        _conn = -1;
    }

private:
    int _listener = -1;
    int _conn = -1;
    std::uint16_t _port = 0;
};

// The transport never waits, so a test retries until the peer's bytes are seen, bounded.
template <typename Try>
IoResult retryUntil(Try attempt, IoStatus wanted, std::chrono::milliseconds bound = 2000ms) {
    auto end = std::chrono::steady_clock::now() + bound;
    // Runs at least once, whatever the bound. On timeout the last result is returned as it is, so
    // the caller has to check the status.
    IoResult r = attempt();
    while (r.status != wanted && std::chrono::steady_clock::now() < end) r = attempt();
    return r;
}

// The connect may still be in progress when the first call returns, so the peer accepts and the
// transport is then asked until it reports Ok. A fatal assertion in here leaves only this helper.
void connect(TcpTransport& t, LoopbackPeer& peer) {
    IoResult r = t.connect("127.0.0.1", peer.port());
    ASSERT_FALSE(r.failed()) << r.error;
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(retryUntil([&] { return t.checkConnected(); }, IoStatus::Ok).ok());
}

}  // namespace

TEST(TcpTransport, ReceiveAnswersWhatArrivedAndWouldBlockForTheRest) {
    LoopbackPeer peer;
    TcpTransport t;
    connect(t, peer);
    std::string into;
    IoResult nothing = t.receive(8, into);
    EXPECT_TRUE(nothing.wouldBlock());
    EXPECT_EQ(nothing.bytes, 0u);

    peer.send("12345");
    // receive() appends to the text, so each round asks only for what is missing from the 8 bytes.
    IoResult part;
    auto end = std::chrono::steady_clock::now() + 2s;
    while (into.size() < 5 && std::chrono::steady_clock::now() < end) part = t.receive(8 - into.size(), into);
    EXPECT_EQ(into, "12345");
    // Five of eight bytes arrived: they are delivered, yet the status says that the request is
    // incomplete.
    EXPECT_TRUE(part.wouldBlock());
    peer.send("678");
    into.clear();
    // The lambda works out the remainder anew on each attempt, so "678" may arrive in pieces and
    // still ends in Ok.
    IoResult rest = retryUntil([&] { return t.receive(3 - into.size(), into); }, IoStatus::Ok);
    EXPECT_TRUE(rest.ok());
    EXPECT_EQ(into, "678");
}

TEST(TcpTransport, PartialSendsKeepTheRestForLater) {
    LoopbackPeer peer;
    TcpTransport t;
    connect(t, peer);
    // A small send buffer and the peer's bounded window together hold far less than the 1 MiB
    // below, which forces a partial send.
    t.setSendBufferSize(4096);
    std::string data(1024 * 1024, '\0');
    // Neighbouring bytes differ, so lost or misplaced data shows up in the comparison; index 37
    // gives 259, stored as 3. The pattern repeats every 256 bytes.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);

    IoResult first = t.send(data);
    ASSERT_TRUE(first.wouldBlock());  // the peer is not reading: the kernel takes only part
    ASSERT_GT(first.bytes, 0u);
    ASSERT_LT(first.bytes, data.size());
    // The buffers are still full, so nothing more is taken; that is a WouldBlock with 0 bytes and
    // not an error.
    IoResult full = t.send(std::string_view(data).substr(first.bytes));
    EXPECT_TRUE(full.wouldBlock());
    EXPECT_EQ(full.bytes, 0u);

    // The peer drains; the rest goes out in later calls, in order.
    std::size_t sent = first.bytes;
    std::string received;
    auto end = std::chrono::steady_clock::now() + 5s;
    while (received.size() < data.size() && std::chrono::steady_clock::now() < end) {
        if (sent < data.size()) {
            IoResult r = t.send(std::string_view(data).substr(sent));
            ASSERT_FALSE(r.failed()) << r.error;
            // Advances by what was really taken, also on WouldBlock; resending from an older
            // offset would duplicate bytes.
            sent += r.bytes;
        }
        received += peer.readSome(200);
    }
    EXPECT_EQ(sent, data.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print a megabyte of binary data.
    EXPECT_TRUE(received == data);
}

TEST(TcpTransport, APeerThatClosesIsAnError) {
    LoopbackPeer peer;
    TcpTransport t;
    connect(t, peer);
    peer.send("ab");
    peer.closeConnection();
    std::string into;
    // Ten bytes are asked for and only two will come, so the attempts go on until the close is
    // seen.
    IoResult r = retryUntil([&] { return t.receive(10 - into.size(), into); }, IoStatus::Error);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(into, "ab");  // what came before the close is still delivered

    IoResult s = retryUntil([&] { return t.send("more"); }, IoStatus::Error);
    EXPECT_TRUE(s.failed());
}

TEST(TcpTransport, RefusedAndNonNumericAddressesFail) {
    std::uint16_t closedPort;
    {
        // The peer picks a free port and gives it up at the end of this block, so nothing is
        // listening there afterwards.
        LoopbackPeer gone;
        closedPort = gone.port();
    }
    TcpTransport t;
    IoResult r = t.connect("127.0.0.1", closedPort);
    // A refusal may be reported by connect() itself or only once the attempt is checked; both are
    // accepted.
    if (!r.failed()) r = retryUntil([&] { return t.checkConnected(); }, IoStatus::Error);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.error.empty());
    std::string into;
    EXPECT_TRUE(t.receive(4, into).failed());

    TcpTransport named;
    // A host name is turned down in connect() and leaves no socket open.
    IoResult n = named.connect("localhost", 80);
    EXPECT_TRUE(n.failed());
    EXPECT_FALSE(named.isOpen());
}

TEST(TcpTransport, SendWhileConnectingWouldBlockOrGoesOut) {
    LoopbackPeer peer;
    TcpTransport t;
    IoResult c = t.connect("127.0.0.1", peer.port());
    ASSERT_FALSE(c.failed());
    IoResult s = t.send("hi");
    EXPECT_FALSE(s.failed());
    ASSERT_TRUE(peer.accept());
    // Counts what the first send took, so that only the remainder is sent again and the peer sees
    // "hi" once.
    std::size_t sent = s.ok() ? 2 : s.bytes;
    if (sent < 2) {
        IoResult again = retryUntil([&] { return t.send(std::string_view("hi").substr(sent)); }, IoStatus::Ok);
        EXPECT_TRUE(again.ok());
    }
    EXPECT_EQ(peer.readSome(), "hi");
    t.close();
    EXPECT_FALSE(t.isOpen());
    // After close() a send is an error and not a WouldBlock, so a caller does not retry for ever.
    EXPECT_TRUE(t.send("x").failed());
}

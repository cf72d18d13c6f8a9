/*
 * Tests the curl client against peers on loopback, then the scripted fake that stands in for it. A
 * request hands over a callback, and its answer is delivered when the test drives the client
 * through poll() or serviceUntil(), so most tests start requests, pump with pollUntil() and then
 * look at what the callbacks stored. LoopbackHttpServer plays ordinary routes and answers held
 * back until released, while RawPeer sends raw bytes for answers that mislead about their size.
 * The fake has to keep the same rules: one answer per request, delivered inside poll(), dropped
 * when the owner is gone, failed when the body is too long.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "LoopbackSocket.h"
#include "engine/core/Log.h"
#include "engine/platform/CurlHttpClient.h"
#include "tests/doubles/FakeHttpClient.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace std::chrono_literals;
using eng::HttpResponse;
using testsupport::LoopbackHttpServer;

namespace {

// A real peer must answer: poll as the main loop would, waiting on the network, bounded.
template <typename Done>
bool pollUntil(eng::HttpClient& client, Done done, std::chrono::milliseconds bound = 5000ms) {
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // bound. Otherwise each round waits up to 20 ms for the network and lets poll() run the
    // callbacks; false means that time ran out.
    auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        client.wait(20ms);
        client.poll();
    }
    return true;
}

// A loopback port that refuses: bound once by us, then closed.
int refusedPort() {
    // Bound but not listening, and closed at once: the system picked the number, and nothing of
    // ours accepts on it.
    auto s = bindLoopback(false);
    ::close(s.fd);
    return s.port;
}

// A hostile peer on loopback: answers every connection with `head`, then `body`, then (when
// endless) zeros for as long as the client reads. Serves until destroyed.
class RawPeer {
public:
    RawPeer(std::string head, std::string body, bool endless)
        : _head(std::move(head)), _body(std::move(body)), _endless(endless) {
        // The socket is already listening when the constructor returns, so a client may connect to
        // url() before the thread reaches accept().
        auto s = bindLoopback(true);
        _fd = s.fd;
        _port = s.port;
        // Started last, once the socket and port that serve() and url() use are set.
        _thread = std::thread([this] { serve(); });
    }
    ~RawPeer() {
        // The order matters: the flag goes first so that the loop does not start another round,
        // then the shutdown wakes a thread blocked in accept(), and only then can join() return.
        _stop = true;
        ::shutdown(_fd, SHUT_RDWR);
        ::close(_fd);
        _thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/x"; }
    // Bytes accepted by the kernel for sending, over all connections. Atomic, because the test
    // reads it while the peer thread is still adding.
    std::size_t sent() const { return _sent; }

private:
    // Connections are served one after another on the peer's thread, until accept() fails or the
    // stop flag is seen.
    void serve() {
        while (!_stop) {
            int c = ::accept(_fd, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            std::string request;
            // Reads to the blank line that ends the request headers, which may arrive in several
            // pieces. A client that hangs up early ends the loop as well.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // Sent up to 4096 times, which caps an endless answer at 4096 * 64 KiB = 256 MiB.
            const std::string zeros(64 * 1024, '\0');
            bool ok = put(c, _head) && put(c, _body);
            // Bounded, so a client that never stops reading cannot hold the test.
            for (int i = 0; ok && _endless && !_stop && i < 4096; ++i) ok = put(c, zeros);
            ::close(c);
        }
    }
    // send() may take only part of the bytes, so it is repeated from the offset reached.
    // MSG_NOSIGNAL turns a client that hung up into a false return, where SIGPIPE would end the
    // test process.
    bool put(int c, const std::string& bytes) {
        std::size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(c, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<std::size_t>(n);
            _sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    std::string _head, _body;
    bool _endless;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<std::size_t> _sent{0};
    std::thread _thread;
};

std::string gzipped(const std::string& plain) {
    z_stream z{};
    // 15 asks for the largest window, 32 KiB; adding 16 makes zlib write a gzip header and trailer
    // instead of its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the worst case for these settings, so a single deflate() call with
    // Z_FINISH has room to complete. The string is cut to the real size afterwards.
    std::string out(deflateBound(&z, plain.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Collects log lines for as long as it lives. The sink holds `this`, so the destructor has to take
// it out before `lines` goes away.
struct LogCapture {
    LogCapture() {
        eng::log::setSink([this](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { eng::log::setSink({}); }
    std::vector<std::string> lines;
};

}  // namespace

TEST(CurlHttpClient, StatusDecidesSuccessAndTheBodyArrivesWhole) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.running());
    // The length counts the leading NUL: four raw bytes and the five of " body" make 9.
    std::string binary("\x00\x01\xfe\xff body", 9);
    server.serve("/ok", 200, binary);
    server.serve("/partial", 206, "part");
    server.serve("/multi", 207, "multi");
    server.serve("/notmodified", 304, "");
    eng::CurlHttpClient client;

    // An answer with any status is completed, but only 200 and 206 succeed here: 207 does not,
    // although it is a 2xx. /missing has no route, hence the 404.
    struct Case {
        const char* path;
        long status;
        bool success;
    } cases[] = {
        {"/ok", 200, true},           {"/partial", 206, true},  {"/multi", 207, false},
        {"/notmodified", 304, false}, {"/missing", 404, false},
    };
    std::map<std::string, std::vector<HttpResponse>> got;
    for (const auto& c : cases) {
        // The path is copied into the callback, which runs later, inside pollUntil().
        client.get(server.url(c.path), [&got, p = std::string(c.path)](const HttpResponse& r) { got[p].push_back(r); });
    }
    ASSERT_TRUE(pollUntil(client, [&] { return client.pending() == 0; }));
    for (const auto& c : cases) {
        ASSERT_EQ(got[c.path].size(), 1u) << c.path;  // exactly one callback
        const HttpResponse& r = got[c.path].front();
        EXPECT_TRUE(r.completed) << c.path;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.succeeded(), c.success) << c.path;
    }
    EXPECT_EQ(got["/ok"].front().body, binary);
}

TEST(CurlHttpClient, ARefusedPortIsATransportFailure) {
    eng::CurlHttpClient client;
    int calls = 0;
    HttpResponse seen;
    client.get("http://127.0.0.1:" + std::to_string(refusedPort()) + "/x", [&](const HttpResponse& r) {
        ++calls;
        seen = r;
    });
    ASSERT_TRUE(pollUntil(client, [&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    // No HTTP answer came at all, unlike a 404, which is completed without success. The reason is
    // in `error`.
    EXPECT_FALSE(seen.completed);
    EXPECT_FALSE(seen.succeeded());
    EXPECT_FALSE(seen.error.empty());
}

TEST(CurlHttpClient, AHungServerMeetsTheTotalTimeOut) {
    LoopbackHttpServer server;
    server.hang("/hang");
    eng::CurlHttpClient client({1000ms, 300ms});
    int calls = 0;
    HttpResponse seen;
    auto started = std::chrono::steady_clock::now();
    client.get(server.url("/hang"), [&](const HttpResponse& r) {
        ++calls;
        seen = r;
    });
    ASSERT_TRUE(pollUntil(
        client, [&] { return calls > 0; }, 3000ms));
    // Well above both limits given to the client, to allow for a slow machine, yet below the 3000
    // ms after which pollUntil() gives up.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seen.completed);
}

TEST(CurlHttpClient, CallbacksFollowCompletionOrderAndOnlyInsidePoll) {
    LoopbackHttpServer server;
    // /slow is asked first but held by the server, so delivery in the order of the requests would
    // fail the test.
    server.hang("/slow", {200, "slow"});
    server.serve("/fast", 200, "fast");
    eng::CurlHttpClient client;
    std::vector<std::string> order;
    client.get(server.url("/slow"), [&](const HttpResponse& r) { order.push_back(r.body); });
    client.get(server.url("/fast"), [&](const HttpResponse& r) { order.push_back(r.body); });
    ASSERT_TRUE(pollUntil(client, [&] { return order.size() == 1; }));
    EXPECT_EQ(order, std::vector<std::string>{"fast"});
    // The request must have reached the server before it is released.
    ASSERT_TRUE(pollUntil(client, [&] { return server.waiting("/slow") == 1; }));
    server.release("/slow");
    ASSERT_TRUE(pollUntil(client, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST(CurlHttpClient, BetweenFramesEachAnswerIsDeliveredAtOnceSoAChainGoesOnWithinOneIdleTime) {
    LoopbackHttpServer server;
    for (int i = 0; i < 5; ++i) server.serve("/f" + std::to_string(i), 200, "body " + std::to_string(i));
    eng::CurlHttpClient client;
    std::vector<std::string> got;
    // A std::function, so that the lambda can call itself by name. It is captured by reference and
    // has to outlive the last callback; `i` is copied, as the call that set it has returned by
    // then.
    std::function<void(int)> fetch = [&](int i) {
        client.get(server.url("/f" + std::to_string(i)), [&, i](const HttpResponse& r) {
            got.push_back(r.body);
            if (i + 1 < 5) fetch(i + 1);  // the next request starts from the callback
        });
    };
    fetch(0);
    // One idle time, as the loop gives it between two frames: no poll() from outside.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + 500ms;
    client.serviceUntil(deadline);
    // The call uses up its whole time, even when the chain is finished earlier.
    EXPECT_GE(std::chrono::steady_clock::now(), deadline);
    EXPECT_EQ(got, (std::vector<std::string>{"body 0", "body 1", "body 2", "body 3", "body 4"}));
    EXPECT_EQ(client.pending(), 0u);
}

TEST(CurlHttpClient, AnswersOfOwnersThatAreGoneAreDropped) {
    LoopbackHttpServer server;
    server.hang("/late", {200, "late"});
    eng::CurlHttpClient client;
    int ownedCalls = 0;
    int freeCalls = 0;
    // Two kinds of owner: a token's handle, and a plain shared pointer passed as it is. The client
    // must not keep either alive, or the resets below would not count as the owner being gone.
    auto owner = std::make_shared<eng::HttpOwnerToken>();
    auto window = std::make_shared<int>(0);
    client.get(
        server.url("/late"), [&](const HttpResponse&) { ++ownedCalls; }, owner->handle());
    client.get(
        server.url("/late"), [&](const HttpResponse&) { ++ownedCalls; }, window);
    client.get(server.url("/late"), [&](const HttpResponse&) { ++freeCalls; });
    // All three requests are at the server before the owners go, so the answers arrive for owners
    // lost in mid-flight.
    ASSERT_TRUE(pollUntil(client, [&] { return server.waiting("/late") == 3; }));
    owner.reset();
    window.reset();
    server.release("/late");
    // Dropped answers still leave the pending count; otherwise this would run into the time bound.
    ASSERT_TRUE(pollUntil(client, [&] { return client.pending() == 0; }));
    EXPECT_EQ(ownedCalls, 0);
    EXPECT_EQ(freeCalls, 1);
}

TEST(CurlHttpClient, PostSendsTheFormAndTheLogHasNoQuery) {
    LoopbackHttpServer server;
    server.serve("/verify", 200, R"({"success":true})");
    eng::CurlHttpClient client;
    LogCapture logs;
    bool done = false;
    client.post(server.url("/verify?token=secret-token"), "orderId=7&verifyData=receipt&isOnline=false",
                [&](const HttpResponse& r) { done = r.succeeded(); });
    ASSERT_TRUE(pollUntil(client, [&] { return done; }));
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "orderId=7&verifyData=receipt&isOnline=false");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].query, "token=secret-token");
    // Without any line the loop below would pass having checked nothing.
    ASSERT_FALSE(logs.lines.empty());
    for (const auto& line : logs.lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST(CurlHttpClient, CancelledAndNonWebAddressesNeverSucceed) {
    LoopbackHttpServer server;
    server.serve("/ok", 200, "ok");
    eng::CurlHttpClient client;
    int cancelled = 0;
    HttpResponse fileAnswer;
    int fileCalls = 0;
    auto id = client.get(server.url("/ok"), [&](const HttpResponse&) { ++cancelled; });
    // Cancelled before the first poll, so even an answer that is ready must not reach the
    // callback.
    client.cancel(id);
    // A scheme other than the web's is refused through the usual path: one callback, not
    // completed.
    client.get("file:///etc/passwd", [&](const HttpResponse& r) {
        ++fileCalls;
        fileAnswer = r;
    });
    ASSERT_TRUE(pollUntil(client, [&] { return client.pending() == 0; }));
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(fileCalls, 1);
    EXPECT_FALSE(fileAnswer.completed);
}

// Every request has a byte limit on its decoded body; past it the request fails, the bytes
// read so far are dropped and nothing more is read.
TEST(CurlHttpClient, BodiesPastTheirLimitEndAsFailedRequests) {
    const std::size_t limit = 64 * 1024;
    const eng::HttpOptions upToLimit{limit};
    LoopbackHttpServer server;
    // The limit is inclusive: 65536 bytes pass and 65537 fail.
    server.serve("/exact", 200, std::string(limit, 'a'));
    server.serve("/over", 200, std::string(limit + 1, 'a'));
    // 16 MiB of zeros in about 16 KB on the wire, and a length of 10^12 announced.
    RawPeer bomb("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n",
                 gzipped(std::string(16u << 20, '\0')), false);
    // Announces far more than it could deliver and keeps sending, so the client has to hang up by
    // itself.
    RawPeer liar("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n", "", true);

    eng::CurlHttpClient client;
    LogCapture logs;
    std::map<std::string, HttpResponse> got;
    int calls = 0;
    // The empty braces pass no owner. `name` is copied because the callback runs after ask() has
    // returned.
    auto ask = [&](const std::string& name, const std::string& url) {
        client.get(
            url,
            [&, name](const HttpResponse& r) {
                ++calls;
                got[name] = r;
            },
            {}, upToLimit);
    };
    ask("exact", server.url("/exact"));
    ask("over", server.url("/over"));
    ask("bomb", bomb.url());
    ask("liar", liar.url());
    ASSERT_TRUE(pollUntil(client, [&] { return client.pending() == 0; }));
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(got["exact"].succeeded());
    EXPECT_EQ(got["exact"].body.size(), limit);
    // Past the limit nothing of the body is handed over, not even the part that fitted, and the
    // error names the limit.
    for (const char* name : {"over", "bomb", "liar"}) {
        EXPECT_FALSE(got[name].completed) << name;
        EXPECT_TRUE(got[name].body.empty()) << name;
        EXPECT_EQ(got[name].error, eng::bodyLimitError(limit)) << name;
    }
    // The peer would stop by itself at 256 MiB; staying under 64 MiB shows that the client cut the
    // connection long before.
    EXPECT_LT(liar.sent(), std::size_t{64} << 20);  // the transfer ended, not the peer
    bool logged = false;
    for (const auto& line : logs.lines)
        logged |= line.find("HTTP failed") != std::string::npos &&
                  line.find(eng::bodyLimitError(limit)) != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(FakeHttpClient, ScriptedRepliesFailuresAndOrder) {
    eng::FakeHttpClient fake;
    // The trailing * matches any ending, so this reply answers config.json?t=1 below without a
    // call to reply().
    fake.script("http://host/conf*", {true, 200, "{}", ""});
    std::vector<std::string> order;
    auto a = fake.get("http://host/a?x=1",
                      [&](const HttpResponse& r) { order.push_back("a" + std::to_string(r.status)); });
    auto b = fake.get("http://host/b", [&](const HttpResponse& r) { order.push_back(r.completed ? "b" : "b-failed"); });
    fake.get("http://host/config.json?t=1", [&](const HttpResponse& r) { order.push_back("conf" + r.body); });
    auto token = std::make_shared<eng::HttpOwnerToken>();
    auto c = fake.get(
        "http://host/c", [&](const HttpResponse&) { order.push_back("c"); }, token->handle());
    EXPECT_EQ(fake.requests()[0].url, "http://host/a?x=1");
    EXPECT_EQ(fake.oldestPending(), a);

    fake.poll();
    EXPECT_EQ(order, std::vector<std::string>{"conf{}"});  // scripted: done at once, seen at poll
    // `b` is answered before `a`, though it was asked later; the order expected below follows the
    // answers.
    EXPECT_TRUE(fake.failTransport(b));
    EXPECT_TRUE(fake.reply(a, 404));
    EXPECT_FALSE(fake.reply(a, 200));  // one answer per request
    // The owner goes before its answer is given, so "c" must be missing from the order.
    token.reset();
    fake.reply(c, 200);
    EXPECT_EQ(order.size(), 1u);  // nothing before poll
    fake.poll();
    EXPECT_EQ(order, (std::vector<std::string>{"conf{}", "b-failed", "a404"}));
    EXPECT_EQ(fake.pending(), 0u);

    // A body past the request's limit arrives as the real client delivers it: failed.
    HttpResponse big;
    auto d = fake.get(
        "http://host/d", [&](const HttpResponse& r) { big = r; }, {}, eng::HttpOptions{3});
    EXPECT_EQ(fake.last()->maxBodyBytes, 3u);
    // Four bytes against a limit of three: one too many, so the 200 is turned into a failure.
    fake.reply(d, 200, "four");
    fake.poll();
    EXPECT_FALSE(big.completed);
    EXPECT_EQ(big.error, eng::bodyLimitError(3));
}

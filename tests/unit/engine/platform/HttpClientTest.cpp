#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>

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
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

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
    std::string binary("\x00\x01\xfe\xff body", 9);
    server.serve("/ok", 200, binary);
    server.serve("/partial", 206, "part");
    server.serve("/multi", 207, "multi");
    server.serve("/notmodified", 304, "");
    eng::CurlHttpClient client;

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
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seen.completed);
}

TEST(CurlHttpClient, CallbacksFollowCompletionOrderAndOnlyInsidePoll) {
    LoopbackHttpServer server;
    server.hang("/slow", {200, "slow"});
    server.serve("/fast", 200, "fast");
    eng::CurlHttpClient client;
    std::vector<std::string> order;
    client.get(server.url("/slow"), [&](const HttpResponse& r) { order.push_back(r.body); });
    client.get(server.url("/fast"), [&](const HttpResponse& r) { order.push_back(r.body); });
    ASSERT_TRUE(pollUntil(client, [&] { return order.size() == 1; }));
    EXPECT_EQ(order, std::vector<std::string>{"fast"});
    ASSERT_TRUE(pollUntil(client, [&] { return server.waiting("/slow") == 1; }));
    server.release("/slow");
    ASSERT_TRUE(pollUntil(client, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST(CurlHttpClient, AnswersOfOwnersThatAreGoneAreDropped) {
    LoopbackHttpServer server;
    server.hang("/late", {200, "late"});
    eng::CurlHttpClient client;
    int ownedCalls = 0;
    int freeCalls = 0;
    auto owner = std::make_shared<eng::HttpOwnerToken>();
    auto window = std::make_shared<int>(0);
    client.get(
        server.url("/late"), [&](const HttpResponse&) { ++ownedCalls; }, owner->handle());
    client.get(
        server.url("/late"), [&](const HttpResponse&) { ++ownedCalls; }, window);
    client.get(server.url("/late"), [&](const HttpResponse&) { ++freeCalls; });
    ASSERT_TRUE(pollUntil(client, [&] { return server.waiting("/late") == 3; }));
    owner.reset();
    window.reset();
    server.release("/late");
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
    client.cancel(id);
    client.get("file:///etc/passwd", [&](const HttpResponse& r) {
        ++fileCalls;
        fileAnswer = r;
    });
    ASSERT_TRUE(pollUntil(client, [&] { return client.pending() == 0; }));
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(fileCalls, 1);
    EXPECT_FALSE(fileAnswer.completed);
}

TEST(FakeHttpClient, ScriptedRepliesFailuresAndOrder) {
    eng::FakeHttpClient fake;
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
    EXPECT_TRUE(fake.failTransport(b));
    EXPECT_TRUE(fake.reply(a, 404));
    EXPECT_FALSE(fake.reply(a, 200));  // one answer per request
    token.reset();
    fake.reply(c, 200);
    EXPECT_EQ(order.size(), 1u);  // nothing before poll
    fake.poll();
    EXPECT_EQ(order, (std::vector<std::string>{"conf{}", "b-failed", "a404"}));
    EXPECT_EQ(fake.pending(), 0u);
}

// The client's PbSocket against the stand-in hall TCP server on loopback: greeting, heartbeat,
// a pushed message reaching a "CUSTOM" listener, and every way the link can be lost.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "client/cmd/CMD.h"
#include "client/common/other/PbSocket.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/platform/ProtoCodec.h"
#include "tests/support/LocalHall.h"
#include "tests/unit/base/ScriptedConnection.h"

namespace {

using Clock = std::chrono::steady_clock;
using CMD::SOCKET::CONNECTION_FAIL;
using CMD::SOCKET::CONNECTION_LOST;
using CMD::SOCKET::CONNECTION_SUC;

class PbSocketLocalHallTest : public ::testing::Test {
protected:
    struct Setup {
        Setup() {
            eng::Director::resetForTests();
            auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
            EXPECT_TRUE(st.ok) << st.error;
        }
    } setup;
    std::unique_ptr<testsupport::LocalHall> hall = std::make_unique<testsupport::LocalHall>(
        std::vector<std::string>{"--heartbeat-ms", "1000", "--quiet"});
    EventLog log;
    std::shared_ptr<PbSocket> sock = std::make_shared<PbSocket>();

    void SetUp() override { ASSERT_TRUE(hall->started()) << hall->error(); }

    void step(double gameSeconds) { eng::Director::instance().stepManual(gameSeconds, 0.01); }
    // The server must answer over real loopback: game time runs `speed` times real time until
    // `done` holds or `gameSeconds` have passed, and never longer than a few real seconds.
    bool pump(double gameSeconds, const std::function<bool()>& done, double speed = 4) {
        const auto deadline = Clock::now() + std::chrono::seconds(4);
        double passed = 0;
        while (passed < gameSeconds && Clock::now() < deadline) {
            if (done && done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const double dt = std::min(0.001 * speed, gameSeconds - passed);
            step(dt);
            passed += dt;
        }
        return done && done();
    }
    bool waitFor(const Command& cmd, int count = 1) {
        return pump(
            4, [&] { return log.count(cmd) >= count; }, 1);
    }
    bool control(const std::string& request, const std::string& body = {}) {
        return hall->control(request, body)["ok"] == true;
    }
    void connect() {
        sock->init("127.0.0.1", hall->tcpPort, 0, 0);
        ASSERT_TRUE(waitFor(CONNECTION_SUC)) << "no greeting";
        EXPECT_EQ(log.events.back().value, (eng::Value{{"id", 0}, {"type", 0}}));
        EXPECT_DOUBLE_EQ(sock->heartPeriod(), 1.0);
    }
};

TEST_F(PbSocketLocalHallTest, GreetingHeartbeatAndAPushedMessage) {
    connect();
    // Eight seconds of game time at a one-second period: answered heartbeats keep the link.
    pump(8, nullptr);
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
    EXPECT_FALSE(sock->isIdle());

    // A push in 3-byte pieces reaches a listener whole, by its numeric id and raw body.
    ASSERT_TRUE(control("tcp?fault=pieces"));
    const eng::Value marquee = {{"msg", "本地跑马灯"}, {"count", 2}};
    ASSERT_TRUE(control("tcp/push?message=ResNotifyBroadPlatMarquee", marquee.dump()));
    ASSERT_TRUE(waitFor(CMD::GATE_SERVER::RES_NOTIFY_BROAD_PLAT_MARQUEE));
    const auto pushed = log.events.back();
    EXPECT_TRUE(pushed.cmd.isId());
    ASSERT_TRUE(pushed.isBytes);
    auto decoded = eng::ProtoCodec::instance().decode("ProtoNet.ResNotifyBroadPlatMarquee", pushed.bytes);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.value, marquee);
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
}

TEST_F(PbSocketLocalHallTest, UnansweredHeartbeatsAreOneLoss) {
    connect();
    ASSERT_TRUE(control("tcp?fault=noheartbeat"));
    // No answers are coming, so game time may run ahead: lost once past period + 5 s.
    step(5.8);
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
    step(0.4);
    ASSERT_EQ(log.count(CONNECTION_LOST), 1);
    EXPECT_EQ(log.events.back().value, (eng::Value{{"id", 0}, {"type", 0}}));
    EXPECT_TRUE(sock->isIdle());
    step(10);
    EXPECT_EQ(log.count(CONNECTION_LOST), 1);
}

// The server closes the link, or breaks the stream with a hostile length: the loss is
// reported once with its error, the socket goes idle, and nothing else follows.
TEST_F(PbSocketLocalHallTest, ServerSideBreaksAreOneLossWithTheError) {
    for (const char* fault : {"close", "hostile", "huge"}) {
        SCOPED_TRACE(fault);
        log.events.clear();
        connect();
        ASSERT_TRUE(control(std::string("tcp?fault=") + fault));
        ASSERT_TRUE(waitFor(CONNECTION_LOST));
        EXPECT_TRUE(log.events.back().value["error"].is_string());
        EXPECT_TRUE(sock->isIdle());
        step(10);
        EXPECT_EQ(log.count(CONNECTION_LOST), 1);
        EXPECT_EQ(log.count(CONNECTION_FAIL), 0);
    }
}

TEST_F(PbSocketLocalHallTest, KickOutAndASilentServer) {
    connect();
    ASSERT_TRUE(control("tcp?fault=kick"));
    ASSERT_TRUE(waitFor(CMD::COMMON::RES_NOTIFY_BE_KICK_OUT));
    EXPECT_TRUE(sock->isIdle());

    // Accepted but never greeted: CONNECTION_FAIL 5 s after the connect call.
    ASSERT_TRUE(control("tcp?fault=silent"));
    sock->init("127.0.0.1", hall->tcpPort, 0, 0);
    pump(0.5, nullptr, 1);
    step(4.4);
    EXPECT_EQ(log.count(CONNECTION_FAIL), 0);
    step(0.2);
    EXPECT_EQ(log.count(CONNECTION_FAIL), 1);
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
    EXPECT_TRUE(sock->isIdle());
}

TEST_F(PbSocketLocalHallTest, RefusedConnectionIsALoss) {
    // A loopback port that is bound but not listening refuses every connection.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    sock->init("127.0.0.1", ntohs(addr.sin_port), 8852, 2);
    const bool lost = waitFor(CONNECTION_LOST);
    ::close(fd);
    ASSERT_TRUE(lost);
    EXPECT_EQ(log.events.back().value["id"], 8852);
    EXPECT_TRUE(log.events.back().value["error"].is_string());
    EXPECT_TRUE(sock->isIdle());
    step(10);
    EXPECT_EQ(log.events.size(), 1u);
}

}  // namespace

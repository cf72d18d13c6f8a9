#include "client/common/other/PbSocket.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/cmd/CMD.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/ManualClock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProtoCodec.h"
#include "tests/unit/base/ScriptedConnection.h"

namespace {

using CMD::COMMON::REQ_HEART_BEAT;
using CMD::COMMON::RES_CONNECT_CREATE;
using CMD::COMMON::RES_HEART_BEAT;
using CMD::COMMON::RES_NOTIFY_BE_KICK_OUT;
using CMD::SOCKET::CONNECTION_FAIL;
using CMD::SOCKET::CONNECTION_LOST;
using CMD::SOCKET::CONNECTION_SUC;

std::string greeting(const eng::Value& record) {
    auto r = eng::ProtoCodec::instance().encode("ProtoNet.ResConnectCreat", record);
    EXPECT_TRUE(r.ok) << r.error;
    return socketframe::encode(RES_CONNECT_CREATE, r.bytes);
}

// The ids of the whole frames in a sent stream.
std::vector<std::uint32_t> frameIds(const std::string& stream) {
    std::vector<std::uint32_t> ids;
    std::size_t at = 0;
    while (stream.size() - at >= 8) {
        const auto total = socketframe::getU32(std::string_view(stream).substr(at + 4, 4));
        if (total < 8 || stream.size() - at < total) break;
        ids.push_back(socketframe::getU32(std::string_view(stream).substr(at, 4)));
        at += total;
    }
    return ids;
}

class PbSocketTest : public ::testing::Test {
protected:
    struct Setup {
        Setup() {
            eng::Director::resetForTests();
            eng::Platform::setTarget(eng::TargetPlatform::Android);
            auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
            EXPECT_TRUE(st.ok) << st.error;
        }
        ~Setup() { eng::Platform::setTarget(eng::TargetPlatform::Desktop); }
    } setup;
    ScriptedTransportScope transport;
    EventLog log;
    std::shared_ptr<PbSocket> sock = std::make_shared<PbSocket>();

    ScriptedPipe& pipe() { return *transport.pipe; }
    void step(double seconds) { eng::Director::instance().stepManual(seconds, 0.01); }
    int heartbeats() const {
        int n = 0;
        for (auto id : frameIds(transport.pipe->sent)) n += id == REQ_HEART_BEAT ? 1 : 0;
        return n;
    }
    void connectAndGreet(int heartbeatMs = 10000) {
        sock->init("10.1.2.3", 7001, 8852, 2);
        step(0.1);
        pipe().inbox += greeting({{"heartbeartTime", heartbeatMs}});
        step(0.02);
        ASSERT_EQ(log.count(CONNECTION_SUC), 1);
    }
};

TEST_F(PbSocketTest, ConnectsWithTheKeptIds) {
    connectAndGreet();
    EXPECT_EQ(pipe().ip, "10.1.2.3");
    EXPECT_EQ(pipe().port, 7001);
    EXPECT_EQ(log.events.back().value, (eng::Value{{"id", 8852}, {"type", 2}}));
    EXPECT_FALSE(sock->isConnecting());
    EXPECT_DOUBLE_EQ(sock->heartPeriod(), 10.0);
}

// No greeting within 5 s of the connect call, whatever the tick start (the desktop build's
// timer starts 0.2 s late): one CONNECTION_FAIL, then idle.
TEST_F(PbSocketTest, NoGreetingWithinFiveSecondsFails) {
    for (auto platform : {eng::TargetPlatform::Android, eng::TargetPlatform::Desktop}) {
        SCOPED_TRACE(eng::Platform::name(platform));
        eng::Platform::setTarget(platform);
        log.events.clear();
        sock->init("10.1.2.3", 7001, 0, 0);
        step(4.97);
        EXPECT_EQ(log.events.size(), 0u);
        EXPECT_TRUE(sock->isConnecting());
        step(0.06);
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].cmd, CONNECTION_FAIL);
        EXPECT_EQ(log.events[0].value, (eng::Value{{"id", 0}, {"type", 0}}));
        EXPECT_TRUE(sock->isIdle());
        step(30);
        EXPECT_EQ(log.events.size(), 1u);
    }
}

TEST_F(PbSocketTest, HeartbeatEveryPeriodAndLossAfterPeriodPlusFive) {
    connectAndGreet(10000);
    step(9.9);
    EXPECT_EQ(heartbeats(), 0);
    step(0.2);
    EXPECT_EQ(heartbeats(), 1);
    // Other traffic does not count as a heartbeat reply.
    pipe().inbox += socketframe::encode(777, "x");
    step(4.6);  // 14.8 s since the greeting
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
    step(0.3);  // past 15 s
    ASSERT_EQ(log.count(CONNECTION_LOST), 1);
    EXPECT_EQ(log.events.back().value, (eng::Value{{"id", 8852}, {"type", 2}}));  // no error text
    EXPECT_TRUE(sock->isIdle());
    step(60);
    EXPECT_EQ(log.count(CONNECTION_LOST), 1);
    EXPECT_EQ(heartbeats(), 1);
}

TEST_F(PbSocketTest, RepliesKeepTheConnection) {
    connectAndGreet(2000);
    for (int i = 0; i < 30; ++i) {
        step(1.0);
        pipe().inbox += socketframe::encode(RES_HEART_BEAT, "");
    }
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
    EXPECT_GE(heartbeats(), 14);
    EXPECT_LE(heartbeats(), 15);
    // Replies stop: lost once more than 7 s after the last one.
    step(6.8);
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
    step(0.4);
    EXPECT_EQ(log.count(CONNECTION_LOST), 1);
}

// The announced period is held to 1 s ... 120 s, and the clamp is logged.
TEST_F(PbSocketTest, HeartbeatPeriodIsHeldToItsRange) {
    struct Case {
        int heartbeatMs;
        double period;
        bool logged;
    };
    for (const Case& c : {Case{1, 1.0, true}, Case{2073600000, 120.0, true}, Case{30000, 30.0, false}}) {
        SCOPED_TRACE(c.heartbeatMs);
        std::vector<std::string> lines;
        eng::log::setSink([&](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
        log.events.clear();
        pipe().sent.clear();
        connectAndGreet(c.heartbeatMs);
        eng::log::setSink({});
        EXPECT_DOUBLE_EQ(sock->heartPeriod(), c.period);
        const bool clampLogged = std::any_of(
            lines.begin(), lines.end(), [](const std::string& l) { return l.find("held to") != std::string::npos; });
        EXPECT_EQ(clampLogged, c.logged);
        step(c.period - 0.05);
        EXPECT_EQ(heartbeats(), 0);
        step(0.1);
        EXPECT_EQ(heartbeats(), 1);
        // Without replies the loss comes once past the held period + 5 s.
        step(4.8);
        EXPECT_EQ(log.count(CONNECTION_LOST), 0);
        step(0.2);
        EXPECT_EQ(log.count(CONNECTION_LOST), 1);
    }
}

// A tick held up by a long drain (each frame takes 2.5 s to handle) ends with a heartbeat
// reply: the next tick counts from that reply, not from the start of the long tick.
TEST_F(PbSocketTest, ALongTickDoesNotCountAsSilenceBeforeTheReplyItRead) {
    connectAndGreet(2000);
    auto slow = eng::Director::instance().getEventDispatcher().addCustomEventListener(
        std::string(CMD::CUSTOM), [](eng::EventCustom* e) {
            auto* evt = Utils::utils::customEvtOf(e);
            if (evt && evt->_cmd == 777u) eng::Director::instance().getManualClock()->advance(2.5);
        });
    step(1.0);
    for (int i = 0; i < 3; ++i) pipe().inbox += socketframe::encode(777, "slow");
    pipe().inbox += socketframe::encode(RES_HEART_BEAT, "");
    step(0.02);  // 7.5 s pass inside this tick
    step(0.1);
    EXPECT_EQ(log.count(777), 3);
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
    EXPECT_FALSE(sock->isIdle());
    eng::Director::instance().getEventDispatcher().removeEventListener(slow);
    // The rule itself still holds from that reply on.
    step(6.8);
    EXPECT_EQ(log.count(CONNECTION_LOST), 0);
    step(0.3);
    EXPECT_EQ(log.count(CONNECTION_LOST), 1);
}

// A greeting without a usable period must not heartbeat every tick: the attempt fails.
TEST_F(PbSocketTest, GreetingWithoutUsablePeriodFailsTheConnection) {
    const std::vector<std::pair<const char*, std::string>> greetings = {
        {"missing", greeting(eng::Value::object())},
        {"zero", greeting({{"heartbeartTime", 0}})},
        {"negative", greeting({{"heartbeartTime", -5}})},
        {"undecodable", socketframe::encode(RES_CONNECT_CREATE, "\x08")},  // truncated varint
    };
    for (const auto& [name, frame] : greetings) {
        SCOPED_TRACE(name);
        log.events.clear();
        pipe().sent.clear();
        sock->init("10.1.2.3", 7001, 0, 0);
        step(0.1);
        pipe().inbox = frame;
        step(0.05);
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].cmd, CONNECTION_FAIL);
        EXPECT_TRUE(sock->isIdle());
        step(10);
        EXPECT_EQ(log.events.size(), 1u);
        EXPECT_EQ(heartbeats(), 0);
    }
}

// The kick-out ends the socket inside its own drain: the frame behind it is never dispatched.
TEST_F(PbSocketTest, KickOutInsideTheDrain) {
    connectAndGreet();
    pipe().inbox += socketframe::encode(RES_NOTIFY_BE_KICK_OUT, "bye") + socketframe::encode(555, "after");
    step(0.02);
    ASSERT_EQ(log.count(RES_NOTIFY_BE_KICK_OUT), 1);
    EXPECT_TRUE(log.events.back().isBytes);
    EXPECT_EQ(log.events.back().bytes, "bye");
    EXPECT_EQ(log.count(555), 0);
    EXPECT_TRUE(sock->isIdle());
    step(30);
    EXPECT_EQ(log.events.size(), 2u);  // the greeting's SUC and the kick-out, nothing more
}

TEST_F(PbSocketTest, OwnerDroppingTheSocketInsideADispatchIsSafe) {
    connectAndGreet();
    std::weak_ptr<PbSocket> weak = sock;
    auto listener = eng::Director::instance().getEventDispatcher().addCustomEventListener(
        std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
            auto* evt = Utils::utils::customEvtOf(e);
            if (evt && evt->_cmd == 555u) sock.reset();
        });
    pipe().inbox += socketframe::encode(555, "a") + socketframe::encode(556, "b");
    step(0.02);
    EXPECT_TRUE(weak.expired());  // gone once its tick ended
    EXPECT_TRUE(pipe().closed);
    const auto seen = log.events.size();
    step(1);
    EXPECT_EQ(log.events.size(), seen);
    eng::Director::instance().getEventDispatcher().removeEventListener(listener);
}

TEST_F(PbSocketTest, UnclaimedMessageArrivesWithItsIdAndRawBody) {
    connectAndGreet();
    const std::string body(
        "\x0a\x03"
        "abc\x00",
        6);
    pipe().inbox += socketframe::encode(CMD::GATE_SERVER::RES_GATE_LOGIN, body);
    step(0.02);
    ASSERT_EQ(log.count(CMD::GATE_SERVER::RES_GATE_LOGIN), 1);
    EXPECT_TRUE(log.events.back().cmd.isId());
    EXPECT_EQ(log.events.back().bytes, body);
}

// A socket error reports the loss once, with its text, and leaves the socket idle: no later
// time-out or heartbeat loss for the same break.
TEST_F(PbSocketTest, SocketErrorReportsOnceAndGoesIdle) {
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "connecting");
        log.events.clear();
        if (connected) connectAndGreet();
        else sock->init("10.1.2.3", 7001, 8852, 2);
        log.events.clear();
        pipe().recvError = "Connection reset by peer";
        step(0.05);
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].cmd, CONNECTION_LOST);
        EXPECT_EQ(log.events[0].value, (eng::Value{{"error", "Connection reset by peer"}, {"id", 8852}, {"type", 2}}));
        EXPECT_TRUE(sock->isIdle());
        step(30);
        EXPECT_EQ(log.events.size(), 1u);
    }
}

// A listener may start the next attempt at once; the break must not end the new connection.
TEST_F(PbSocketTest, ReconnectFromInsideTheLossEvent) {
    connectAndGreet();
    auto listener = eng::Director::instance().getEventDispatcher().addCustomEventListener(
        std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
            auto* evt = Utils::utils::customEvtOf(e);
            if (evt && evt->_cmd == CONNECTION_LOST) sock->init("10.1.2.4", 7002, 8852, 2);
        });
    pipe().sendError = "Broken pipe";
    step(10.1);  // the first heartbeat hits the broken pipe
    eng::Director::instance().getEventDispatcher().removeEventListener(listener);
    EXPECT_EQ(log.count(CONNECTION_LOST), 1);
    EXPECT_EQ(pipe().connects, 2);
    EXPECT_TRUE(sock->isConnecting());
    pipe().inbox += greeting({{"heartbeartTime", 10000}});
    step(0.05);
    EXPECT_EQ(log.count(CONNECTION_SUC), 2);
}

TEST_F(PbSocketTest, InitAgainEndsTheOldConnectionSilently) {
    connectAndGreet();
    sock->init("10.1.2.4", 7002, 8852, 2);
    EXPECT_EQ(pipe().connects, 2);
    EXPECT_TRUE(pipe().closed == false);
    EXPECT_EQ(log.events.size(), 1u);
    sock->distory();
    EXPECT_TRUE(sock->isIdle());
    step(10);
    EXPECT_EQ(log.events.size(), 1u);

    // On the desktop build the timer starts 0.2 s late; ending the socket before that
    // cancels the start, so no time-out ever comes.
    eng::Platform::setTarget(eng::TargetPlatform::Desktop);
    sock->init("10.1.2.3", 7001, 0, 0);
    step(0.1);
    sock->distory();
    step(10);
    EXPECT_EQ(log.events.size(), 1u);
}

// A socket that is one plain object for the run (not shared) works the same way.
TEST_F(PbSocketTest, PlainObjectSocket) {
    {
        PbSocket plain;
        plain.init("10.1.2.3", 7001, 0, 0);
        step(0.1);
        pipe().inbox += greeting({{"heartbeartTime", 1000}});
        step(0.05);
        EXPECT_EQ(log.count(CONNECTION_SUC), 1);
        step(1.0);
        EXPECT_EQ(heartbeats(), 1);
        pipe().inbox += socketframe::encode(RES_NOTIFY_BE_KICK_OUT, "");
        step(0.05);
        EXPECT_EQ(log.count(RES_NOTIFY_BE_KICK_OUT), 1);
        EXPECT_TRUE(plain.isIdle());
        plain.init("10.1.2.3", 7001, 0, 0);
    }
    step(10);  // it went while connecting: its timer went with it
    EXPECT_EQ(log.count(CONNECTION_FAIL), 0);
}

}  // namespace

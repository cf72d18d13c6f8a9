/*
 * Exercises SocketBase framing, sending, draining and teardown over an in-memory pipe instead of a
 * network. A test places bytes in the pipe's inbox, limits what the pipe accepts or plants an
 * error, then runs a drain, which performs one pass of the socket. Frames that come out reach the
 * registered handlers, which record them in seen, while connection losses arrive as events in log.
 * Checks therefore compare three things: what was dispatched, what was sent and what was
 * published.
 */
#include "client/base/SocketBase.h"

#include <gtest/gtest.h>

#include "client/cmd/CMD.h"
#include "tests/unit/base/ScriptedConnection.h"

namespace {

// One handler call together with the drain it happened in, so a frame delivered too early or too
// late fails just like a wrong body.
struct Dispatched {
    std::uint32_t id;
    std::string body;
    int tick;
    bool operator==(const Dispatched&) const = default;
};

// Does its work in the constructor so that it can run as a member, ahead of the members declared
// after it.
struct DirectorReset {
    DirectorReset() { eng::Director::resetForTests(); }
};

class SocketBaseTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and this order matters: the director is reset before
    // log subscribes to it, and the scripted transport is installed before the socket is made.
    DirectorReset director;
    ScriptedTransportScope transport;
    EventLog log;
    std::shared_ptr<SocketBase> socket = std::make_shared<SocketBase>();
    std::vector<Dispatched> seen;
    int tick = 0;

    void SetUp() override {
        // The values 7 and 2 come back as id and type in the event for a lost connection.
        socket->connetServer("127.0.0.1", 9000, 7, 2);
        for (std::uint32_t id : {1u, 2u, 3u}) {
            socket->registerCallFun(id, [this](std::uint32_t got, const std::string& body) {
                seen.push_back({got, body, tick});
            });
        }
    }
    ScriptedPipe& pipe() { return *transport.pipe; }
    void drain() {
        // Counted before the pass, so the first drain is tick 1.
        ++tick;
        socket->whildDo();
    }
};

// Writes a header with any total length, including ones that encode would never produce from a
// real body.
std::string rawHeader(std::uint32_t id, std::uint32_t total) {
    std::string h;
    socketframe::putU32(h, id);
    socketframe::putU32(h, total);
    return h;
}

TEST(SocketFrame, EncodesBigEndianIdAndTotalLength) {
    const std::string f = socketframe::encode(0x01020304u, "ab");
    // The total counts the header too: 8 + 2 gives 0x0a. The size is passed explicitly because the
    // text contains zero bytes, and the literal is split because "ab" would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ(f, std::string("\x01\x02\x03\x04\x00\x00\x00\x0a"
                             "ab",
                             10));
    EXPECT_EQ(socketframe::encode(100001, "").size(), 8u);
    // A high first byte shows that bytes are read as unsigned, without sign extension.
    EXPECT_EQ(socketframe::getU32(std::string_view("\xff\x00\x00\x01", 4)), 0xff000001u);
}

// The same three frames cut at many points; each frame must be dispatched exactly once,
// whole, in the tick in which its last byte arrived.
TEST_F(SocketBaseTest, ReassemblesFramesWhateverTheSplitPoints) {
    const std::string bodyA = "hello";
    const std::string bodyC(300, 'c');
    const std::string stream = socketframe::encode(1, bodyA) + socketframe::encode(2, "") +
                               socketframe::encode(3, bodyC);
    // Offsets just past each frame: 8 + 5 is 13, the empty frame adds 8 for 21, and the last one
    // adds 308 for 329.
    const std::size_t endA = 13, endB = 21, endC = stream.size();

    const std::vector<std::vector<std::size_t>> splits = {
        {},  // everything in one read
        {1},
        {3},
        {4},
        {5},
        {7},
        {8},
        {9},                 // inside the first header and at the body start
        {13},                // exactly between frames
        {8, 100, 200, 250},  // header in one tick, the last body over several
        {2, 6, 12, 14, 20, 22, 30},
    };
    for (const auto& cuts : splits) {
        SCOPED_TRACE(::testing::PrintToString(cuts));
        seen.clear();
        tick = 0;
        // Connecting again starts each round afresh, while the handlers registered in SetUp stay
        // in force.
        socket->connetServer("127.0.0.1", 9000, 7, 2);
        std::size_t from = 0;
        std::vector<std::size_t> ends = cuts;
        ends.push_back(stream.size());
        // Finds the first part that reaches the end of a frame. With cuts 8, 100, 200, 250 the
        // parts end at 8, 100, 200, 250 and 329, so the first two frames belong to tick 2 and the
        // third to tick 5.
        auto tickOf = [&](std::size_t lastByte) {
            for (std::size_t i = 0; i < ends.size(); ++i)
                if (lastByte <= ends[i]) return static_cast<int>(i) + 1;
            return -1;
        };
        for (std::size_t end : ends) {
            pipe().inbox += stream.substr(from, end - from);
            from = end;
            drain();
        }
        const std::vector<Dispatched> want = {
            {1, bodyA, tickOf(endA)}, {2, "", tickOf(endB)}, {3, bodyC, tickOf(endC)}};
        EXPECT_EQ(seen, want);
    }
    // Byte by byte as well.
    seen.clear();
    for (char c : stream) {
        pipe().inbox += c;
        drain();
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].body, bodyC);
    // Incomplete frames are a normal state and must not be published as a loss.
    EXPECT_EQ(log.events.size(), 0u);
}

// A drain hands on at most its budget of frames or bytes; what is left goes out in order on
// the next ticks, and a frame that has fully arrived is never split across the budget.
TEST_F(SocketBaseTest, ADrainStopsAtItsBudgetAndTheNextGoesOn) {
    struct Case {
        const char* name;
        int frames;
        std::size_t bodySize;
        std::vector<std::size_t> perTick;  // frames dispatched by each drain
    };
    // Three bodies make 900 KiB and the drain goes on; the fourth brings it to 1200 KiB and ends
    // it.
    const std::size_t big = 300 * 1024;  // four of these cross the byte budget
    const std::vector<Case> cases = {
        {"many small frames", 600, 1, {256, 256, 88}},
        {"few big frames", 9, big, {4, 4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        tick = 0;
        const std::string body(c.bodySize, 'x');
        for (int i = 0; i < c.frames; ++i) pipe().inbox += socketframe::encode(1, body);
        std::vector<std::size_t> perTick;
        // Runs one drain more than the case lists, to show that an empty pipe dispatches nothing.
        for (std::size_t before = 0; perTick.size() < c.perTick.size() + 1; before = seen.size()) {
            drain();
            perTick.push_back(seen.size() - before);
        }
        EXPECT_EQ(perTick, [&] {
            auto want = c.perTick;
            want.push_back(0);
            return want;
        }());
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.frames));
        EXPECT_TRUE(pipe().inbox.empty());
    }
}

TEST_F(SocketBaseTest, UnclaimedIdGoesToTheFallbackWithItsId) {
    std::vector<std::pair<std::uint32_t, std::string>> fallback;
    ASSERT_TRUE(socket->registerCallFun(CMD::SOCKET::SOCKET_EXTENDS, [&](std::uint32_t id, const std::string& body) {
        fallback.emplace_back(id, body);
    }));
    // The body starts with a zero byte and needs its explicit length; it must reach the handler
    // byte for byte.
    pipe().inbox = socketframe::encode(555, std::string("\0x\xff", 3)) + socketframe::encode(1, "a");
    drain();
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0].first, 555u);
    EXPECT_EQ(fallback[0].second, std::string("\0x\xff", 3));
    // The frame with a claimed id goes to its own handler and not to the fallback as well.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SocketBaseTest, SecondHandlerForAnIdIsRefused) {
    EXPECT_FALSE(socket->registerCallFun(1u, [](std::uint32_t, const std::string&) {}));
    EXPECT_TRUE(socket->registerCallFun(CMD::SOCKET::SOCKET_EXTENDS, [](std::uint32_t, const std::string&) {}));
    // The fallback slot follows the same rule as a normal id: the first registration holds, the
    // second is refused.
    EXPECT_FALSE(socket->registerCallFun(CMD::SOCKET::SOCKET_EXTENDS, [](std::uint32_t, const std::string&) {}));
}

// The connection takes 5 bytes per drain: the rest stays at the head, goes out before frames
// queued later, and the connection stays open.
TEST_F(SocketBaseTest, PartialSendKeepsTheRestAtTheHead) {
    pipe().capacity = 5;
    socket->sendMsg(10, "first-body");
    drain();
    EXPECT_EQ(pipe().sent.size(), 5u);
    // The frame has 8 + 10 = 18 bytes, and 5 are gone.
    EXPECT_EQ(socket->queuedBytes(), 13u);
    socket->sendMsg(11, "second");
    // 13 bytes remain plus 14 for the second frame; at 5 per drain these 27 bytes need six drains,
    // so ten are ample.
    for (int i = 0; i < 10; ++i) drain();
    EXPECT_EQ(pipe().sent, socketframe::encode(10, "first-body") + socketframe::encode(11, "second"));
    EXPECT_EQ(socket->queuedBytes(), 0u);
    EXPECT_TRUE(socket->isConnected());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(SocketBaseTest, NothingTakenAtAllIsNotAnError) {
    // The pipe reports that it would block with zero bytes taken, so the frame has to stay queued
    // whole.
    pipe().capacity = 0;
    socket->sendMsg(10, "x");
    drain();
    drain();
    EXPECT_TRUE(socket->isConnected());
    pipe().capacity = std::string::npos;
    drain();
    EXPECT_EQ(pipe().sent, socketframe::encode(10, "x"));
}

// A broken length cannot be skipped: one loss, the connection closed, nothing dispatched.
TEST_F(SocketBaseTest, HostileFrameLengthsAreOneLossAndAClose) {
    // The first three are shorter than the 8-byte header that the length must include; the last
    // two exceed the cap, up to the largest 32-bit value.
    const std::vector<std::uint32_t> lengths = {0, 1, 7, socketframe::MAX_FRAME_LENGTH + 1, 0xFFFFFFFFu};
    for (std::uint32_t total : lengths) {
        SCOPED_TRACE(total);
        log.events.clear();
        seen.clear();
        // A fresh socket for each length, because the previous round left its socket closed.
        socket = std::make_shared<SocketBase>();
        socket->connetServer("127.0.0.1", 9000, 7, 2);
        socket->registerCallFun(1u, [this](std::uint32_t id, const std::string& b) { seen.push_back({id, b, 0}); });
        int errors = 0;
        socket->setErrorListener([&](const std::string&) { ++errors; });
        pipe().inbox = rawHeader(1, total) + std::string(64, 'z');
        drain();
        // The second pass shows that the loss is not reported again, although bytes may still be
        // waiting.
        drain();
        EXPECT_FALSE(socket->isConnected());
        EXPECT_TRUE(pipe().closed);
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(errors, 1);
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].cmd, CMD::SOCKET::CONNECTION_LOST);
        EXPECT_EQ(log.events[0].value["id"], 7);
        EXPECT_EQ(log.events[0].value["type"], 2);
        EXPECT_TRUE(log.events[0].value["error"].is_string());
        // The pipe is shared by all rounds, so leftovers would otherwise be read by the next
        // socket.
        pipe().inbox.clear();
    }
}

TEST_F(SocketBaseTest, LargestAcceptedLengthIsTheCap) {
    // Eight is the smallest valid length, a header with an empty body.
    EXPECT_TRUE(socketframe::lengthOk(8));
    EXPECT_TRUE(socketframe::lengthOk(socketframe::MAX_FRAME_LENGTH));
    EXPECT_FALSE(socketframe::lengthOk(socketframe::MAX_FRAME_LENGTH + 1));
}

TEST_F(SocketBaseTest, SendAndReceiveErrorsReportTheirTextOnceAndClose) {
    struct Case {
        const char* name;
        bool onSend;
    };
    for (Case c : {Case{"send", true}, Case{"recv", false}}) {
        SCOPED_TRACE(c.name);
        log.events.clear();
        socket = std::make_shared<SocketBase>();
        socket->connetServer("127.0.0.1", 9000, 0, 0);
        if (c.onSend) {
            pipe().sendError = "Broken pipe";
            // Something must be queued, or the planted send error would never be met.
            socket->sendMsg(10, "x");
        } else {
            pipe().recvError = "closed by peer";
        }
        drain();
        drain();
        EXPECT_FALSE(socket->isConnected());
        // A false result tells the owner that the socket is no longer running.
        EXPECT_FALSE(socket->whildDo());
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].cmd, CMD::SOCKET::CONNECTION_LOST);
        EXPECT_EQ(log.events[0].value,
                  (eng::Value{{"error", c.onSend ? "Broken pipe" : "closed by peer"}, {"id", 0}, {"type", 0}}));
    }
}

// A handler that closes the socket and drops the last owner, with more frames waiting:
// the drain stops at once, nothing else is dispatched, nothing is touched after.
TEST_F(SocketBaseTest, HandlerThatDestroysTheSocketEndsTheDrain) {
    socket->registerCallFun(CMD::SOCKET::SOCKET_EXTENDS, [this](std::uint32_t id, const std::string& b) {
        seen.push_back({id, b, tick});
        socket->close();
        socket.reset();
    });
    std::weak_ptr<SocketBase> weak = socket;
    pipe().inbox = socketframe::encode(1, "a") + socketframe::encode(99, "kick") + socketframe::encode(2, "b");
    // The handler drops the fixture's pointer in the middle of the pass; without this second owner
    // the socket would be destroyed while its own method is still running.
    auto held = socket;  // what the owner's tick holds during its drain
    held->whildDo();
    held.reset();
    // Nothing else, such as a stored callback, may keep the socket alive.
    EXPECT_TRUE(weak.expired());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].id, 99u);
    // Closing on purpose is not a loss, so no event is published.
    EXPECT_TRUE(log.events.empty());
}

TEST_F(SocketBaseTest, CloseDropsQueueAndHandlers) {
    socket->sendMsg(10, "x");
    socket->close();
    EXPECT_EQ(socket->queuedBytes(), 0u);
    EXPECT_FALSE(socket->whildDo());
    socket->connetServer("127.0.0.1", 9000, 7, 2);
    // SetUp had claimed id 1, so success here proves that close released the handler and that
    // connecting did not bring it back.
    EXPECT_TRUE(socket->registerCallFun(1u, [](std::uint32_t, const std::string&) {}));
}

}  // namespace

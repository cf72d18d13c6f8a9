// The socket's hot paths: frame encoding, reassembly and dispatch of arriving frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/base/SocketBase.h"
#include "client/cmd/CMD.h"

#ifdef HALL_BENCH_LOCALHALL
#include <chrono>
#include <thread>

#include "client/common/other/PbSocket.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/ProtoCodec.h"
#include "tests/support/LocalHall.h"
#endif

namespace {

// Serves a prepared stream in reads of at most `chunk` bytes, as a busy connection would.
struct StreamPipe {
    std::string data;
    // Read position in data. It must not pass the end, since receive() subtracts it from the size
    // without a check.
    std::size_t at = 0;
    std::size_t chunk = 1460;
    std::size_t readable = 0;  // bytes the current "tick" may still hand out
};

// A connection without a network: connecting succeeds at once, sent bytes are reported as accepted
// and dropped, and reads come from the shared pipe. The benchmark keeps the same pipe, so it can
// rewind the stream and set the budget of each tick from outside.
class StreamConnection final : public SocketBase::Connection {
public:
    explicit StreamConnection(std::shared_ptr<StreamPipe> p) : _p(std::move(p)) {}
    eng::IoResult connect(std::string_view, std::uint16_t) override { return {}; }
    eng::IoResult send(std::string_view d) override { return {d.size(), eng::IoStatus::Ok, {}}; }
    eng::IoResult receive(std::size_t maxBytes, std::string& into) override {
        // A read is bounded by the caller's limit, the bytes left in the stream and the tick's
        // remaining budget. Once the budget is used up, it returns nothing until the benchmark
        // refills it.
        const std::size_t n = std::min({maxBytes, _p->data.size() - _p->at, _p->readable});
        into.append(_p->data, _p->at, n);
        _p->at += n;
        _p->readable -= n;
        // A read shorter than asked reports WouldBlock, as a drained socket would. With 1460 bytes
        // of budget and a limit of 4096, the caller gets 1460 bytes and WouldBlock together.
        return {n, n == maxBytes ? eng::IoStatus::Ok : eng::IoStatus::WouldBlock, {}};
    }
    void close() override {}

private:
    std::shared_ptr<StreamPipe> _p;
};

void BM_FrameEncode(benchmark::State& state) {
    const std::string body(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        auto frame = socketframe::encode(200002, body);
        benchmark::DoNotOptimize(frame);
    }
    // Each frame counts as its body plus eight bytes of framing, so the row with an empty body
    // still has a byte rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (state.range(0) + 8));
}
BENCHMARK(BM_FrameEncode)->Arg(0)->Arg(64)->Arg(1024)->Arg(16384);

// Frames of the given body size arriving in 1460-byte reads, reassembled and dispatched.
void BM_FrameReassembleAndDispatch(benchmark::State& state) {
    const std::size_t bodySize = static_cast<std::size_t>(state.range(0));
    constexpr int kFrames = 256;
    auto pipe = std::make_shared<StreamPipe>();
    // The whole stream is encoded before timing starts, with commands cycling from 1000 to 1006.
    // At 64 bytes of body a frame is 72 bytes and the stream 18,432, which takes at least 13
    // ticks; the first 1460 bytes hold 20 whole frames and 20 bytes of the next, so frames must be
    // joined across reads.
    for (int i = 0; i < kFrames; ++i) pipe->data += socketframe::encode(1000 + i % 7, std::string(bodySize, 'b'));
    // Must be set before connetServer. Every connection made by the factory reads from the same
    // pipe.
    SocketBase::setTransportFactory([pipe] { return std::make_unique<StreamConnection>(pipe); });
    auto socket = std::make_shared<SocketBase>();
    std::int64_t dispatched = 0;
    socket->registerCallFun(CMD::SOCKET::SOCKET_EXTENDS, [&](std::uint32_t, const std::string& b) {
        // A frame counts only when its body has the expected length, so a wrongly cut one shows up
        // as lost in the check after the loop.
        dispatched += static_cast<std::int64_t>(b.size() == bodySize);
    });
    for (auto _ : state) {
        // The pipe yields nothing while connecting: on the first pass its budget is still zero,
        // and later the position is at the end. Only afterwards is it rewound.
        socket->connetServer("127.0.0.1", 1, 0, 0);
        pipe->at = 0;
        while (pipe->at < pipe->data.size()) {
            // Without this refill for each tick the position would stop advancing and the loop
            // would not end.
            pipe->readable = pipe->chunk;
            socket->whildDo();
        }
    }
    SocketBase::setTransportFactory(nullptr);
    if (dispatched != static_cast<std::int64_t>(state.iterations()) * kFrames) state.SkipWithError("frames lost");
    state.SetItemsProcessed(dispatched);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pipe->data.size()));
}

BENCHMARK(BM_FrameReassembleAndDispatch)->Arg(0)->Arg(64)->Arg(1024)->Arg(16384);

#ifdef HALL_BENCH_LOCALHALL
// Requests and replies through PbSocket and the stand-in on loopback: each iteration queues a
// batch of account requests (answered, unclaimed, on the "CUSTOM" channel) and runs ticks
// until every reply has been dispatched.
void BM_PbSocketLoopbackMessages(benchmark::State& state) {
    const int batch = static_cast<int>(state.range(0));
    eng::Director::resetForTests();
    // The message descriptions have to be registered before the request is encoded below.
    if (!eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb").ok) {
        state.SkipWithError("no descriptor set");
        return;
    }
    testsupport::LocalHall hall({"--heartbeat-ms", "60000", "--quiet"});
    if (!hall.started()) {
        state.SkipWithError("stand-in did not start");
        return;
    }
    int replies = 0;
    bool connected = false;
    // Both signals the benchmark waits for arrive here: the greeting sets connected, and each
    // account reply adds to replies. Events without the expected payload, and other commands, are
    // ignored.
    auto listener = eng::Director::instance().getEventDispatcher().addCustomEventListener(
        std::string(CMD::CUSTOM), [&](eng::EventCustom* e) {
            auto* evt = Utils::utils::customEvtOf(e);
            if (!evt) return;
            if (evt->_cmd == CMD::SOCKET::CONNECTION_SUC) connected = true;
            if (evt->_cmd == CMD::GATE_SERVER::RES_GET_ACCOUNTINFO) ++replies;
        });
    auto& director = eng::Director::instance();
    auto sock = std::make_shared<PbSocket>();
    sock->init("127.0.0.1", hall.tcpPort, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!connected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        director.stepManual(0.001, 0.001);
    }
    if (!connected) {
        state.SkipWithError("no greeting");
        return;
    }
    // The same encoded bytes serve every request, so the cost of encoding the message body stays
    // out of the timing.
    const auto body = eng::ProtoCodec::instance().encode("ProtoNet.ReqGetAccountInfo", {{"playerId", 1}}).bytes;
    std::int64_t total = 0;
    for (auto _ : state) {
        // Counting restarts with each batch. No reply can carry over from an earlier one, because
        // a batch that comes up short ends the loop.
        replies = 0;
        for (int i = 0; i < batch; ++i) sock->socketBase()->sendMsg(CMD::GATE_SERVER::REQ_GET_ACCOUNTINFO, body);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (replies < batch && std::chrono::steady_clock::now() < limit) director.stepManual(0.0001, 0.0001);
        if (replies < batch) {
            state.SkipWithError("replies missing");
            // Leaves the loop rather than the function, so that the socket and the listener are
            // still taken down below. The unfinished batch is not added to the total.
            break;
        }
        total += batch;
    }
    state.SetItemsProcessed(total);
    sock->distory();
    director.getEventDispatcher().removeEventListener(listener);
}
BENCHMARK(BM_PbSocketLoopbackMessages)->Arg(1)->Arg(64)->Arg(512)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();

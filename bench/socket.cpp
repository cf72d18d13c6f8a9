// The socket's hot paths: frame encoding, reassembly and dispatch of arriving frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/base/SocketBase.h"
#include "client/cmd/CMD.h"

namespace {

// Serves a prepared stream in reads of at most `chunk` bytes, as a busy connection would.
struct StreamPipe {
    std::string data;
    std::size_t at = 0;
    std::size_t chunk = 1460;
    std::size_t readable = 0;  // bytes the current "tick" may still hand out
};

class StreamConnection final : public SocketBase::Connection {
public:
    explicit StreamConnection(std::shared_ptr<StreamPipe> p) : _p(std::move(p)) {}
    eng::IoResult connect(std::string_view, std::uint16_t) override { return {}; }
    eng::IoResult send(std::string_view d) override { return {d.size(), eng::IoStatus::Ok, {}}; }
    eng::IoResult receive(std::size_t maxBytes, std::string& into) override {
        const std::size_t n = std::min({maxBytes, _p->data.size() - _p->at, _p->readable});
        into.append(_p->data, _p->at, n);
        _p->at += n;
        _p->readable -= n;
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (state.range(0) + 8));
}
BENCHMARK(BM_FrameEncode)->Arg(0)->Arg(64)->Arg(1024)->Arg(16384);

// Frames of the given body size arriving in 1460-byte reads, reassembled and dispatched.
void BM_FrameReassembleAndDispatch(benchmark::State& state) {
    const std::size_t bodySize = static_cast<std::size_t>(state.range(0));
    constexpr int kFrames = 256;
    auto pipe = std::make_shared<StreamPipe>();
    for (int i = 0; i < kFrames; ++i) pipe->data += socketframe::encode(1000 + i % 7, std::string(bodySize, 'b'));
    SocketBase::setTransportFactory([pipe] { return std::make_unique<StreamConnection>(pipe); });
    auto socket = std::make_shared<SocketBase>();
    std::int64_t dispatched = 0;
    socket->registerCallFun(CMD::SOCKET::SOCKET_EXTENDS, [&](std::uint32_t, const std::string& b) {
        dispatched += static_cast<std::int64_t>(b.size() == bodySize);
    });
    for (auto _ : state) {
        socket->connetServer("127.0.0.1", 1, 0, 0);
        pipe->at = 0;
        while (pipe->at < pipe->data.size()) {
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

}  // namespace

BENCHMARK_MAIN();

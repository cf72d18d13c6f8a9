// Frame reassembly: the byte stream of a hostile server, arriving in pieces of any size.
// The frames handed to the handlers are exactly those a plain reading of the whole stream
// gives, however the stream was cut; a broken length ends the connection.
//
// Input: one byte giving the piece size (1 to 256), then the stream.
#include <utility>
#include <vector>

#include "client/base/SocketBase.h"
#include "client/cmd/CMD.h"
#include "engine/core/Director.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/unit/base/ScriptedConnection.h"

namespace {

using Frames = std::vector<std::pair<std::uint32_t, std::string>>;

// The stream read in one go, up to the first length the client refuses.
Frames plainReading(std::string_view stream, bool& broken) {
    Frames out;
    broken = false;
    while (stream.size() >= socketframe::HEADER_SIZE) {
        const std::uint32_t id = socketframe::getU32(stream.substr(0, 4));
        const std::uint32_t total = socketframe::getU32(stream.substr(4, 4));
        if (!socketframe::lengthOk(total)) {
            broken = true;
            break;
        }
        if (stream.size() < total) break;
        out.emplace_back(id, std::string(stream.substr(socketframe::HEADER_SIZE, total - socketframe::HEADER_SIZE)));
        stream.remove_prefix(total);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = std::size_t(data[0]) + 1;
    const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);

    eng::Director::resetForTests();
    ScriptedTransportScope transport;
    auto socket = std::make_shared<SocketBase>();
    Frames got;
    socket->registerCallFun(CMD::SOCKET::SOCKET_EXTENDS,
                            [&](std::uint32_t id, const std::string& body) { got.emplace_back(id, body); });
    bool lost = false;
    socket->setErrorListener([&](const std::string&) { lost = true; });
    socket->connetServer("127.0.0.1", 1, 1, 1);

    for (std::size_t at = 0; at < stream.size() && socket->isConnected(); at += piece) {
        transport.pipe->inbox.append(stream, at, piece);
        socket->whildDo();
    }
    // A drain may leave frames for the next poll: poll until nothing moves.
    for (std::size_t before = got.size() + 1; socket->isConnected() && got.size() != before;) {
        before = got.size();
        socket->whildDo();
    }

    bool broken = false;
    const Frames expected = plainReading(stream, broken);
    if (got != expected || lost != broken) fuzz::broken();
    return 0;
}

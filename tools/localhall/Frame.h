#pragma once
// The 8-byte frame: message id and total length (header included), both big-endian u32.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace localhall {

std::string encodeFrame(std::uint32_t id, std::string_view body);
// A header with any total length, for the hostile-length fault.
std::string rawHeader(std::uint32_t id, std::uint32_t totalLength);

struct Frame {
    std::uint32_t id = 0;
    std::string body;
};

// Takes complete frames off the front of a byte stream.
class FrameReader {
public:
    static constexpr std::uint32_t MAX_LENGTH = 1u << 20;
    void feed(std::string_view bytes) { _buf.append(bytes); }
    // The next complete frame; nothing when more bytes are needed. A length below 8 or above
    // MAX_LENGTH sets broken() and yields nothing more.
    std::optional<Frame> next();
    bool broken() const { return _broken; }

private:
    std::string _buf;
    bool _broken = false;
};

}  // namespace localhall

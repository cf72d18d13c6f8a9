/*
 * Builds length-prefixed frames and cuts them back out of a byte stream that may arrive in pieces
 * of any size. One feed can complete several frames, so next is called until it yields nothing.
 */
#include "Frame.h"

namespace localhall {
namespace {
void put(std::string& out, std::uint32_t v) {
    out += static_cast<char>((v >> 24) & 0xff);
    out += static_cast<char>((v >> 16) & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
}
std::uint32_t get(std::string_view s) {
    // Without the unsigned step a byte such as 0x80 would sign-extend and overwrite the higher
    // bytes.
    auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}
}  // namespace

std::string rawHeader(std::uint32_t id, std::uint32_t totalLength) {
    std::string out;
    put(out, id);
    put(out, totalLength);
    return out;
}

std::string encodeFrame(std::uint32_t id, std::string_view body) {
    std::string out = rawHeader(id, static_cast<std::uint32_t>(body.size() + 8));
    out.append(body);
    return out;
}

std::optional<Frame> FrameReader::next() {
    if (_broken || _buf.size() < 8) return std::nullopt;
    const std::uint32_t total = get(std::string_view(_buf).substr(4, 4));
    // Checked before waiting for the body, so an oversized length is refused at once; 8 is a valid
    // empty body.
    if (total < 8 || total > MAX_LENGTH) {
        _broken = true;
        return std::nullopt;
    }
    if (_buf.size() < total) return std::nullopt;
    Frame f{get(_buf), _buf.substr(8, total - 8)};
    _buf.erase(0, total);
    return f;
}

}  // namespace localhall

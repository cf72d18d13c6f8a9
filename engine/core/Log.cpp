/*
 * Sends each line to the installed sink, or to stderr when there is none. The minimum level
 * filters stderr output only; a sink receives every level.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng::log {
namespace {
Sink& sink() {
    static Sink s;
    return s;
}
Level& minLevel() {
    static Level l = Level::Info;
    return l;
}
const char* tag(Level level) {
    switch (level) {
        case Level::Debug: return "D";
        case Level::Info: return "I";
        case Level::Warn: return "W";
        case Level::Error: return "E";
    }
    return "?";
}
}  // namespace

void write(Level level, std::string_view line) {
    if (sink()) {
        sink()(level, line);
        return;
    }
    if (level < minLevel()) return;
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", tag(level), static_cast<int>(line.size()), line.data());
}

void setSink(Sink s) { sink() = std::move(s); }
void setMinLevel(Level level) { minLevel() = level; }

// For example, "host/a?k=1" becomes "host/a"; text without '?' is returned whole.
std::string withoutQuery(std::string_view url) {
    auto q = url.find('?');
    return std::string(q == std::string_view::npos ? url : url.substr(0, q));
}

}  // namespace eng::log

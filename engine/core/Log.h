#pragma once
// One logger for the whole process: plain lines, no secrets (callers strip them).
#include <functional>
#include <string>
#include <string_view>

namespace eng::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, std::string_view line);
inline void debug(std::string_view line) { write(Level::Debug, line); }
inline void info(std::string_view line) { write(Level::Info, line); }
inline void warn(std::string_view line) { write(Level::Warn, line); }
inline void error(std::string_view line) { write(Level::Error, line); }

// Replaces where lines go (stderr by default); tests capture lines with it. Empty restores stderr.
using Sink = std::function<void(Level, std::string_view)>;
void setSink(Sink sink);
void setMinLevel(Level level);

// An address as it may be logged: everything from '?' on is dropped.
std::string withoutQuery(std::string_view url);

}  // namespace eng::log

#pragma once
// What every fuzz target shares: quiet logging (a log line per input would be most of the
// time spent) and the input as text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline void quietLog() {
    eng::log::setSink([](eng::log::Level, std::string_view) {});
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A property of the reader does not hold: stop here so libFuzzer keeps the input.
[[noreturn]] inline void broken() { __builtin_trap(); }

}  // namespace fuzz

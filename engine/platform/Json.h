#pragma once
// JSON reading and writing that never throws: replies, settings and records come from outside.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

namespace eng::json {

// The parsed value, or nothing when the text is not JSON.
std::optional<Value> parse(std::string_view text);

// Compact text; invalid UTF-8 inside strings is replaced rather than thrown on.
std::string dump(const Value& value);

// An integer number within [lo, hi], compared as the number it is: 4294967296 is not 0, as it
// would be once squeezed into an int. Decimals such as 1.0 are not integers here.
bool isIntegerIn(const Value& value, std::int64_t lo, std::int64_t hi);
// An integer that fits an int.
bool isInt(const Value& value);

}  // namespace eng::json

#pragma once
// JSON reading and writing that never throws: replies, settings and records come from outside.
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

namespace eng::json {

// The parsed value, or nothing when the text is not JSON.
std::optional<Value> parse(std::string_view text);

// Compact text; invalid UTF-8 inside strings is replaced rather than thrown on.
std::string dump(const Value& value);

}  // namespace eng::json

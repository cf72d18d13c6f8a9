/*
 * Wraps the JSON library so that bad text, bad UTF-8 and numbers out of range come back as results
 * instead of exceptions.
 */
#include "engine/platform/Json.h"

#include <limits>

namespace eng::json {

std::optional<Value> parse(std::string_view text) {
    Value v = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

std::string dump(const Value& value) { return value.dump(-1, ' ', false, Value::error_handler_t::replace); }

bool isIntegerIn(const Value& value, std::int64_t lo, std::int64_t hi) {
    if (value.is_number_unsigned()) {
        // Above INT64_MAX only as unsigned; no bound given here reaches that far.
        const std::uint64_t u = value.get<std::uint64_t>();
        // A negative hi rules out every unsigned value before its cast could turn it huge. With lo
        // = -5 and hi = 10, 7 passes because lo <= 0 skips the cast of lo.
        return hi >= 0 && u <= static_cast<std::uint64_t>(hi) && (lo <= 0 || u >= static_cast<std::uint64_t>(lo));
    }
    if (!value.is_number_integer()) return false;
    const std::int64_t n = value.get<std::int64_t>();
    return n >= lo && n <= hi;
}

bool isInt(const Value& value) {
    return isIntegerIn(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

}  // namespace eng::json

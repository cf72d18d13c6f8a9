#pragma once
// The one tolerant reader of loosely typed values: replies of the hall web server, push
// payloads, native answers, window parameters. A body that is not JSON (eng::json::parse gives
// none), a missing field and a wrong type all read as none, or as the default the caller names;
// nothing here throws, and no out-of-range number ever reaches an integer cast.
//
// The rule, the same in every file:
// - field(v, "k"): the member "k" of a table; null when v is no table or has no such member.
// - asNumber: a finite number; or a text that is one decimal number in full, spaces around it
//   allowed (" 12" is 12, "2.5" is 2.5, "1e300" is 1e300, "-3" is -3). true/false, null,
//   tables, NaN, inf and texts such as "12abc", "0x10" or "inf" are none.
// - asInteger: what asNumber reads, when it is a whole number that fits in 64 bits: 2, 2.0,
//   "2", " 12", "1e3" are integers; 2.5, "2.5", 1e300, "1e300", true and null are none
//   (a fraction is never cut off). Integers beyond 2^53 keep every digit.
// - asText: a text as it is (" 12" stays " 12"); a number in its shortest form (2 and 2.0 give
//   "2", 2.5 gives "2.5", 1e300 gives "1e+300"); true/false as "true"/"false"; null, NaN, inf,
//   tables and lists are none.
// - asBool: true/false; a number, or a text that asNumber reads, is true unless it is 0; the
//   texts "true" and "false" (spaces around allowed); anything else is none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

namespace values {

const eng::Value& field(const eng::Value& v, std::string_view key);

std::optional<std::string> asText(const eng::Value& v);
std::string asText(const eng::Value& v, std::string fallback);

std::optional<double> asNumber(const eng::Value& v);
double asNumber(const eng::Value& v, double fallback);

std::optional<std::int64_t> asInteger(const eng::Value& v);
std::int64_t asInteger(const eng::Value& v, std::int64_t fallback);

std::optional<bool> asBool(const eng::Value& v);
bool asBool(const eng::Value& v, bool fallback);

// The same rule over a text that is not in a Value (a label's text, a stored setting).
std::optional<double> numberOf(std::string_view text);
std::optional<std::int64_t> integerOf(std::string_view text);

}  // namespace values

/*
 * Reads loosely typed values and raw texts as text, number, integer or bool, giving none where the
 * input does not fit. Texts pass through trimmed and withoutPlus to from_chars, which must use up
 * the whole text, and asInteger sends doubles through wholeOf. The forms with a fallback call the
 * optional ones, so both agree on what counts as none.
 */
#include "client/rcs/ValueReader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace values {
namespace {

std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// A leading "+" is allowed once, as people write it; from_chars itself takes only "-".
std::string_view withoutPlus(std::string_view s) {
    // "+5" becomes "5", while "+" and "+-5" stay as they are and are then rejected by from_chars.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

// Whole and inside int64: the one check before any double becomes an integer. 2^63 itself is
// exactly representable and already out of range.
std::optional<std::int64_t> wholeOf(double d) {
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // Closed below and open above: -2^63 fits int64, 2^63 does not. The cast would be undefined
    // for anything this line turns away as out of range or not finite.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -limit || d >= limit) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

std::string shortest(double d) {
    // Whole numbers that a double holds exactly print without an exponent.
    if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) return std::to_string(static_cast<std::int64_t>(d));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

}  // namespace

// The result refers into v or to one static null, so nothing is copied, but it must not be used
// after v is gone. A missing member reads as null, so calls can be nested without checks.
const eng::Value& field(const eng::Value& v, std::string_view key) {
    static const eng::Value null;
    if (!v.is_object()) return null;
    auto it = v.find(key);
    return it == v.end() ? null : *it;
}

std::optional<double> numberOf(std::string_view text) {
    std::string_view s = withoutPlus(trimmed(text));
    if (s.empty()) return std::nullopt;
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    // "12abc" stops at the a and "0x10" at the x, so the end check rejects them; from_chars does
    // accept "inf" and "nan", hence isfinite.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<std::int64_t> integerOf(std::string_view text) {
    std::string_view s = withoutPlus(trimmed(text));
    if (s.empty()) return std::nullopt;
    // Digits first, so that ids beyond 2^53 keep every digit.
    std::int64_t n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return n;
    // Must not go on to the double: "-9223372036854775809" would round to -2^63, which wholeOf
    // accepts, and so come out as another number.
    if (r.ec == std::errc::result_out_of_range) return std::nullopt;
    // The whole text, as asNumber reads it: a blank between the sign and the digits stays one.
    auto d = numberOf(text);
    // "1e3" gets here because the integer parse stops at the e; it reads as 1000.0 and passes,
    // while "2.5" fails in wholeOf.
    return d ? wholeOf(*d) : std::nullopt;
}

std::optional<std::string> asText(const eng::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return v.dump();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return shortest(d);
    }
    if (v.is_boolean()) return std::string(v.get<bool>() ? "true" : "false");
    return std::nullopt;
}

std::string asText(const eng::Value& v, std::string fallback) {
    auto t = asText(v);
    return t ? std::move(*t) : std::move(fallback);
}

std::optional<double> asNumber(const eng::Value& v) {
    if (v.is_number()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (v.is_string()) return numberOf(v.get_ref<const std::string&>());
    return std::nullopt;
}

double asNumber(const eng::Value& v, double fallback) { return asNumber(v).value_or(fallback); }

std::optional<std::int64_t> asInteger(const eng::Value& v) {
    // Tested before the signed branch, since a value above 9223372036854775807 has no int64 form.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) return wholeOf(v.get<double>());
    if (v.is_string()) return integerOf(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::int64_t asInteger(const eng::Value& v, std::int64_t fallback) { return asInteger(v).value_or(fallback); }

std::optional<bool> asBool(const eng::Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) {
        std::string_view s = trimmed(v.get_ref<const std::string&>());
        if (s == "true") return true;
        if (s == "false") return false;
    }
    // Other texts get here too: "0.0" gives false, "2" true and "yes" none.
    auto d = asNumber(v);
    if (!d) return std::nullopt;
    return *d != 0;
}

bool asBool(const eng::Value& v, bool fallback) { return asBool(v).value_or(fallback); }

}  // namespace values

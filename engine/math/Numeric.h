#pragma once
// Floating-point to integer conversions that stay defined: converting a value outside the
// target's range (or NaN) is undefined behaviour, and such values arrive in files and
// messages from outside.
#include <concepts>
#include <limits>

namespace eng {

namespace detail {
constexpr double twoTo(int n) {
    double r = 1;
    while (n-- > 0) r *= 2;
    return r;
}
}  // namespace detail

// True when d converts to Int with its fraction dropped and without leaving Int's range.
template <std::integral Int>
constexpr bool fitsInteger(double d) {
    // Both bounds are exact as doubles: min is 0 or -2^digits, and max + 1 is 2^digits
    // (a bound written as max itself would round up to 2^63 or 2^64 and let those through).
    // NaN fails both comparisons.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double above = detail::twoTo(std::numeric_limits<Int>::digits);
    return d >= lowest && d < above;
}

// d with its fraction dropped, held to Int's range; NaN gives 0.
template <std::integral Int>
constexpr Int clampToInteger(double d) {
    if (fitsInteger<Int>(d)) return static_cast<Int>(d);
    if (d > 0) return std::numeric_limits<Int>::max();
    if (d < 0) return std::numeric_limits<Int>::min();
    return 0;
}

}  // namespace eng

/*
 * Checks and measures text a player typed, keeping no state between calls; digitsValue relies on
 * isAsciiDigits to turn away signs and blanks before it converts.
 */
#include "client/hall/HallInput.h"

#include <charconv>

namespace hallinput {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

bool isPhoneNumber(std::string_view text, std::string_view secondDigits) {
    // The size test comes first, so text[0] and text[1] exist when they are read, even for empty
    // input.
    if (text.size() != 11 || text[0] != '1') return false;
    if (secondDigits.find(text[1]) == std::string_view::npos) return false;
    for (std::size_t i = 2; i < text.size(); ++i)
        if (!isDigit(text[i])) return false;
    return true;
}

bool isAsciiDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

std::optional<std::int64_t> digitsValue(std::string_view text) {
    if (!isAsciiDigits(text)) return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // More digits than 64 bits can hold, such as 9223372036854775808, make from_chars report an
    // error, so the result is empty and not a wrapped number.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::size_t charCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;  // continuation bytes belong to the character before
    return n;
}

std::string trim(std::string_view text) {
    // For text of white space only, b reaches e and the result is empty.
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

}  // namespace hallinput

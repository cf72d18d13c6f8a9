/*
 * Walks UTF-8 text by lead bytes to count, cut and mask it, without validating the bytes.
 */
#include "engine/ui/TextInputRules.h"

namespace eng {

namespace {

// A stray continuation byte (0x80 to 0xBF) counts as one character, so a walk always advances.
std::size_t charLen(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

std::size_t TextInputRules::length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += charLen(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

std::string TextInputRules::truncate(std::string_view s, std::size_t maxChars) {
    if (maxChars == 0) return std::string(s);
    std::size_t i = 0, n = 0;
    while (i < s.size() && n < maxChars) {
        i += charLen(static_cast<unsigned char>(s[i]));
        ++n;
    }
    // A sequence cut short at the end of the text can carry i past the size, hence the clamp.
    return std::string(s.substr(0, i < s.size() ? i : s.size()));
}

std::string TextInputRules::dropLast(std::string_view s) {
    if (s.empty()) return {};
    // Backs over continuation bytes to the lead byte: for 61 C3 A9, i goes from 2 to 1 and only 61
    // is kept.
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return std::string(s.substr(0, i));
}

std::string TextInputRules::mask(std::string_view s, std::string_view maskChar) {
    std::string out;
    for (std::size_t n = length(s); n > 0; --n) out += maskChar;
    return out;
}

}  // namespace eng

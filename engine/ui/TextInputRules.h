#pragma once
// Text-entry rules shared by TextField and EditBox: lengths count characters (UTF-8),
// not bytes, and a password shows one mask per character.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class TextInputRules {
public:
    static std::size_t length(std::string_view utf8);
    // The first maxChars characters; maxChars 0 means no limit.
    static std::string truncate(std::string_view utf8, std::size_t maxChars);
    // Drops the last character.
    static std::string dropLast(std::string_view utf8);
    static std::string mask(std::string_view utf8, std::string_view maskChar);
};

}  // namespace eng

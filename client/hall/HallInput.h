#pragma once
// Checks of what a player types into the hall's forms, as plain functions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hallinput {

// The second digits each phone test accepts after the leading "1".
inline constexpr std::string_view PHONE_BINDING = "34578";        // the profile's phone binding
inline constexpr std::string_view PHONE_ACTIVITY = "345789";      // the activity centre
inline constexpr std::string_view PHONE_APPLICATION = "3456789";  // the promoter application

// Exactly 11 characters: "1", one of secondDigits, then nine digits 0 to 9.
bool isPhoneNumber(std::string_view text, std::string_view secondDigits);
// One or more ASCII digits and nothing else (no blank, sign, point or exponent).
bool isAsciiDigits(std::string_view text);
// The text's number when it is ASCII digits that fit in 64 bits.
std::optional<std::int64_t> digitsValue(std::string_view text);
// Characters of a UTF-8 text (not bytes).
std::size_t charCount(std::string_view text);
// The text without leading and trailing white space.
std::string trim(std::string_view text);

}  // namespace hallinput

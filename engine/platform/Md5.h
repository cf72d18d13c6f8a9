#pragma once
#include <string>
#include <string_view>

namespace eng {

// MD5 of the bytes as 32 lower-case hexadecimal digits (the form the update manifest uses).
std::string md5Hex(std::string_view bytes);

}  // namespace eng

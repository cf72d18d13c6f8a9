#pragma once
// The JSON-like value every layer passes around: decoded replies, window parameters,
// event data, settings. 64-bit integers stay integers.
#include <nlohmann/json.hpp>

namespace eng {
using Value = nlohmann::json;
}

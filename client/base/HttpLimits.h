#pragma once
// The most bytes each kind of reply may bring, in one place. Past its limit a reply is a
// failed request (eng::HttpOptions). A downloaded file is held to the size its manifest gives.
#include <cstddef>

#include "engine/platform/HttpClient.h"

namespace httpLimits {

inline constexpr std::size_t kMiB = 1u << 20;

// The update host's three files.
inline constexpr std::size_t HALL_URL_LIST = 1 * kMiB;
inline constexpr std::size_t IS_FULL_UPDATE = 1 * kMiB;
inline constexpr std::size_t VERSION_LIST = 8 * kMiB;  // a 100 000-file manifest is about 7 MB
// Replies of the hall web server (JSON), and whatever else a plain GET fetches.
inline constexpr std::size_t JSON_REPLY = 4 * kMiB;
// Pictures from web addresses (heads, banners).
inline constexpr std::size_t WEB_PICTURE = 4 * kMiB;

inline eng::HttpOptions upTo(std::size_t bytes) { return eng::HttpOptions{bytes}; }

}  // namespace httpLimits

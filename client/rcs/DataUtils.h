#pragma once
// Text cutting and number, time and date formats shared by the hall windows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Geometry.h"
#include "engine/platform/Value.h"

namespace Utils::dataUtils {

// Cuts count characters from character start (both from 1). Unless raw, only ASCII
// digits and letters and the common CJK ideographs (U+4E00..U+9FA5) are kept first.
std::string utf8sub(std::string_view text, int start, int count, bool raw = false);
// Characters i..j (both included, from 1), no filtering.
std::string utf8subEx(std::string_view text, int i, int j);
// Numbers from 1,000,000 on become "%.1f万"; anything else comes back unchanged.
eng::Value numberToString(const eng::Value& value);
// "h:m:s" without leading zeros; hours are not wrapped at 24.
std::string formatTime(std::int64_t seconds);

struct TimeForm {
    std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0;
    bool operator==(const TimeForm&) const = default;
};
TimeForm convertTimeForm(std::int64_t seconds);

// Local "%Y-%m-%d  %H:%M" (two blanks: the record list splits on single blanks).
std::string timeToDateStr(std::int64_t milliseconds);
// "Y-m-d H:M:S" in local time to seconds since the epoch; none for a text of another form.
std::optional<std::int64_t> dateToTime(std::string_view text);

double getPPAngle(eng::Vec2 p1, eng::Vec2 p2);
double t(eng::Vec2 p1, eng::Vec2 p2);
// k with base^k == n, 0 for n == 1, -1 when there is none.
int getNumMi(double n, double base);
// "" for 0, else n unchanged.
eng::Value zoreToNilStr(const eng::Value& n);

}  // namespace Utils::dataUtils

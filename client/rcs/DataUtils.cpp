/*
 * Cuts UTF-8 text by characters and turns numbers, durations and dates into display text, with
 * small helpers for angles and powers. Both public cuts end in cut, which counts from 0 while its
 * callers count from 1; utf8sub first runs the text through filterText unless raw is set. The
 * functions keep no state between calls, and the two date functions work in local time.
 */
#include "client/rcs/DataUtils.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/core/Log.h"

namespace Utils::dataUtils {
namespace {

// Length of a character from its first byte, as the cut reads it.
std::size_t charLen(unsigned char c) {
    if (c < 0xC0) return 1;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    return 4;
}

bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Keeps ASCII digits and letters and the three-byte ideographs U+4E00..U+9FA5.
std::string filterText(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += char(c);
            ++i;
            continue;
        }
        std::size_t len = 0;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) len = 3;
        else if (c >= 0xF0 && c <= 0xF4) len = 4;
        // A byte that cannot start a character, or a character cut off by the end, is dropped one
        // byte at a time so that reading resumes at the next valid start.
        if (len == 0 || i + len > text.size()) {
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) ok = ok && isCont(static_cast<unsigned char>(text[i + k]));
        if (!ok) {
            ++i;
            continue;
        }
        if (len == 3) {
            std::uint32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                               (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            if (cp >= 0x4E00 && cp <= 0x9FA5) out.append(text.substr(i, 3));
        }
        i += len;
    }
    return out;
}

// Characters [from, from+count) of text, counted from 0, by first-byte lengths.
std::string cut(std::string_view text, std::int64_t from, std::int64_t count) {
    std::size_t pos = 0;
    std::int64_t idx = 0;
    std::string out;
    while (pos < text.size() && idx < from + count) {
        // The last character may be incomplete, so its length is limited to the bytes left. For
        // "a万b" with from 1 and count 1, a is passed over, the three bytes of 万 are copied and the
        // loop ends.
        std::size_t len = std::min(charLen(static_cast<unsigned char>(text[pos])), text.size() - pos);
        if (idx >= from) out.append(text.substr(pos, len));
        pos += len;
        ++idx;
    }
    return out;
}

}  // namespace

std::string utf8sub(std::string_view text, int start, int count, bool raw) {
    std::string filtered = raw ? std::string(text) : filterText(text);
    if (count <= 0) return {};
    return cut(filtered, std::max(start, 1) - 1, count);
}

std::string utf8subEx(std::string_view text, int i, int j) {
    i = std::max(i, 1);
    if (j < i) return {};
    return cut(text, i - 1, std::int64_t(j) - i + 1);
}

eng::Value numberToString(const eng::Value& value) {
    if (!value.is_number()) return value;
    double v = value.get<double>();
    // Smaller numbers, negative ones included, keep their numeric type; 1234567 becomes the text
    // 123.5万.
    if (v < 1000000) return value;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f万", v / 10000);
    return std::string(buf);
}

std::string formatTime(std::int64_t seconds) {
    // Division rounds down and mod stays in 0..59, so only the hours can be negative: 3661 gives
    // 1:1:1 and -1 gives -1:59:59.
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    auto mod = [](std::int64_t a, std::int64_t b) { return ((a % b) + b) % b; };
    return std::to_string(floorDiv(seconds, 3600)) + ":" + std::to_string(mod(floorDiv(seconds, 60), 60)) + ":" +
           std::to_string(mod(seconds, 60));
}

// Division truncates here, so negative input gives negative fields: -61 is -1 minute and -1
// second.
TimeForm convertTimeForm(std::int64_t s) { return {s / 86400, (s / 3600) % 24, (s / 60) % 60, s % 60}; }

std::string timeToDateStr(std::int64_t milliseconds) {
    std::time_t secs = static_cast<std::time_t>(std::floor(double(milliseconds) / 1000.0));
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d  %H:%M", &tm);
    return buf;
}

std::optional<std::int64_t> dateToTime(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::string str(text);
    if (std::sscanf(str.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // -1 lets mktime decide on daylight saving. mktime also carries out-of-range fields over, so
    // month 13 becomes January of the next year.
    tm.tm_isdst = -1;
    std::time_t r = std::mktime(&tm);
    if (r == std::time_t(-1)) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

// atan of x over y measures from the vertical axis and covers half a turn; adding 180 when p1 is
// higher covers the rest. From (0,0) to (1,1) gives 45, the reverse 225.
double getPPAngle(eng::Vec2 p1, eng::Vec2 p2) {
    eng::Vec2 d = p1 - p2;
    double angle = std::atan(double(d.x) / double(d.y)) * 180.0 / M_PI;
    if (p1.y > p2.y) angle += 180;
    return angle;
}

double t(eng::Vec2 p1, eng::Vec2 p2) { return getPPAngle(p1, p2); }

// Divides by base until 1 is left and counts the steps: 8 with base 2 goes 4, 2, 1 and gives 3,
// while 6 goes 3, 1.5 and gives -1.
int getNumMi(double n, double base) {
    eng::log::info("getNumMi " + std::to_string(n));
    if (n == 1) return 0;
    int k = 0;
    while (n != 1 && n != 0) {
        n = n / base;
        if (n != std::floor(n)) return -1;
        ++k;
    }
    return n == 0 ? -1 : k;
}

eng::Value zoreToNilStr(const eng::Value& n) {
    if (n.is_number() && n.get<double>() == 0) return std::string();
    return n;
}

}  // namespace Utils::dataUtils

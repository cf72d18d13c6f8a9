// The geometric and text helpers of Utils::utils (no engine state involved).
#include "client/rcs/Utils.h"

#include <charconv>
#include <cmath>

namespace Utils::utils {

// A target that is not an object is replaced by an empty one, and a source that is neither object
// nor array adds nothing.
eng::Value copyTable(const eng::Value& source, eng::Value target) {
    if (!target.is_object()) target = eng::Value::object();
    if (!source.is_object() && !source.is_array()) return target;
    // Takes itself as an argument because a lambda cannot name itself. The key of a nested table
    // is dropped and its entries land directly in target; where a key occurs twice, the one
    // visited last stays.
    auto copyEntry = [&](auto&& self, const std::string& key, const eng::Value& v) -> void {
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) self(self, it.key(), it.value());
        } else if (v.is_array()) {
            // Array entries get keys counted from 1: [7, 8] becomes "1": 7 and "2": 8. Two arrays
            // in one source therefore share keys.
            for (std::size_t i = 0; i < v.size(); ++i) self(self, std::to_string(i + 1), v[i]);
        } else {
            target[key] = v;
        }
    };
    if (source.is_object()) {
        for (auto it = source.begin(); it != source.end(); ++it) copyEntry(copyEntry, it.key(), it.value());
    } else {
        for (std::size_t i = 0; i < source.size(); ++i) copyEntry(copyEntry, std::to_string(i + 1), source[i]);
    }
    return target;
}

std::vector<eng::Vec2> getBezierPoints(const std::array<eng::Vec2, 4>& p, int n) {
    std::vector<eng::Vec2> out;
    if (n < 2) return out;
    // The curve in polynomial form: at t = 0 it gives p1, at t = 1 the terms add up to p4. Adding
    // 0.5 before floor turns 2.5 into 3 and -2.5 into -2.
    auto coord = [](double p1, double p2, double p3, double p4, double t) {
        double c = 3 * (p2 - p1);
        double b = 3 * (p3 - p2) - c;
        double a = p4 - p1 - c - b;
        return std::floor(a * t * t * t + b * t * t + c * t + p1 + 0.5);
    };
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 includes both ends: n = 3 gives t = 0, 0.5 and 1. This is why n below
        // 2 returns early.
        double t = double(i) / (n - 1);
        out.push_back(
            {float(coord(p[0].x, p[1].x, p[2].x, p[3].x, t)), float(coord(p[0].y, p[1].y, p[2].y, p[3].y, t))});
    }
    return out;
}

std::string getLongitudeDis(double lon1, double lat1, double lon2, double lat2) {
    constexpr double R = 6378137.0;
    auto rad = [](double d) { return d * M_PI / 180.0; };
    // Turns degrees into a point on a sphere of radius R, with theta measured from the north pole:
    // latitude 90 gives theta 0.
    auto point = [&](double lon, double lat) {
        if (lon < 0) lon += 360;
        double theta = rad(90 - lat), phi = rad(lon);
        return std::array<double, 3>{R * std::sin(theta) * std::cos(phi), R * std::sin(theta) * std::sin(phi),
                                     R * std::cos(theta)};
    };
    auto a = point(lon1, lat1), b = point(lon2, lat2);
    double d2 = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    // Cosine of the angle between the two points, from the squared straight-line distance by the
    // law of cosines.
    double c = (2 * R * R - d2) / (2 * R * R);
    // Rounding can push the value just past 1 or -1, where acos would return NaN.
    c = std::clamp(c, -1.0, 1.0);
    double metres = std::acos(c) * R;
    // 1234.2 metres become 1235 and print as "1.235km"; to_chars writes the shortest form, so 2000
    // metres print as "2km".
    double km = std::ceil(metres) / 1000.0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, km);
    return std::string(buf, r.ptr) + "km";
}

// "abc" with "-" gives "a-b-c"; a text of one byte or none comes back without a separator.
std::string addSepInStr(std::string_view text, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i) out += separator;
        out += text[i];
    }
    return out;
}

}  // namespace Utils::utils

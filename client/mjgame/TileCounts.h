#pragma once
// Number of hand tiles per tile kind, under the keys "t_11" ... "t_47".
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/mjgame/TileKind.h"

class TileCounts {
public:
    // The 34 tile kinds in key order: 11-19, 21-29, 31-39, 41-47.
    static const std::vector<int>& kinds();
    static std::string key(int kind);
    // The kind named by a key (its third and fourth characters); empty for other texts.
    static std::optional<int> kindOfKey(std::string_view key);

    // 0 for anything that is not one of the 34 kinds.
    int get(int kind) const { return TileKind::isKind(kind) ? _counts[kind] : 0; }
    std::optional<int> get(std::string_view key) const;
    // Ignored for anything that is not one of the 34 kinds.
    void set(int kind, int count) {
        if (TileKind::isKind(kind)) _counts[kind] = count;
    }
    void add(int kind, int delta) {
        if (TileKind::isKind(kind)) _counts[kind] += delta;
    }

    bool operator==(const TileCounts&) const = default;

private:
    std::array<int, TileKind::kBound> _counts{};
};

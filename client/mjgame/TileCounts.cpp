/*
 * Converts between tile kinds and their text keys, and reads counts by key through the same check
 * that rejects malformed keys.
 */
#include "client/mjgame/TileCounts.h"

const std::vector<int>& TileCounts::kinds() {
    static const std::vector<int> all(TileKind::kAll.begin(), TileKind::kAll.end());
    return all;
}

std::string TileCounts::key(int kind) { return "t_" + std::to_string(kind); }

std::optional<int> TileCounts::kindOfKey(std::string_view key) {
    if (key.size() < 4 || key.substr(0, 2) != "t_") return std::nullopt;
    char a = key[2], b = key[3];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    int kind = (a - '0') * 10 + (b - '0');
    // "t_45" gives 4 * 10 + 5 = 45 and passes, while "t_40" is well formed but names no kind, and
    // "t_451" is too long.
    if (key.size() != 4 || !TileKind::isKind(kind)) return std::nullopt;
    return kind;
}

std::optional<int> TileCounts::get(std::string_view key) const {
    auto kind = kindOfKey(key);
    if (!kind) return std::nullopt;
    return _counts[*kind];
}

#pragma once
// What a tile kind says of its face. 11-19, 21-29 and 31-39 are the three suits (suit = kind
// / 10, rank = kind % 10), 41-44 the winds and 45-47 the dragons, 45 the red one. The tile
// logic reads kinds through these, so the numbering is written here once; all are constexpr
// and inline, so the wait search's tables and loops compile as with the numbers written out.
#include <array>
#include <vector>

class TileKind {
public:
    static constexpr int kFirstHonour = 41;
    static constexpr int kLastHonour = 47;
    static constexpr int kRedDragon = 45;
    static constexpr std::array<int, 4> kWinds{41, 42, 43, 44};
    static constexpr std::array<int, 3> kDragons{45, 46, 47};
    // Every kind is below this: tables indexed by kind take this size.
    static constexpr int kBound = 48;
    static constexpr int kCount = 34;

    // 1-3 for the suits, 4 for the honours. Any other value divides the same way: the
    // groupings by suit send whatever is not 1-3 to the honours, as the packs expect.
    static constexpr int suit(int kind) { return kind / 10; }
    static constexpr int rank(int kind) { return kind % 10; }
    static constexpr int of(int suit, int rank) { return suit * 10 + rank; }

    // Filed with a suit by its division: 10-39, the rank-0 values included.
    static constexpr bool inSuits(int kind) { return suit(kind) >= 1 && suit(kind) <= 3; }
    static constexpr bool isHonour(int kind) { return kind >= kFirstHonour && kind <= kLastHonour; }
    static constexpr bool isKind(int kind) {
        return (kind >= of(1, 1) && kind <= of(3, 9) && rank(kind) != 0) || isHonour(kind);
    }
    // Rank 1 or 9, below the honours.
    static constexpr bool isTerminal(int kind) { return kind < kFirstHonour && (rank(kind) == 1 || rank(kind) == 9); }
    static bool isWild(int kind, const std::vector<int>& ghostKinds) {
        for (int g : ghostKinds)
            if (g == kind) return true;
        return false;
    }

    // The 34 kinds ascending: the suits by rank, then the honours.
    static constexpr std::array<int, kCount> kAll = [] {
        std::array<int, kCount> all{};
        std::size_t at = 0;
        for (int s = 1; s <= 3; ++s)
            for (int r = 1; r <= 9; ++r) all[at++] = s * 10 + r;  // of(), not callable in here yet
        for (int k = kFirstHonour; k <= kLastHonour; ++k) all[at++] = k;
        return all;
    }();
};

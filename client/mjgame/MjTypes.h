#pragma once
// Records passed between the tile logic, the table base and the packs.
#include <optional>
#include <string>
#include <vector>

#include "client/mjgame/TileCounts.h"

using MjTiles = std::vector<int>;

// Numbers of the ting rule list that the wait search reads; it ignores any other.
namespace TingRule {
inline constexpr int SevenPairs = 2;
inline constexpr int ThirteenOrphans = 3;
}  // namespace TingRule

// First value of a marker meld; the code conversion passes it unchanged.
inline constexpr int kMarkerMeld = 1000;

// A hand split by suit: kinds (or codes) of the 1x, 2x and 3x suits, the rest, the wild tiles.
struct TileGroups {
    MjTiles suit1, suit2, suit3, other, wild;
    bool operator==(const TileGroups&) const = default;
};

// A discard and the kinds that then complete the hand. A record of the 2/5/8 rules may lack
// the discard (the one odd tile sits in a meld).
struct BetCanTing {
    std::optional<int> bet;
    MjTiles ting;
    bool operator==(const BetCanTing&) const = default;
};

struct TingAndType {
    int ting = 0;
    std::string types;
    bool operator==(const TingAndType&) const = default;
};

// One way to declare a ready hand under the YBMJ rules.
struct BaoTingOption {
    MjTiles remove;
    std::vector<TingAndType> tingAndTypes;
    bool operator==(const BaoTingOption&) const = default;
};

// A hand with its melds, as the rule sets read it.
struct IncludedHand {
    MjTiles hand;                // kinds, ascending
    std::vector<MjTiles> melds;  // kinds per meld, kMarkerMeld kept
    MjTiles meldTiles;           // every meld kind, flat
    TileCounts tileCounts;       // hand only
    bool operator==(const IncludedHand&) const = default;
};

#pragma once
// A hand as counts per tile kind, and the question the wait search asks of it: can these
// tiles, with so many wild tiles, become melds and one pair? The suits are answered one at a
// time from memoised per-suit results, so a wait search costs a few table look-ups per
// candidate instead of a backtracking search per candidate.
#include <array>
#include <cstdint>
#include <optional>

#include "client/mjgame/MjTypes.h"

// Least number of wild tiles that turn one part of a hand (a suit or the honours) into melds
// only, and into melds plus the one pair.
struct PartNeed {
    int melds = 0;
    int pair = 0;
};

class HandShape {
public:
    static constexpr int kKinds = 34;
    static constexpr int kParts = 4;   // 1x, 2x, 3x suits, honours

    static int indexOf(int kind);      // 0-33, -1 for anything that is not a tile kind
    static int kindAt(int index);
    static int partOf(int index) { return index < 27 ? index / 9 : 3; }

    // Kinds split into counts and wild tiles (kinds listed in ghostKinds). Empty when a value
    // is not a tile kind or a kind is held more than maxCount times.
    static std::optional<HandShape> fromKinds(const MjTiles& kinds, const MjTiles& ghostKinds,
                                              int maxCount);

    int count(int index) const { return _counts[index]; }
    void add(int index, int delta) {
        _counts[index] = static_cast<std::uint8_t>(_counts[index] + delta);
        _partSize[partOf(index)] += delta;
        _size += delta;
    }
    int size() const { return _size; }            // tiles counted, wild tiles excluded
    int wilds() const { return _wilds; }
    void setWilds(int g) { _wilds = g; }
    int partSize(int part) const { return _partSize[part]; }

    PartNeed partNeed(int part) const;
    // The part's tiles alone form a complete group without wild tiles: melds for a size of
    // 3n, melds and a pair for 3n+2.
    bool partComplete(int part) const;

    // Least wild tiles for the whole hand to become melds and one pair, given the needs of
    // its four parts; also true when the leftover wild tiles cannot form whole melds.
    static int handNeed(const std::array<PartNeed, kParts>& needs);
    bool completeWith(int g) const;
    // The tiles of the parts in mask (bit per part) form melds, plus the pair when their
    // number is 3n+2, without wild tiles.
    bool partsComplete(unsigned mask) const;

    // Ascending kinds of one part, repeats included.
    void appendPartKinds(int part, MjTiles& out) const;

private:
    std::array<std::uint8_t, kKinds> _counts{};
    std::array<int, kParts> _partSize{};
    int _size = 0;
    int _wilds = 0;
};

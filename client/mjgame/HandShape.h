#pragma once
// A hand as counts per tile kind, and the question the wait search asks of it: can these
// tiles, with so many wild tiles, become melds and one pair? Each part of the hand (a suit, or
// the honours) is answered from memoised per-part results that also tell, for every kind of
// the part, what one more tile of it would need; a wait search then costs a few look-ups per
// hand instead of a backtracking search per candidate.
#include <array>
#include <cstdint>
#include <optional>

#include "client/mjgame/MjTypes.h"
#include "client/mjgame/TileKind.h"

// Least number of wild tiles that turn one part into melds only, and into melds plus the one
// pair; and, per rank of the part, whether one more tile of that rank lowers each need by one
// (bit set) or raises it by two (bit clear). Needs are capped at 15, more than any hand holds.
struct PartInfo {
    int melds = 0;
    int pair = 0;
    std::uint16_t meldDown = 0;
    std::uint16_t pairDown = 0;

    int meldsWith(int rank) const { return (meldDown >> rank) & 1 ? melds - 1 : std::min(melds + 2, 15); }
    int pairWith(int rank) const { return (pairDown >> rank) & 1 ? pair - 1 : std::min(pair + 2, 15); }
};

class HandShape {
    // Indexes follow the ascending kinds, so the kind at an index is TileKind::kAll's.
    static constexpr std::array<std::int8_t, TileKind::kBound> kIndexOfKind = [] {
        std::array<std::int8_t, TileKind::kBound> t{};
        t.fill(-1);
        for (std::size_t i = 0; i < TileKind::kAll.size(); ++i)
            t[static_cast<std::size_t>(TileKind::kAll[i])] = static_cast<std::int8_t>(i);
        return t;
    }();

    static constexpr std::array<std::uint8_t, TileKind::kCount> kKindAt = [] {
        std::array<std::uint8_t, TileKind::kCount> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(TileKind::kAll[i]);
        return t;
    }();
    // Parts 0-2 are the suits, 3 the honours; ranks count from 0 inside a part.
    static constexpr std::array<std::uint8_t, TileKind::kCount> kPartOf = [] {
        std::array<std::uint8_t, TileKind::kCount> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<std::uint8_t>(TileKind::suit(TileKind::kAll[i]) - 1);
        return t;
    }();
    static constexpr std::array<std::uint8_t, TileKind::kCount> kRankOf = [] {
        std::array<std::uint8_t, TileKind::kCount> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const int kind = TileKind::kAll[i];
            t[i] = static_cast<std::uint8_t>(TileKind::isHonour(kind) ? kind - TileKind::kFirstHonour
                                                                      : TileKind::rank(kind) - 1);
        }
        return t;
    }();

public:
    static constexpr int kKinds = TileKind::kCount;
    static constexpr int kParts = 4;  // 1x, 2x, 3x suits, honours
    // A part's key holds its counts, 4 bits per rank from the lowest; a count is at most 6.
    static constexpr int kBits = 4;

    // 0-33, -1 for anything that is not a tile kind.
    static constexpr int indexOf(int kind) {
        return kind >= 0 && kind < TileKind::kBound ? kIndexOfKind[static_cast<std::size_t>(kind)] : -1;
    }
    static constexpr int kindAt(int index) { return kKindAt[static_cast<std::size_t>(index)]; }
    static constexpr int partOf(int index) { return kPartOf[static_cast<std::size_t>(index)]; }
    static constexpr int rankOf(int index) { return kRankOf[static_cast<std::size_t>(index)]; }

    // Kinds split into counts and wild tiles (kinds listed in ghostKinds). Empty when a value
    // is not a tile kind or a kind is held more than maxCount times (at most 6).
    static std::optional<HandShape> fromKinds(const MjTiles& kinds, const MjTiles& ghostKinds, int maxCount);
    // Kinds [first, last) as counts, no wild tiles; empty when a value is not a tile kind or a
    // kind is held more than limit times (at most 6). Counted straight into the part keys in
    // registers and checked against the limit a block at a time: a count per kind in memory,
    // read back on each tile, stalls on the store of the tile before whenever kinds repeat,
    // as they do in a sorted hand.
    static std::optional<HandShape> countKinds(const int* first, const int* last, int limit);

    int count(int index) const { return static_cast<int>((_partKey[partOf(index)] >> (kBits * rankOf(index))) & 15); }
    void add(int index, int delta) {
        const int part = partOf(index);
        const std::uint64_t unit = std::uint64_t{1} << (kBits * rankOf(index));
        _partKey[part] = delta >= 0 ? _partKey[part] + unit * static_cast<std::uint64_t>(delta)
                                    : _partKey[part] - unit * static_cast<std::uint64_t>(-delta);
        _partSize[part] += delta;
        _size += delta;
    }
    int size() const { return _size; }  // tiles counted, wild tiles excluded
    int wilds() const { return _wilds; }
    void setWilds(int g) { _wilds = g; }
    int partSize(int part) const { return _partSize[part]; }
    // Kinds held an odd number of times: how many, and a bit per index.
    int oddCount() const {
        int n = 0;
        for (std::uint64_t key : _partKey) n += static_cast<int>(((key & kLowBits) * kLowBits) >> 60);
        return n;
    }
    std::uint64_t oddKinds() const;

    PartInfo partInfo(int part) const {
        if (_partKey[part] == 0) return emptyPart(part);
        return lookUp(part, _partKey[part]);
    }
    // All four at once: one call, and the memos found once.
    std::array<PartInfo, kParts> partInfos() const;
    // The part's tiles alone form a complete group without wild tiles: melds for a size of
    // 3n, melds and a pair for 3n+2.
    bool partComplete(int part) const;

    // Least wild tiles for the whole hand to become melds and one pair.
    static int handNeed(const std::array<PartInfo, kParts>& parts);
    bool completeWith(int g) const;
    // The tiles of the parts in mask (bit per part) form melds, plus the pair when their
    // number is 3n+2, without wild tiles.
    bool partsComplete(unsigned mask) const;

    // Ascending kinds of one part, repeats included.
    void appendPartKinds(int part, MjTiles& out) const;

    HandShape() = default;

private:
    // Every field given, so that the hot path does not clear the shape first.
    HandShape(const std::array<std::uint64_t, kParts>& keys, const std::array<int, kParts>& sizes, int size)
        : _partKey(keys), _partSize(sizes), _size(size), _wilds(0) {}

    // The low bit of every rank's count; the product's top 4 bits then sum them (at most 9).
    static constexpr std::uint64_t kLowBits = 0x1111111111111111ull;

    static PartInfo lookUp(int part, std::uint64_t key);
    // An empty part needs nothing for melds and two wild tiles for the pair; one tile of any
    // rank makes that two for melds and one for the pair.
    static constexpr PartInfo emptyPart(int part) {
        return {0, 2, 0, static_cast<std::uint16_t>(part < 3 ? 0x1ff : 0x7f)};
    }

    std::array<std::uint64_t, kParts> _partKey{};
    std::array<int, kParts> _partSize{};
    int _size = 0;
    int _wilds = 0;
};

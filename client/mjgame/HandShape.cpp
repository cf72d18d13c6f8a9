#include "client/mjgame/HandShape.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr int kCap = 15;

// Open-addressed memo keyed by a part's counts (4 bits per rank). Suits form chows inside
// ranks 1-9; honours form pungs and pairs only.
class PartMemo {
public:
    PartMemo(int ranks, bool chows) : _ranks(ranks), _chows(chows) {
        _needs.resize(1u << 12);
        _infos.resize(1u << 12);
    }

    PartInfo info(std::uint64_t key) {
        const std::uint64_t tag = key + 1;
        const std::size_t mask = _infos.size() - 1;
        for (std::size_t at = slotOf(key, mask);; at = (at + 1) & mask) {
            const std::uint64_t e = _infos[at];
            if ((e & kTagMask) == tag) return unpackInfo(e);
            if (e == 0) break;
        }
        std::uint64_t n = need(key);
        PartInfo info{static_cast<int>(n & 0xff), static_cast<int>(n >> 8), 0, 0};
        for (int r = 0; r < _ranks; ++r) {
            if (((key >> (4 * r)) & 15) >= 6) continue;  // never asked: at most 5 of a kind plus one
            std::uint64_t more = need(key + (std::uint64_t{1} << (4 * r)));
            if (static_cast<int>(more & 0xff) < info.melds) info.meldDown |= 1u << r;
            if (static_cast<int>(more >> 8) < info.pair) info.pairDown |= 1u << r;
        }
        storeInfo(key, info);
        return info;
    }

private:
    struct Slot {
        std::uint64_t key = 0;  // key + 1, 0 = free
        std::uint64_t value = 0;
    };

    // Results for the wait search in one word each, half the size of a Slot, so that more of
    // the table stays in cache: key + 1 (36 bits; 0 = free), melds and pair (4 bits each, at
    // most 15), meldDown and pairDown (9 bits each).
    static constexpr std::uint64_t kTagMask = (std::uint64_t{1} << 36) - 1;

    static std::uint64_t packInfo(std::uint64_t key, const PartInfo& i) {
        return (key + 1) | static_cast<std::uint64_t>(i.melds) << 36 | static_cast<std::uint64_t>(i.pair) << 40 |
               static_cast<std::uint64_t>(i.meldDown) << 44 | static_cast<std::uint64_t>(i.pairDown) << 53;
    }
    static PartInfo unpackInfo(std::uint64_t v) {
        return {static_cast<int>((v >> 36) & 0xf), static_cast<int>((v >> 40) & 0xf),
                static_cast<std::uint16_t>((v >> 44) & 0x1ff), static_cast<std::uint16_t>((v >> 53) & 0x1ff)};
    }

    // High bits of the product: its low bits would hang on the lowest ranks only, and hands
    // alike there would share one long probe chain.
    static std::size_t slotOf(std::uint64_t key, std::size_t mask) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }

    void storeInfo(std::uint64_t key, const PartInfo& info) {
        if ((_infoUsed + 1) * 2 > _infos.size()) {
            std::vector<std::uint64_t> old(_infos.size() * 2);
            old.swap(_infos);
            for (std::uint64_t e : old)
                if (e) _infos[freeSlot((e & kTagMask) - 1)] = e;
        }
        _infos[freeSlot(key)] = packInfo(key, info);
        ++_infoUsed;
    }
    // Only called for keys not yet in the table.
    std::size_t freeSlot(std::uint64_t key) const {
        const std::size_t mask = _infos.size() - 1;
        std::size_t at = slotOf(key, mask);
        while (_infos[at] != 0) at = (at + 1) & mask;
        return at;
    }

    static Slot& find(std::vector<Slot>& table, std::uint64_t key) {
        std::size_t mask = table.size() - 1;
        std::size_t at = slotOf(key, mask);
        while (table[at].key != 0 && table[at].key != key + 1) at = (at + 1) & mask;
        return table[at];
    }

    static void store(std::vector<Slot>& table, std::size_t& used, std::uint64_t key, std::uint64_t value) {
        if ((used + 1) * 2 > table.size()) {
            std::vector<Slot> old(table.size() * 2);
            old.swap(table);
            for (const Slot& s : old)
                if (s.key) find(table, s.key - 1) = s;
        }
        Slot& s = find(table, key);
        if (s.key == 0) ++used;
        s.key = key + 1;
        s.value = value;
    }

    // melds | pair << 8
    std::uint64_t need(std::uint64_t key) {
        if (key == 0) return 0 | (2u << 8);
        Slot& s = find(_needs, key);
        if (s.key == key + 1) return s.value;
        std::uint64_t v = solve(key);
        store(_needs, _needUsed, key, v);
        return v;
    }

    // Every way the first tile of the lowest rank can be used: in a pung (with 0-2 more of its
    // rank), in a chow with the next ranks that are there, or as the pair; wild tiles fill the
    // gaps.
    std::uint64_t solve(std::uint64_t key) {
        int low = std::countr_zero(key) / 4;
        int shift = 4 * low;
        int here = static_cast<int>((key >> shift) & 15);
        std::uint64_t one = std::uint64_t{1} << shift;
        int melds = kCap, pair = kCap;
        auto meld = [&](int cost, std::uint64_t rest) {
            std::uint64_t sub = need(rest);
            melds = std::min(melds, cost + static_cast<int>(sub & 0xff));
            pair = std::min(pair, cost + static_cast<int>(sub >> 8));
        };
        for (int more = 0; more <= std::min(here - 1, 2); ++more)
            meld(2 - more, key - static_cast<std::uint64_t>(more + 1) * one);
        if (_chows) {
            const bool next = low + 1 < _ranks && ((key >> (shift + 4)) & 15);
            const bool after = low + 2 < _ranks && ((key >> (shift + 8)) & 15);
            if (low <= 6) {
                if (next && after) meld(0, key - one - (one << 4) - (one << 8));
                if (next) meld(1, key - one - (one << 4));
                if (after) meld(1, key - one - (one << 8));
            } else if (low == 7 && next) {
                meld(1, key - one - (one << 4));
            }
        }
        if (here >= 2) pair = std::min(pair, static_cast<int>(need(key - 2 * one) & 0xff));
        pair = std::min(pair, 1 + static_cast<int>(need(key - one) & 0xff));
        return static_cast<std::uint64_t>(std::min(melds, kCap)) | static_cast<std::uint64_t>(std::min(pair, kCap))
                                                                       << 8;
    }

    int _ranks;
    bool _chows;
    std::vector<Slot> _needs;
    std::vector<std::uint64_t> _infos;
    std::size_t _needUsed = 0, _infoUsed = 0;
};

// The tile logic runs on the main loop only, like everything else in the client.
PartMemo& suitMemo() {
    static PartMemo m(9, true);
    return m;
}

PartMemo& honourMemo() {
    static PartMemo m(7, false);
    return m;
}

}  // namespace

std::optional<HandShape> HandShape::fromKinds(const MjTiles& kinds, const MjTiles& ghostKinds, int maxCount) {
    HandShape shape;
    std::array<int, kKinds> held{};
    for (int kind : kinds) {
        int idx = indexOf(kind);
        if (idx < 0 || ++held[idx] > std::min(maxCount, 6)) return std::nullopt;
        if (std::find(ghostKinds.begin(), ghostKinds.end(), kind) != ghostKinds.end()) ++shape._wilds;
        else shape.add(idx, 1);
    }
    return shape;
}

namespace {

// Per value 0-63, one tile as it adds to three words of counts, 4 bits a rank: the 1x suit
// with the honours above it (36 + 28 bits), the 2x suit, the 3x suit. Adding to all three
// words keeps the counts in registers without a branch. A value that is not a tile adds to
// bits 40 and up of the second word, which hold no rank.
struct KindUnit {
    std::uint64_t a = 0, b = 0, c = 0;
};

constexpr int kHonourShift = 36;
constexpr std::uint64_t kNotATile = std::uint64_t{1} << 40;

constexpr std::array<KindUnit, 64> kKindUnits = [] {
    std::array<KindUnit, 64> t{};
    for (int k = 0; k < 64; ++k) {
        auto& u = t[static_cast<std::size_t>(k)];
        const int idx = HandShape::indexOf(k);
        if (idx < 0) {
            u.b = kNotATile;
            continue;
        }
        const int part = HandShape::partOf(idx), rank = HandShape::rankOf(idx);
        const std::uint64_t one = std::uint64_t{1} << (HandShape::kBits * rank);
        if (part == 0) u.a = one;
        if (part == 3) u.a = one << kHonourShift;
        if (part == 1) u.b = one;
        if (part == 2) u.c = one;
    }
    return t;
}();

// A 1 in the low bit of each rank's 4 bits, for a suit and for the first word.
constexpr std::uint64_t kLowSuit = 0x111111111ull;
constexpr std::uint64_t kLowFirst = kLowSuit | 0x1111111ull << kHonourShift;
constexpr std::uint64_t kSuitMask = (std::uint64_t{1} << kHonourShift) - 1;

// Some count of the word is above most (0-6). A count is at most 15 here; above 7 its high
// bit is set, else adding 7 - most carries into the high bit exactly when it is above most.
constexpr bool anyAbove(std::uint64_t word, std::uint64_t low, int most) {
    const std::uint64_t high = low * 8;
    return ((word & high) | (((word & ~high) + low * static_cast<std::uint64_t>(7 - most)) & high)) != 0;
}

// Sum of the 4-bit counts of a key (at most 15 each, 9 of them).
constexpr int countSum(std::uint64_t key) {
    const std::uint64_t bytes = (key & 0x0f0f0f0f0f0f0f0full) + ((key >> 4) & 0x0f0f0f0f0f0f0f0full);
    return static_cast<int>((bytes * 0x0101010101010101ull) >> 56);
}

}  // namespace

std::optional<HandShape> HandShape::countKinds(const int* first, const int* last, int limit) {
    std::uint64_t a = 0, b = 0, c = 0;
    // Any bit above the low six of a value: not a tile (negative values included).
    unsigned beyond = 0;
    const int most = std::clamp(limit, 0, 6);
    // The first block may count 15 of a kind before the check; every later one starts from at
    // most `most` and may add 15 - most.
    for (std::ptrdiff_t block = 15; first != last; block = 15 - most) {
        const int* end = last - first > block ? first + block : last;
        for (; first != end; ++first) {
            const unsigned value = static_cast<unsigned>(*first);
            beyond |= value;
            const KindUnit& u = kKindUnits[value & 63];
            a += u.a;
            b += u.b;
            c += u.c;
        }
        if ((beyond & ~63u) || (b & ~kSuitMask) || anyAbove(a, kLowFirst, most) || anyAbove(b, kLowSuit, most) ||
            anyAbove(c, kLowSuit, most))
            return std::nullopt;
    }
    const std::array<std::uint64_t, kParts> keys{a & kSuitMask, b, c, a >> kHonourShift};
    const std::array<int, kParts> sizes{countSum(keys[0]), countSum(b), countSum(c), countSum(keys[3])};
    return HandShape(keys, sizes, sizes[0] + sizes[1] + sizes[2] + sizes[3]);
}

std::uint64_t HandShape::oddKinds() const {
    std::uint64_t odd = 0;
    for (int p = 0; p < kParts; ++p)
        for (std::uint64_t bits = _partKey[p] & kLowBits; bits; bits &= bits - 1)
            odd |= std::uint64_t{1} << (9 * p + std::countr_zero(bits) / kBits);
    return odd;
}

PartInfo HandShape::lookUp(int part, std::uint64_t key) {
    return part < 3 ? suitMemo().info(key) : honourMemo().info(key);
}

std::array<PartInfo, HandShape::kParts> HandShape::partInfos() const {
    PartMemo& suits = suitMemo();
    std::array<PartInfo, kParts> out;
    for (int p = 0; p < 3; ++p) out[p] = _partKey[p] ? suits.info(_partKey[p]) : emptyPart(p);
    out[3] = _partKey[3] ? honourMemo().info(_partKey[3]) : emptyPart(3);
    return out;
}

bool HandShape::partComplete(int part) const {
    int m = _partSize[part] % 3;
    if (m == 1) return false;
    PartInfo n = partInfo(part);
    return m == 0 ? n.melds == 0 : n.pair == 0;
}

int HandShape::handNeed(const std::array<PartInfo, kParts>& parts) {
    int melds = 0;
    for (const auto& n : parts) melds += n.melds;
    int best = 4 * kCap;
    for (const auto& n : parts) best = std::min(best, melds - n.melds + n.pair);
    return best;
}

bool HandShape::completeWith(int g) const {
    std::array<PartInfo, kParts> parts;
    for (int p = 0; p < kParts; ++p) parts[p] = partInfo(p);
    int need = handNeed(parts);
    return need <= g && (g - need) % 3 == 0;
}

bool HandShape::partsComplete(unsigned mask) const {
    int total = 0;
    for (int p = 0; p < kParts; ++p)
        if (mask & (1u << p)) total += _partSize[p];
    if (total % 3 == 1) return false;
    bool pairLeft = total % 3 == 2;
    for (int p = 0; p < kParts; ++p) {
        if (!(mask & (1u << p))) continue;
        int m = _partSize[p] % 3;
        if (m == 1) return false;
        if (m == 2) {
            // Only one part can hold the pair.
            if (!pairLeft) return false;
            pairLeft = false;
        }
        if (!partComplete(p)) return false;
    }
    return !pairLeft;
}

void HandShape::appendPartKinds(int part, MjTiles& out) const {
    int from = part * 9, to = part < 3 ? from + 9 : kKinds;
    for (int i = from; i < to; ++i)
        for (int c = count(i); c > 0; --c) out.push_back(kindAt(i));
}

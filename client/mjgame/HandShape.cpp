#include "client/mjgame/HandShape.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr int kCap = 15;

// Open-addressed memo keyed by a part's counts (3 bits per rank). Suits form chows inside
// ranks 1-9; honours form pungs and pairs only.
class PartMemo {
public:
    PartMemo(int ranks, bool chows) : _ranks(ranks), _chows(chows) {
        _needs.resize(1u << 12);
        _infos.resize(1u << 12);
    }

    PartInfo info(std::uint32_t key) {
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
            if (((key >> (3 * r)) & 7) >= 6) continue;   // never asked: at most 5 of a kind plus one
            std::uint64_t more = need(key + (1u << (3 * r)));
            if (static_cast<int>(more & 0xff) < info.melds) info.meldDown |= 1u << r;
            if (static_cast<int>(more >> 8) < info.pair) info.pairDown |= 1u << r;
        }
        storeInfo(key, info);
        return info;
    }

private:
    struct Slot {
        std::uint32_t key = 0;   // key + 1, 0 = free
        std::uint64_t value = 0;
    };

    // Results for the wait search in one word each, half the size of a Slot, so that more of
    // the table stays in cache: key + 1 (28 bits; 0 = free), melds and pair (4 bits each, at
    // most 15), meldDown and pairDown (9 bits each).
    static constexpr std::uint64_t kTagMask = (std::uint64_t{1} << 28) - 1;

    static std::uint64_t packInfo(std::uint32_t key, const PartInfo& i) {
        return (std::uint64_t{key} + 1) | static_cast<std::uint64_t>(i.melds) << 28 |
               static_cast<std::uint64_t>(i.pair) << 32 | static_cast<std::uint64_t>(i.meldDown) << 36 |
               static_cast<std::uint64_t>(i.pairDown) << 45;
    }
    static PartInfo unpackInfo(std::uint64_t v) {
        return {static_cast<int>((v >> 28) & 0xf), static_cast<int>((v >> 32) & 0xf),
                static_cast<std::uint16_t>((v >> 36) & 0x1ff), static_cast<std::uint16_t>((v >> 45) & 0x1ff)};
    }

    // High bits of the product: its low bits would hang on the lowest ranks only, and hands
    // alike there would share one long probe chain.
    static std::size_t slotOf(std::uint32_t key, std::size_t mask) {
        return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }

    void storeInfo(std::uint32_t key, const PartInfo& info) {
        if ((_infoUsed + 1) * 2 > _infos.size()) {
            std::vector<std::uint64_t> old(_infos.size() * 2);
            old.swap(_infos);
            for (std::uint64_t e : old)
                if (e) _infos[freeSlot(static_cast<std::uint32_t>((e & kTagMask) - 1))] = e;
        }
        _infos[freeSlot(key)] = packInfo(key, info);
        ++_infoUsed;
    }
    // Only called for keys not yet in the table.
    std::size_t freeSlot(std::uint32_t key) const {
        const std::size_t mask = _infos.size() - 1;
        std::size_t at = slotOf(key, mask);
        while (_infos[at] != 0) at = (at + 1) & mask;
        return at;
    }

    static Slot& find(std::vector<Slot>& table, std::uint32_t key) {
        std::size_t mask = table.size() - 1;
        std::size_t at = slotOf(key, mask);
        while (table[at].key != 0 && table[at].key != key + 1) at = (at + 1) & mask;
        return table[at];
    }

    static void store(std::vector<Slot>& table, std::size_t& used, std::uint32_t key, std::uint64_t value) {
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
    std::uint64_t need(std::uint32_t key) {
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
    std::uint64_t solve(std::uint32_t key) {
        int low = std::countr_zero(key) / 3;
        int shift = 3 * low;
        int here = (key >> shift) & 7;
        std::uint32_t one = 1u << shift;
        int melds = kCap, pair = kCap;
        auto meld = [&](int cost, std::uint32_t rest) {
            std::uint64_t sub = need(rest);
            melds = std::min(melds, cost + static_cast<int>(sub & 0xff));
            pair = std::min(pair, cost + static_cast<int>(sub >> 8));
        };
        for (int more = 0; more <= std::min(here - 1, 2); ++more) meld(2 - more, key - (more + 1) * one);
        if (_chows) {
            int next = low + 1 < _ranks ? (key >> (shift + 3)) & 7 : 0;
            int after = low + 2 < _ranks ? (key >> (shift + 6)) & 7 : 0;
            if (low <= 6) {
                if (next && after) meld(0, key - one - (one << 3) - (one << 6));
                if (next) meld(1, key - one - (one << 3));
                if (after) meld(1, key - one - (one << 6));
            } else if (low == 7 && next) {
                meld(1, key - one - (one << 3));
            }
        }
        if (here >= 2) pair = std::min(pair, static_cast<int>(need(key - 2 * one) & 0xff));
        pair = std::min(pair, 1 + static_cast<int>(need(key - one) & 0xff));
        return static_cast<std::uint64_t>(std::min(melds, kCap)) | static_cast<std::uint64_t>(std::min(pair, kCap)) << 8;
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
        if (std::find(ghostKinds.begin(), ghostKinds.end(), kind) != ghostKinds.end())
            ++shape._wilds;
        else
            shape.add(idx, 1);
    }
    return shape;
}

namespace {

// Per index, one tile as it adds to the part keys: parts 0 and 1 in the low and high half of
// one word, parts 2 and 3 in another, so the keys build up in registers; and to the part
// sizes, 16 bits a part.
struct KindUnit {
    std::uint64_t keys01 = 0, keys23 = 0, sizes = 0;
};

constexpr std::array<KindUnit, HandShape::kKinds> kKindUnits = [] {
    std::array<KindUnit, HandShape::kKinds> t{};
    for (int i = 0; i < HandShape::kKinds; ++i) {
        const int part = i < 27 ? i / 9 : 3, rank = i < 27 ? i % 9 : i - 27;
        const std::uint64_t key = std::uint64_t{1} << (3 * rank + 32 * (part & 1));
        auto& u = t[static_cast<std::size_t>(i)];
        (part < 2 ? u.keys01 : u.keys23) = key;
        u.sizes = std::uint64_t{1} << (16 * part);
    }
    return t;
}();

}  // namespace

std::optional<HandShape> HandShape::countKinds(const int* first, const int* last, int limit) {
    std::array<std::uint8_t, kKinds> counts{};
    std::uint64_t keys01 = 0, keys23 = 0, sizes = 0, odd = 0;
    const int most = std::min(limit, 6);
    for (; first != last; ++first) {
        const int idx = indexOf(*first);
        if (idx < 0 || counts[static_cast<std::size_t>(idx)] >= most) return std::nullopt;
        ++counts[static_cast<std::size_t>(idx)];
        const KindUnit& u = kKindUnits[static_cast<std::size_t>(idx)];
        keys01 += u.keys01;
        keys23 += u.keys23;
        sizes += u.sizes;
        odd ^= std::uint64_t{1} << idx;
    }
    const std::array<int, kParts> partSizes{static_cast<int>(sizes & 0xffff), static_cast<int>((sizes >> 16) & 0xffff),
                                            static_cast<int>((sizes >> 32) & 0xffff), static_cast<int>(sizes >> 48)};
    return HandShape(counts,
                     {static_cast<std::uint32_t>(keys01), static_cast<std::uint32_t>(keys01 >> 32),
                      static_cast<std::uint32_t>(keys23), static_cast<std::uint32_t>(keys23 >> 32)},
                     partSizes, partSizes[0] + partSizes[1] + partSizes[2] + partSizes[3], odd);
}

HandShape HandShape::fromCounts(const std::array<std::uint8_t, kKinds>& counts, int wilds) {
    HandShape shape;
    shape._counts = counts;
    shape._wilds = wilds;
    for (int part = 0, i = 0; part < kParts; ++part) {
        const int ranks = part < 3 ? 9 : 7;
        std::uint32_t key = 0;
        int size = 0;
        for (int r = 0; r < ranks; ++r, ++i) {
            const std::uint32_t c = counts[i];
            key |= c << (3 * r);
            size += static_cast<int>(c);
            shape._odd |= std::uint64_t{c & 1} << i;
        }
        shape._partKey[part] = key;
        shape._partSize[part] = size;
        shape._size += size;
    }
    return shape;
}

PartInfo HandShape::lookUp(int part, std::uint32_t key) {
    return part < 3 ? suitMemo().info(key) : honourMemo().info(key);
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
        for (int c = 0; c < _counts[i]; ++c) out.push_back(kindAt(i));
}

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
        Slot& s = find(_infos, key);
        if (s.key == key + 1) return unpackInfo(s.value);
        std::uint64_t n = need(key);
        PartInfo info{static_cast<int>(n & 0xff), static_cast<int>(n >> 8), 0, 0};
        for (int r = 0; r < _ranks; ++r) {
            if (((key >> (3 * r)) & 7) >= 6) continue;   // never asked: at most 5 of a kind plus one
            std::uint64_t more = need(key + (1u << (3 * r)));
            if (static_cast<int>(more & 0xff) < info.melds) info.meldDown |= 1u << r;
            if (static_cast<int>(more >> 8) < info.pair) info.pairDown |= 1u << r;
        }
        store(_infos, _infoUsed, key, packInfo(info));
        return info;
    }

private:
    struct Slot {
        std::uint32_t key = 0;   // key + 1, 0 = free
        std::uint64_t value = 0;
    };

    static std::uint64_t packInfo(const PartInfo& i) {
        return static_cast<std::uint64_t>(i.melds) | static_cast<std::uint64_t>(i.pair) << 8 |
               static_cast<std::uint64_t>(i.meldDown) << 16 | static_cast<std::uint64_t>(i.pairDown) << 32;
    }
    static PartInfo unpackInfo(std::uint64_t v) {
        return {static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff),
                static_cast<std::uint16_t>((v >> 16) & 0xffff), static_cast<std::uint16_t>((v >> 32) & 0xffff)};
    }

    static Slot& find(std::vector<Slot>& table, std::uint32_t key) {
        std::size_t mask = table.size() - 1;
        // High bits of the product: its low bits would hang on the lowest ranks only, and
        // hands alike there would share one long probe chain.
        std::size_t at = static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 32) & mask;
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
    std::vector<Slot> _needs, _infos;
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

bool HandShape::countKinds(const int* first, const int* last, int limit, HandShape& out) {
    std::array<std::uint8_t, kKinds> counts{};
    std::array<std::uint32_t, kParts> keys{};
    std::array<int, kParts> sizes{};
    std::uint64_t odd = 0;
    const int most = std::min(limit, 6);
    for (; first != last; ++first) {
        const int idx = indexOf(*first);
        if (idx < 0 || counts[static_cast<std::size_t>(idx)] >= most) return false;
        ++counts[static_cast<std::size_t>(idx)];
        const int part = kPartOf[static_cast<std::size_t>(idx)];
        keys[static_cast<std::size_t>(part)] += 1u << (3 * kRankOf[static_cast<std::size_t>(idx)]);
        ++sizes[static_cast<std::size_t>(part)];
        odd ^= std::uint64_t{1} << idx;
    }
    out._counts = counts;
    out._partKey = keys;
    out._partSize = sizes;
    out._size = sizes[0] + sizes[1] + sizes[2] + sizes[3];
    out._wilds = 0;
    out._odd = odd;
    return true;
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

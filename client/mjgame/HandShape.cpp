#include "client/mjgame/HandShape.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr int kInf = 1000;

// Open-addressed memo of per-suit needs, keyed by the suit's nine counts (3 bits each).
class SuitMemo {
public:
    SuitMemo() { rehash(1u << 14); }

    PartNeed need(std::uint32_t key) {
        if (key == 0) return {0, 2};
        std::size_t slot = find(key);
        if (_keys[slot] == key + 1) return unpack(_values[slot]);
        PartNeed n = solve(key);
        // solve() may have grown the table: look the slot up again.
        if ((_used + 1) * 2 > _keys.size()) rehash(_keys.size() * 2);
        slot = find(key);
        _keys[slot] = key + 1;
        _values[slot] = pack(n);
        ++_used;
        return n;
    }

private:
    static std::uint16_t pack(PartNeed n) {
        return static_cast<std::uint16_t>(n.melds | (n.pair << 8));
    }
    static PartNeed unpack(std::uint16_t v) { return {v & 0xff, v >> 8}; }

    std::size_t find(std::uint32_t key) const {
        std::size_t mask = _keys.size() - 1;
        std::size_t slot = (key * 2654435761u) & mask;
        while (_keys[slot] != 0 && _keys[slot] != key + 1) slot = (slot + 1) & mask;
        return slot;
    }

    void rehash(std::size_t capacity) {
        std::vector<std::uint32_t> oldKeys = std::move(_keys);
        std::vector<std::uint16_t> oldValues = std::move(_values);
        _keys.assign(capacity, 0);
        _values.assign(capacity, 0);
        for (std::size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] == 0) continue;
            std::size_t slot = find(oldKeys[i] - 1);
            _keys[slot] = oldKeys[i];
            _values[slot] = oldValues[i];
        }
    }

    // Every way the first tile of the lowest rank can be used: in a pung (with 0-2 more of its
    // rank), in a chow with the next ranks that are there, or as the pair; wild tiles fill the
    // gaps. Chows stay inside ranks 1-9.
    PartNeed solve(std::uint32_t key) {
        int low = std::countr_zero(key) / 3;
        int shift = 3 * low;
        int here = (key >> shift) & 7;
        std::uint32_t one = 1u << shift;
        PartNeed best{kInf, kInf};
        auto meld = [&](int cost, std::uint32_t rest) {
            PartNeed sub = need(rest);
            best.melds = std::min(best.melds, cost + sub.melds);
            best.pair = std::min(best.pair, cost + sub.pair);
        };
        for (int more = 0; more <= std::min(here - 1, 2); ++more) meld(2 - more, key - (more + 1) * one);
        int next = low + 1 <= 8 ? (key >> (shift + 3)) & 7 : 0;
        int after = low + 2 <= 8 ? (key >> (shift + 6)) & 7 : 0;
        if (low <= 6) {
            if (next && after) meld(0, key - one - (one << 3) - (one << 6));
            if (next) meld(1, key - one - (one << 3));
            if (after) meld(1, key - one - (one << 6));
        } else if (low == 7 && next) {
            meld(1, key - one - (one << 3));
        }
        if (here >= 2) best.pair = std::min(best.pair, need(key - 2 * one).melds);
        best.pair = std::min(best.pair, 1 + need(key - one).melds);
        return best;
    }

    std::vector<std::uint32_t> _keys;   // key + 1, 0 = free
    std::vector<std::uint16_t> _values;
    std::size_t _used = 0;
};

SuitMemo& memo() {
    thread_local SuitMemo m;
    return m;
}

int honourMeldCost(int c) { return (3 - c % 3) % 3; }

}  // namespace

int HandShape::indexOf(int kind) {
    if (kind >= 11 && kind <= 39) {
        int rank = kind % 10;
        if (rank == 0) return -1;
        return (kind / 10 - 1) * 9 + rank - 1;
    }
    if (kind >= 41 && kind <= 47) return 27 + kind - 41;
    return -1;
}

int HandShape::kindAt(int index) {
    if (index < 27) return (index / 9 + 1) * 10 + index % 9 + 1;
    return 41 + index - 27;
}

std::optional<HandShape> HandShape::fromKinds(const MjTiles& kinds, const MjTiles& ghostKinds,
                                              int maxCount) {
    HandShape shape;
    std::array<int, kKinds> held{};
    for (int kind : kinds) {
        int idx = indexOf(kind);
        if (idx < 0 || ++held[idx] > maxCount) return std::nullopt;
        if (std::find(ghostKinds.begin(), ghostKinds.end(), kind) != ghostKinds.end())
            ++shape._wilds;
        else
            shape.add(idx, 1);
    }
    return shape;
}

PartNeed HandShape::partNeed(int part) const {
    if (part < 3) {
        std::uint32_t key = 0;
        for (int r = 0; r < 9; ++r) key |= static_cast<std::uint32_t>(_counts[part * 9 + r]) << (3 * r);
        return memo().need(key);
    }
    PartNeed n{0, 0};
    int pairDelta = 2;   // a pair of two wild tiles
    for (int i = 27; i < kKinds; ++i) {
        int c = _counts[i];
        if (c == 0) continue;
        int meld = honourMeldCost(c);
        n.melds += meld;
        int pair = honourMeldCost(c - 1) + 1;
        if (c >= 2) pair = std::min(pair, honourMeldCost(c - 2));
        pairDelta = std::min(pairDelta, pair - meld);
    }
    n.pair = n.melds + pairDelta;
    return n;
}

bool HandShape::partComplete(int part) const {
    int m = _partSize[part] % 3;
    if (m == 1) return false;
    PartNeed n = partNeed(part);
    return m == 0 ? n.melds == 0 : n.pair == 0;
}

int HandShape::handNeed(const std::array<PartNeed, kParts>& needs) {
    int melds = 0;
    for (const auto& n : needs) melds += n.melds;
    int best = kInf;
    for (const auto& n : needs) best = std::min(best, melds - n.melds + n.pair);
    return best;
}

bool HandShape::completeWith(int g) const {
    std::array<PartNeed, kParts> needs;
    for (int p = 0; p < kParts; ++p) needs[p] = partNeed(p);
    int need = handNeed(needs);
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

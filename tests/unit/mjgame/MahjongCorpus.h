#pragma once
// A fixed-seed corpus of hands for the differential test and the benchmark: random deals,
// hands one tile from complete, and one-suit hands, each with a given number of wild tiles.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "client/mjgame/MjTypes.h"

namespace mjcorpus {

struct Hand {
    MjTiles kinds;   // tile kinds; the wild tiles among them are of the kind in ghosts
    MjTiles ghosts;  // empty when the hand has no wild tiles
};

// Own generator so the corpus is the same with every standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : _s(seed ? seed : 1) {}
    std::uint32_t next() {
        _s ^= _s << 13;
        _s ^= _s >> 7;
        _s ^= _s << 17;
        return static_cast<std::uint32_t>(_s >> 11);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t _s;
};

inline const MjTiles& allKinds() {
    static const MjTiles k = [] {
        MjTiles v;
        for (int s = 1; s <= 3; ++s)
            for (int r = 1; r <= 9; ++r) v.push_back(s * 10 + r);
        for (int h = 41; h <= 47; ++h) v.push_back(h);
        return v;
    }();
    return k;
}

enum class Kind { Deal, NearComplete, OneSuit };

class Builder {
public:
    explicit Builder(Rng& rng) : _rng(rng) {}

    // size tiles in all, wilds of them of one wild kind.
    Hand make(Kind kind, int size, int wilds) {
        for (;;) {
            Hand h;
            std::array<int, 48> held{};
            int ghost = 0;
            if (wilds > 0) {
                ghost = allKinds()[_rng.below(34)];
                h.ghosts = {ghost};
                for (int i = 0; i < wilds; ++i) h.kinds.push_back(ghost);
                held[ghost] = wilds;
            }
            bool ok = false;
            switch (kind) {
                case Kind::Deal: ok = deal(h, held, ghost, size - wilds, allKinds()); break;
                case Kind::OneSuit: {
                    int suit = 1 + _rng.below(3);
                    MjTiles pool;
                    for (int r = 1; r <= 9; ++r) pool.push_back(suit * 10 + r);
                    ok = deal(h, held, ghost, size - wilds, pool);
                    break;
                }
                case Kind::NearComplete: ok = nearComplete(h, held, ghost, size - wilds); break;
            }
            if (ok) {
                std::sort(h.kinds.begin(), h.kinds.end());
                return h;
            }
        }
    }

private:
    bool put(Hand& h, std::array<int, 48>& held, int ghost, int k) {
        if (k == ghost || held[k] >= 4) return false;
        ++held[k];
        h.kinds.push_back(k);
        return true;
    }

    bool deal(Hand& h, std::array<int, 48>& held, int ghost, int n, const MjTiles& pool) {
        int guard = 0;
        while (n > 0) {
            if (++guard > 1000) return false;
            if (put(h, held, ghost, pool[_rng.below(static_cast<int>(pool.size()))])) --n;
        }
        return true;
    }

    // A complete hand of melds and a pair, cut to n tiles by dropping random tiles.
    bool nearComplete(Hand& h, std::array<int, 48>& held, int ghost, int n) {
        MjTiles full;
        std::array<int, 48> used = held;
        auto take = [&](std::initializer_list<int> ks) {
            std::array<int, 48> after = used;
            for (int k : ks)
                if (k == ghost || ++after[k] > 4) return false;
            used = after;
            full.insert(full.end(), ks.begin(), ks.end());
            return true;
        };
        int pairKind = allKinds()[_rng.below(34)];
        if (!take({pairKind, pairKind})) return false;
        int guard = 0;
        while (static_cast<int>(full.size()) < n + 1) {
            if (++guard > 1000) return false;
            int t = allKinds()[_rng.below(34)];
            if (t < 40 && t % 10 <= 7 && _rng.below(2) == 0) take({t, t + 1, t + 2});
            else take({t, t, t});
        }
        while (static_cast<int>(full.size()) > n) full.erase(full.begin() + _rng.below(static_cast<int>(full.size())));
        for (int k : full)
            if (!put(h, held, ghost, k)) return false;
        return true;
    }

    Rng& _rng;
};

// count hands per kind of hand, of the given size, each with the given number of wild tiles.
inline std::vector<Hand> corpus(std::uint64_t seed, int perKind, int size, int wilds) {
    Rng rng(seed * 1000003u + static_cast<std::uint64_t>(size * 10 + wilds));
    Builder b(rng);
    std::vector<Hand> hands;
    for (Kind k : {Kind::Deal, Kind::NearComplete, Kind::OneSuit})
        for (int i = 0; i < perKind; ++i) hands.push_back(b.make(k, size, wilds));
    return hands;
}

}  // namespace mjcorpus

// The count-based search against the backtracking reference on a fixed-seed corpus, and
// against an independent wild-tile solver where the reference's counting formulas fall short.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/unit/mjgame/MahjongCorpus.h"
#include "tests/unit/mjgame/MahjongReference.h"
#include "tests/unit/mjgame/MjPrinters.h"

namespace {

std::string show(const MjTiles& v) {
    std::ostringstream o;
    for (int k : v) o << k << ' ';
    return o.str();
}

bool contains(const MjTiles& v, int k) { return std::find(v.begin(), v.end(), k) != v.end(); }

// Wild tiles stand for any tile: the lowest tile goes into the pair, a pung or a chow, each
// other member taken from the list or from the wild tiles.
bool solve(MjTiles list, int g, bool pairLeft) {
    if (list.empty()) return pairLeft ? g >= 2 && (g - 2) % 3 == 0 : g % 3 == 0;
    int t = list.front();
    list.erase(list.begin());
    auto tryWith = [&](std::initializer_list<int> members, bool usesPair) {
        MjTiles rest = list;
        int need = 0;
        for (int m : members) {
            auto it = std::find(rest.begin(), rest.end(), m);
            if (it != rest.end()) rest.erase(it);
            else ++need;
        }
        return need <= g && solve(rest, g - need, pairLeft && !usesPair);
    };
    auto jokerOnly = [&](int jokers, bool usesPair) {
        return jokers <= g && solve(list, g - jokers, pairLeft && !usesPair);
    };
    if (pairLeft && (tryWith({t}, true) || jokerOnly(1, true))) return true;
    if (tryWith({t, t}, false) || jokerOnly(2, false)) return true;
    if (t < 40) {
        int r = t % 10;
        for (int start = r - 2; start <= r; ++start) {
            if (start < 1 || start > 7) continue;
            int base = t - r + start;
            MjTiles others;
            for (int k = base; k < base + 3; ++k)
                if (k != t) others.push_back(k);
            // each other member either from the list or wild
            for (int mask = 0; mask < 4; ++mask) {
                MjTiles rest = list;
                int need = 0;
                bool ok = true;
                for (int b = 0; b < 2; ++b) {
                    if (mask & (1 << b)) {
                        auto it = std::find(rest.begin(), rest.end(), others[b]);
                        if (it == rest.end()) ok = false;
                        else rest.erase(it);
                    } else {
                        ++need;
                    }
                }
                if (ok && need <= g && solve(rest, g - need, pairLeft)) return true;
            }
        }
    }
    return false;
}

MjTiles realTiles(const MjTiles& kinds, const MjTiles& ghosts) {
    MjTiles r;
    for (int k : kinds)
        if (!contains(ghosts, k)) r.push_back(k);
    std::sort(r.begin(), r.end());
    return r;
}

// The reference's waits come out of the fast search in the same relative order; every wait
// of the fast search completes the hand, and no completing candidate is missed.
void expectSoundSuperset(const MahjongUtils& mj, const MjTiles& kinds, const MjTiles& ghosts, const MjTiles& fast,
                         const MjTiles& ref, bool sevenPairs) {
    std::size_t at = 0;
    for (int k : fast)
        if (at < ref.size() && ref[at] == k) ++at;
    EXPECT_EQ(at, ref.size()) << "hand " << show(kinds) << " fast " << show(fast) << " ref " << show(ref);
    MjTiles real = realTiles(kinds, ghosts);
    int g = static_cast<int>(kinds.size() - real.size());
    for (int c : mj.cardStore()) {
        MjTiles with = real;
        with.push_back(c);
        std::sort(with.begin(), with.end());
        bool completes = solve(with, g, true);
        if (completes) { EXPECT_TRUE(contains(fast, c)) << "hand " << show(kinds) << " misses " << c; }
        if (!completes && !sevenPairs && contains(fast, c))
            ADD_FAILURE() << "hand " << show(kinds) << " false wait " << c;
    }
}

TEST(SearchDifferential, ThirteenTileWaitsAgreeWithReference) {
    MahjongUtils fast;
    ReferenceMahjong ref;
    ReferenceMahjong refSoundOrphans;
    refSoundOrphans.orphansWithAddedTile = false;
    for (int wilds = 0; wilds <= 4; ++wilds) {
        for (const auto& h : mjcorpus::corpus(7, 30, 13, wilds)) {
            for (const MjTiles& rules : {MjTiles{}, MjTiles{2}}) {
                MjTiles a = fast.getTingCards(h.kinds, h.ghosts, rules, true);
                MjTiles b = ref.getTingCards(h.kinds, h.ghosts, rules, true);
                if (wilds == 0) ASSERT_EQ(a, b) << "hand " << show(h.kinds);
                else expectSoundSuperset(fast, h.kinds, h.ghosts, a, b, !rules.empty());
            }
            if (wilds == 0) {
                // Without the added tile the rules' own thirteen-orphans test is sound.
                MjTiles a = fast.getTingCards(h.kinds, {}, {2, 3}, true);
                ASSERT_EQ(a, refSoundOrphans.getTingCards(h.kinds, {}, {2, 3}, true)) << show(h.kinds);
            }
        }
    }
}

TEST(SearchDifferential, FourteenTileDiscardsAgreeWithReference) {
    MahjongUtils fast;
    ReferenceMahjong ref;
    for (int wilds = 0; wilds <= 4; ++wilds) {
        for (const auto& h : mjcorpus::corpus(11, 10, 14, wilds)) {
            auto a = fast.getBetTingTiles(h.kinds, h.ghosts, {2}, true);
            auto b = ref.getBetTingTiles(h.kinds, h.ghosts, {2}, true);
            if (wilds == 0) {
                ASSERT_EQ(a, b) << "hand " << show(h.kinds);
                continue;
            }
            // Same discards in the same order wherever the reference finds a wait.
            std::size_t at = 0;
            for (const auto& rec : a) {
                if (at < b.size() && b[at].bet == rec.bet) {
                    MjTiles rest = h.kinds;
                    rest.erase(std::find(rest.begin(), rest.end(), *rec.bet));
                    expectSoundSuperset(fast, rest, h.ghosts, rec.ting, b[at].ting, true);
                    ++at;
                }
            }
            EXPECT_EQ(at, b.size()) << "hand " << show(h.kinds);
        }
    }
}

TEST(SearchDifferential, CodesGiveTheSameWaitsAsKinds) {
    MahjongUtils mj;
    for (const auto& h : mjcorpus::corpus(3, 20, 13, 1)) {
        MjTiles codes;
        for (int k : h.kinds)
            codes.push_back(k > 40 ? 192 + k - 41 : (k / 10 == 3 ? 0 : k / 10 == 1 ? 64 : 128) + k % 10 - 1);
        EXPECT_EQ(mj.getTingCards(codes, h.ghosts, {2}, false), mj.getTingCards(h.kinds, h.ghosts, {2}, true));
    }
}

// With two wild kinds a hand can hold five or more wild tiles; the counting formulas then
// miss waits (they always take an equal pair as the pair), the count-based search does not.
TEST(SearchDifferential, ManyWildTilesFindEveryCompletion) {
    MahjongUtils fast;
    ReferenceMahjong ref;
    mjcorpus::Rng rng(99);
    const MjTiles ghosts{41, 47};
    for (int iter = 0; iter < 120; ++iter) {
        int wilds = 5 + rng.below(4);
        MjTiles kinds;
        std::array<int, 48> held{};
        for (int i = 0; i < wilds; ++i) {
            int g = i < 4 ? 41 : 47;
            kinds.push_back(g);
            ++held[g];
        }
        while (kinds.size() < 13) {
            int k = mjcorpus::allKinds()[rng.below(27)];
            if (held[k] < 4) {
                ++held[k];
                kinds.push_back(k);
            }
        }
        std::sort(kinds.begin(), kinds.end());
        expectSoundSuperset(fast, kinds, ghosts, fast.getTingCards(kinds, ghosts, {}, true),
                            ref.getTingCards(kinds, ghosts, {}, true), false);
    }
}

}  // namespace

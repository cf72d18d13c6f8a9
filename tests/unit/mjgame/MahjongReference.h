/*
 * Finds the tiles a hand waits for by taking pairs and melds out of lists of kinds and trying
 * again on what is left. getTingCards splits the hand into groups and gathers the waits of seven
 * pairs, thirteen orphans and the general search, which is notGhost without wild tiles and
 * hasGhost with them. getBetTingTiles runs getTingCards once for each kind that could be
 * discarded. The searches edit their list in place, so it must be sorted, and a caller that still
 * needs it passes a copy.
 */
#pragma once
// The waiting-tile search written out directly as backtracking over sorted kind lists, the
// way the rules describe it. The tests check the count-based search against it and the
// benchmark measures both; the rule sets of MahjongUtils run on it through the overrides.
#include <algorithm>
#include <array>

#include "client/mjgame/MahjongUtils.h"

class ReferenceMahjong : public MahjongUtils {
public:
    // The ones and nines of the three suits, then the seven kinds from 41 to 47.
    static constexpr std::array<int, 13> kOrphans{11, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47};

    bool whileSelect(MjTiles& list) const override { return select(list); }

    // True when the list splits wholly into melds, plus one pair if its size leaves 2 on division
    // by 3. A list that succeeds ends up empty, one that fails is as it came. For {11,11,12,13,14}
    // the pair 11 goes first, then the chow 12,13,14, and nothing is left.
    static bool select(MjTiles& list) {
        const std::size_t n = list.size();
        if (n % 3 == 2) {
            // Each equal pair is tried in turn, because the first may belong to a pung or chow.
            // Without it the size is a multiple of 3, so no second pair is looked for deeper down.
            for (std::size_t i = 0; i + 1 < list.size(); ++i) {
                if (list[i] != list[i + 1]) continue;
                int a = list[i], b = list[i + 1];
                list.erase(list.begin() + i, list.begin() + i + 2);
                if (select(list)) return true;
                // Back at the same index, which keeps the list sorted and i valid for the next
                // try.
                list.insert(list.begin() + i, {a, b});
            }
            return false;
        }
        if (takeMelds(list, [](MjTiles& rest) { return select(rest); })) return true;
        // An empty list counts as complete. A size that leaves 1 on division by 3 always ends here
        // with tiles over, and fails.
        return list.empty();
    }

    // Pungs at every position, then chows from the first of each run; each removal is followed by
    // test(rest); the list is restored when nothing succeeds.
    template <typename Test>
    static bool takeMelds(MjTiles& list, Test test) {
        for (std::size_t i = 0; i + 2 < list.size(); ++i) {
            if (list[i] != list[i + 1] || list[i + 1] != list[i + 2]) continue;
            int t = list[i];
            list.erase(list.begin() + i, list.begin() + i + 3);
            if (test(list)) return true;
            list.insert(list.begin() + i, {t, t, t});
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            int t = list[i];
            // A chow starts at rank 7 at the latest (17,18,19), and kinds from 41 up form none.
            if (!(t < 40 && t % 10 <= 7)) continue;
            // A second copy of the same kind would give the same chow again.
            if (i > 0 && list[i - 1] == t) continue;
            // Copies may lie between the three tiles: in {11,11,12,13} the chow from index 0 uses
            // indexes 0, 2 and 3.
            std::size_t j = i + 1;
            while (j < list.size() && list[j] != t + 1) ++j;
            if (j >= list.size()) continue;
            std::size_t k = j + 1;
            while (k < list.size() && list[k] != t + 2) ++k;
            if (k >= list.size()) continue;
            MjTiles saved = list;
            // From the highest index down, so that the lower ones stay valid.
            list.erase(list.begin() + k);
            list.erase(list.begin() + j);
            list.erase(list.begin() + i);
            if (test(list)) return true;
            list = saved;
        }
        return false;
    }

    // Takes out melds as deep as they go and, wherever no further meld leads to success, asks
    // laiHu whether g wild tiles can complete the rest. The list is tried without removing any
    // meld last.
    bool laiSelect(MjTiles& list, int g) const {
        if (takeMelds(list, [&](MjTiles& rest) { return laiSelect(rest, g); })) return true;
        return laiHu(list, g);
    }

    // Pairs up neighbours from left to right that one more tile would turn into a meld, and
    // returns how many such pairs and how many single tiles there are. {11,13,25} gives {1,1}. The
    // suit check is needed because 19 and 21 are also just 2 apart.
    static std::pair<int, int> nearPairs(const MjTiles& list) {
        std::vector<bool> present(list.size(), true);
        int p = 0;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (!present[i] || !present[i + 1]) continue;
            int a = list[i], b = list[i + 1];
            if (a > 40 ? a == b : (b - a < 3 && a / 10 == b / 10)) {
                ++p;
                present[i] = present[i + 1] = false;
            }
        }
        return {p, static_cast<int>(std::count(present.begin(), present.end(), true))};
    }

    // Counts the wild tiles needed to finish the list with one pair: one for each near pair, two
    // for each single tile. True if g are enough.
    static bool laiHu(const MjTiles& list, int g) {
        int n = static_cast<int>(list.size());
        // A wild tile completes at most two held tiles, and the pair of the hand can take two more
        // for nothing.
        if (n > 2 * g + 2) return false;
        if (n % 2 == 1) {
            auto [p, s] = nearPairs(list);
            // An odd size leaves at least one single. It becomes the pair of the hand with one
            // wild tile instead of two, so {11,12,25} needs 1 + 0 + 1 = 2.
            return p + 2 * (s - 1) + 1 <= g;
        }
        bool made = false;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i] != list[i + 1]) continue;
            made = true;
            // The equal tiles serve as the pair for free, and what remains must become melds:
            // {25,25,31,32} needs one wild tile.
            MjTiles v = list;
            v.erase(v.begin() + i, v.begin() + i + 2);
            auto [p, s] = nearPairs(v);
            if (p + 2 * s <= g) return true;
        }
        if (made) return false;
        auto [p, s] = nearPairs(list);
        // Without equal tiles, a single is made the pair and saves one wild tile: {11,25} needs 3.
        // With near pairs alone, the pair is made of two wild tiles, so {11,12} needs 1 + 2 = 3.
        return (s == 0 ? p + 2 : p + 2 * s - 1) <= g;
    }

    // A waiting tile joins a held one as equal or direct neighbour, even in the gap of 11,13, so
    // trying these kinds is enough. For {11,12} the candidates are 13, 12, 11, and just 13
    // completes the group.
    static MjTiles addCanHu(const MjTiles& group) {
        MjTiles cands;
        auto front = [&](int k) {
            // New kinds go to the front, so the waits come out in this order and not sorted.
            if (std::find(cands.begin(), cands.end(), k) == cands.end()) cands.insert(cands.begin(), k);
        };
        for (int t : group) {
            front(t);
            if (t <= 40) {
                if (t % 10 == 1) {
                    front(t + 1);
                } else if (t % 10 == 9) {
                    front(t - 1);
                } else {
                    front(t - 1);
                    front(t + 1);
                }
            }
        }
        MjTiles waits;
        for (int c : cands) {
            MjTiles copy = group;
            copy.push_back(c);
            // select sees equal tiles only when they are adjacent.
            std::sort(copy.begin(), copy.end());
            if (select(copy)) waits.push_back(c);
        }
        return waits;
    }

    static MjTiles notGhost(const TileGroups& g) {
        const MjTiles* groups[] = {&g.suit1, &g.suit2, &g.suit3, &g.other};
        int pairGroups = 0;
        for (auto* grp : groups)
            if (grp->size() % 3 == 2) ++pairGroups;
        // One tile changes one group and the finished hand has one pair, so at most two groups may
        // have a pair size before the draw.
        if (pairGroups > 2) return {};
        std::vector<const MjTiles*> failed;
        for (auto* grp : groups) {
            // select empties a list that succeeds, and the group is needed again below.
            MjTiles copy = *grp;
            if (!select(copy)) failed.push_back(grp);
        }
        // The tile must go into the one group that fails; it cannot mend two.
        if (failed.size() == 1) return addCanHu(*failed.front());
        if (!failed.empty()) return {};
        // Every group is complete, so the wait lies between the pairs: 11,11 and 25,25 wait for 25
        // and 11.
        MjTiles joined;
        for (auto* grp : groups)
            if (grp->size() % 3 == 2) joined.insert(joined.end(), grp->begin(), grp->end());
        if (joined.empty()) return {};
        return addCanHu(joined);
    }

    MjTiles hasGhost(const TileGroups& g) const {
        MjTiles remainder;
        for (auto* grp : {&g.suit1, &g.suit2, &g.suit3, &g.other}) {
            MjTiles copy = *grp;
            // Groups made of melds alone are set aside. A complete group with a pair stays in,
            // since its pair has to be weighed against the wild tiles.
            if (!select(copy) || grp->size() % 3 != 0) remainder.insert(remainder.end(), grp->begin(), grp->end());
        }
        MjTiles waits;
        for (int c : cardStore()) {
            MjTiles copy = remainder;
            copy.push_back(c);
            std::sort(copy.begin(), copy.end());
            if (laiSelect(copy, static_cast<int>(g.wild.size()))) waits.push_back(c);
        }
        return waits;
    }

    MjTiles sevenPairs(const TileGroups& g) const {
        MjTiles joined;
        contactCard(joined, g.suit1, g.suit2, g.suit3, g.other);
        whileDui(joined);
        int u = static_cast<int>(joined.size()), w = static_cast<int>(g.wild.size());
        // u counts the tiles that whileDui leaves. With one wild tile and none left, any tile will
        // do; with two left, the wild tile pairs one and the draw the other, so both are waits.
        if (u < w) return cardStore();
        if (u == w + 1) return joined;
        return {};
    }

    // Strikes one tile for each orphan kind. If none is missing, all thirteen are waits. If one is
    // missing and the tile left over doubles another orphan, the missing one is the wait. The list
    // is a copy, so the erasing stays in here.
    static MjTiles orphans(MjTiles list) {
        MjTiles missing;
        for (int o : kOrphans) {
            auto it = std::find(list.begin(), list.end(), o);
            if (it == list.end()) missing.push_back(o);
            else list.erase(it);
        }
        if (missing.empty()) return MjTiles(kOrphans.begin(), kOrphans.end());
        if (missing.size() == 1 && list.size() == 1 &&
            std::find(kOrphans.begin(), kOrphans.end(), list[0]) != kOrphans.end())
            return missing;
        return {};
    }

    // The thirteen-orphans step as the rules write it: the kind 11 is put before the hand.
    bool orphansWithAddedTile = true;

    MjTiles getTingCards(const MjTiles& hand, const MjTiles& ghostKinds, const MjTiles& rules,
                         bool isKind) const override {
        TileGroups g = decomposeTiles(hand, ghostKinds, isKind);
        MjTiles result;
        auto has = [&](int r) { return std::find(rules.begin(), rules.end(), r) != rules.end(); };
        if (has(2) && hand.size() == 13) {
            contactTingReslut(result, sevenPairs(g));
            // As many waits as there are kinds leave nothing for the other steps to add.
            if (result.size() == cardStore().size()) return result;
        }
        if (has(3) && hand.size() == 13) {
            MjTiles list;
            if (orphansWithAddedTile) list.push_back(11);
            contactCard(list, g.suit1, g.suit2, g.suit3, g.other);
            contactTingReslut(result, orphans(list));
        }
        contactTingReslut(result, g.wild.empty() ? notGhost(g) : hasGhost(g));
        return result;
    }

    std::vector<BetCanTing> getBetTingTiles(const MjTiles& hand, const MjTiles& ghostKinds, const MjTiles& rules,
                                            bool isKind) const override {
        MjTiles kinds;
        for (int v : hand) {
            int k = isKind ? v : changeTileNum(v);
            // Equal tiles lead to the same result, so each kind is tried once, in the order of the
            // hand.
            if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
        }
        std::vector<BetCanTing> records;
        for (int k : kinds) {
            MjTiles rest = hand;
            for (std::size_t i = 0; i < rest.size(); ++i) {
                if ((isKind ? rest[i] : changeTileNum(rest[i])) == k) {
                    // Removes one tile of the kind, not all of them. From 14 tiles this leaves the
                    // 13 that seven pairs and thirteen orphans ask for.
                    rest.erase(rest.begin() + i);
                    break;
                }
            }
            MjTiles ting = getTingCards(rest, ghostKinds, rules, isKind);
            if (!ting.empty()) records.push_back({k, ting});
        }
        return records;
    }
};

// The waiting-tile search: recognisers, counting formulas, seven pairs, thirteen orphans and
// the order in which waits are reported.
#include <gtest/gtest.h>

#include <vector>

#include "client/mjgame/MahjongUtils.h"
#include "tests/unit/mjgame/MahjongReference.h"
#include "tests/unit/mjgame/MjPrinters.h"

namespace {

const MjTiles kAllKinds = TileCounts::kinds();

TEST(WhileSelect, CompleteHandsPassAndAreEmptied) {
    MahjongUtils mj;
    const std::vector<MjTiles> pass{{},
                                    {11, 11},
                                    {11, 12, 13},
                                    {41, 41, 41},
                                    {11, 11, 11, 12, 12, 12, 13, 13, 13},
                                    {11, 12, 12, 13, 13, 14},
                                    {11, 11, 11, 11, 12, 13, 14, 14}};
    for (MjTiles list : pass) {
        EXPECT_TRUE(mj.whileSelect(list));
        EXPECT_TRUE(list.empty());
    }
    const std::vector<MjTiles> fail{{11, 12, 13, 13}, {17, 18, 19, 21, 22}, {41, 42, 43}, {18, 19, 21}, {11},
                                    {11, 11, 10},     {41, 41, 99}};
    for (const MjTiles& list : fail) {
        MjTiles copy = list;
        EXPECT_FALSE(mj.whileSelect(copy));
        EXPECT_EQ(copy, list);  // left as it came
    }
}

TEST(WaitsWithoutWilds, ReportedInCandidateOrder) {
    MahjongUtils mj;
    struct Case {
        MjTiles hand, rules, waits;
    };
    const std::vector<Case> cases{
        {{11, 12, 13, 22, 23, 24, 31, 32, 33, 41, 41, 41, 42}, {}, {42}},
        {{11, 11, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 19}, {}, {19, 18, 17, 16, 15, 14, 13, 12, 11}},
        // seven pairs first, then the ordinary waits
        {{11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17}, {2}, {17, 14, 11}},
        {{11, 11, 13, 13, 15, 15, 17, 17, 19, 19, 22, 22, 45}, {2}, {45}},
        {{11, 11, 13, 13, 15, 15, 17, 17, 19, 19, 22, 22, 45}, {}, {}},
        // two pair groups: both join the search
        {{11, 11, 22, 22, 31, 32, 33, 34, 35, 36, 41, 41, 41}, {}, {22, 11}},
        // three groups of 3n+2: nothing
        {{11, 11, 22, 22, 33, 33, 41, 41, 41, 45, 45, 45, 46}, {}, {}},
        // two failing groups: nothing
        {{11, 12, 21, 22, 31, 32, 33, 34, 35, 36, 41, 41, 41}, {}, {}},
        // 10 tiles after a meld; rules 2 and 3 need 13
        {{11, 12, 13, 14, 22, 22, 41, 41, 41, 45}, {2, 3}, {}},
        {{11, 12, 13, 14, 22, 22, 41, 41, 41, 45}, {}, {}},
        {{11, 12, 13, 14, 41, 41, 41}, {2, 3}, {14, 11}},
        {{13}, {}, {13}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mj.getTingCards(c.hand, {}, c.rules, true), c.waits) << ::testing::PrintToString(c.hand);
}

TEST(WaitsWithoutWilds, CheckAddCanHuTriesNeighboursFrontFirst) {
    MahjongUtils mj;
    EXPECT_EQ(mj.checkAddCanHu({13, 15}), (MjTiles{14}));
    EXPECT_EQ(mj.checkAddCanHu({11, 11, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 19}),
              (MjTiles{19, 18, 17, 16, 15, 14, 13, 12, 11}));
    EXPECT_EQ(mj.checkAddCanHu({41}), (MjTiles{41}));
    EXPECT_EQ(mj.checkAddCanHu({18, 19}), (MjTiles{17}));
    MjTiles out{1};
    mj.contactTingTiles({11, 11}, out);
    mj.contactTingTiles({11, 12, 13}, out);
    EXPECT_EQ(out, (MjTiles{1, 11, 11}));
}

TEST(WaitsWithoutWilds, GroupsGivenDirectly) {
    MahjongUtils mj;
    EXPECT_EQ(mj.checkTingNotGhost({11, 12, 13}, {22, 23, 24}, {31, 32, 33}, {41, 41, 41, 42}), (MjTiles{42}));
    EXPECT_EQ(mj.checkTingNotGhost({11, 11}, {22, 22}, {33, 33}, {41, 41, 41, 45, 45, 45, 46}), MjTiles{});
}

TEST(WaitsWithWilds, OneWildAndCompleteGroupsWaitOnEveryCandidate) {
    MahjongUtils mj;
    MjTiles hand{11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 47};
    EXPECT_EQ(mj.getTingCards(hand, {47}, {}, true), kAllKinds);
    EXPECT_EQ(mj.checkTingHasGhost({11, 12, 13}, {21, 22, 23}, {31, 32, 33}, {41, 41, 41}, {47}), kAllKinds);
    // The wild kind is not wild in this hand: no wild tile held, the plain search runs.
    EXPECT_EQ(mj.getTingCards({11, 12, 13, 22, 23, 24, 31, 32, 33, 41, 41, 41, 42}, {45}, {}, true), (MjTiles{42}));
}

TEST(WaitsWithWilds, CandidateListOrderAndDrawnWildTile) {
    MahjongUtils mj;
    // 11 12 13 14 15 | 22 22 | 31 32 33 | 41 41 41 + wild 47: waits are the kinds that complete
    // 1x with one wild or the pair, in candidate-list order; the wild kind itself counts as an
    // ordinary tile (47 47 would make a second pair: no).
    MjTiles hand{11, 12, 13, 14, 22, 22, 31, 32, 33, 41, 41, 41, 47};
    MjTiles waits = mj.getTingCards(hand, {47}, {}, true);
    ReferenceMahjong ref;
    EXPECT_EQ(waits, ref.getTingCards(hand, {47}, {}, true));
    EXPECT_TRUE(std::is_sorted(waits.begin(), waits.end()));
    EXPECT_EQ(waits, (MjTiles{11, 12, 13, 14, 15, 16, 22}));

    MahjongUtils reversed;
    reversed.setCardStore(MjTiles(kAllKinds.rbegin(), kAllKinds.rend()));
    EXPECT_EQ(reversed.getTingCards(hand, {47}, {}, true), (MjTiles{22, 16, 15, 14, 13, 12, 11}));
}

TEST(WaitsWithWilds, ManyWildTilesStillFindTheirWaits) {
    // 23 25 25 27 31 32 39 with six wild tiles and an 11: 23 (24) 25, 25 (26) 27, 31 32 (33),
    // 39 (39) as the pair, 11 (11 11). The counting formulas insist on 25 25 as the pair and
    // miss it.
    MahjongUtils mj;
    ReferenceMahjong ref;
    MjTiles hand{23, 25, 25, 27, 31, 32, 39, 41, 41, 41, 41, 47, 47};
    MjTiles waits = mj.getTingCards(hand, {41, 47}, {}, true);
    EXPECT_EQ(waits, kAllKinds);
    MjTiles refWaits = ref.getTingCards(hand, {41, 47}, {}, true);
    EXPECT_EQ(std::find(refWaits.begin(), refWaits.end(), 11), refWaits.end());
    EXPECT_TRUE(mj.whileLaiSelect({11, 23, 25, 25, 27, 31, 32, 39}, 6));
    EXPECT_FALSE(mj.checkLaiHu({11, 23, 25, 25, 27, 31, 32, 39}, 6));
}

TEST(CountingTest, Formulas) {
    MahjongUtils mj;
    struct Case {
        MjTiles list;
        int wilds;
        bool pass;
    };
    const std::vector<Case> cases{
        {{}, 2, true},
        {{}, 1, false},
        {{}, 0, false},
        {{15}, 1, true},
        {{15}, 0, false},
        {{11, 11, 13, 14}, 1, true},
        {{11, 13}, 2, false},
        {{11, 13}, 3, true},
        {{15, 16, 19}, 2, true},
        {{15, 16, 19}, 1, false},
        {{11, 11, 11, 11, 11}, 1, false},
        {{41, 43, 45, 46, 47}, 1, false},
        {{41, 41}, 0, true},
        {{11, 13, 14}, 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mj.checkLaiHu(c.list, c.wilds), c.pass) << ::testing::PrintToString(c.list) << " g" << c.wilds;
    EXPECT_TRUE(mj.checkHZSingle(3, 2, {15, 16, 19}));
    EXPECT_FALSE(mj.checkHZSingle(3, 1, {15, 16, 19}));
    EXPECT_TRUE(mj.checkDouble(4, 1, {11, 11, 13, 14}));
    EXPECT_FALSE(mj.checkDouble(2, 2, {11, 13}));
}

TEST(CountingTest, WhileLaiSelectTakesMeldsOut) {
    MahjongUtils mj;
    EXPECT_TRUE(mj.whileLaiSelect({11, 12, 13, 15}, 1));
    EXPECT_TRUE(mj.whileLaiSelect({11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 45}, 1));
    EXPECT_TRUE(mj.whileLaiSelect({}, 2));
    EXPECT_FALSE(mj.whileLaiSelect({11, 12, 13, 15, 18}, 1));
    EXPECT_FALSE(mj.whileLaiSelect({11, 12}, -1));
}

TEST(SevenPairs, UnpairedKindsAgainstWildTiles) {
    MahjongUtils mj;
    EXPECT_EQ(mj.ting7Dui({11, 11, 12, 12, 13}, {}, {}, {}, {}), (MjTiles{13}));
    EXPECT_EQ(mj.ting7Dui({11, 11, 12, 13}, {}, {}, {}, {45}), (MjTiles{12, 13}));
    EXPECT_EQ(mj.ting7Dui({11, 12}, {}, {}, {}, {45, 45, 45}), kAllKinds);
    EXPECT_EQ(mj.ting7Dui({11, 12, 13}, {}, {}, {}, {}), MjTiles{});
    EXPECT_EQ(mj.ting7Dui({11, 11, 11, 11, 12}, {}, {}, {}, {}), (MjTiles{12}));  // a four is two pairs

    // The whole candidate list at once, nothing after it.
    MjTiles hand{11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 45, 45, 45};
    EXPECT_EQ(mj.getTingCards(hand, {45}, {2}, true), kAllKinds);
}

TEST(ThirteenOrphans, Check13YaoInPlace) {
    MahjongUtils mj;
    MjTiles all{11, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47};
    MjTiles list = all;
    EXPECT_EQ(mj.check13Yao(list), all);
    EXPECT_TRUE(list.empty());
    list = {11, 11, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46};
    EXPECT_EQ(mj.check13Yao(list), (MjTiles{47}));
    EXPECT_EQ(list, (MjTiles{11}));
    list = {11, 15, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46};
    EXPECT_EQ(mj.check13Yao(list), MjTiles{});
}

TEST(ThirteenOrphans, WaitsOfTheHandItself) {
    MahjongUtils mj;
    const MjTiles all{11, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47};
    struct Case {
        MjTiles hand, ghosts, rules, waits;
    };
    const std::vector<Case> cases{
        {all, {}, {3}, all},
        {all, {}, {}, {}},
        // twelve orphans without 11 and a 15: not waiting (the added 11 used to make it so)
        {{15, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47}, {}, {3}, {}},
        // twelve orphans with a second 11: waits on the missing one
        {{11, 11, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46}, {}, {3}, {47}},
        {{11, 11, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46}, {}, {}, {}},
        // twelve orphans without 11 and a second 19: waits on 11 alone
        {{19, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47}, {}, {3}, {11}},
        // a wild tile stands for the missing orphan or the pair
        {{12, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47}, {12}, {3}, all},
        {{12, 12, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47}, {12}, {3}, all},
        {{12, 12, 21, 21, 31, 39, 41, 42, 43, 44, 45, 46, 47}, {12}, {3}, {11, 19}},
    };
    for (const auto& c : cases) {
        MjTiles waits = mj.getTingCards(c.hand, c.ghosts, c.rules, true);
        // with wild tiles the ordinary search may add waits after the orphans
        waits.resize(std::min(waits.size(), c.waits.size()));
        EXPECT_EQ(waits, c.waits) << ::testing::PrintToString(c.hand);
    }
}

TEST(Discards, RecordsInFirstSeenOrder) {
    MahjongUtils mj;
    auto records = mj.getBetTingTiles({11, 12, 13, 22, 23, 24, 31, 32, 33, 41, 41, 41, 42, 47}, {}, {}, true);
    EXPECT_EQ(records, (std::vector<BetCanTing>{{42, {47}}, {47, {42}}}));
    // codes, first seen order of the hand as given
    auto fromCodes = mj.getBetTingTiles({198, 64, 65, 66, 129, 130, 131, 0, 1, 2, 192, 192 + 16, 192 + 32, 193}, {}, {},
                                        false);
    EXPECT_EQ(fromCodes, (std::vector<BetCanTing>{{47, {42}}, {42, {47}}}));
    // seven pairs apply to the 13 tiles left after a discard
    auto pairs = mj.getBetTingTiles({11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 45}, {}, {2}, true);
    ASSERT_FALSE(pairs.empty());
    EXPECT_EQ(pairs.back(), (BetCanTing{45, {17, 14, 11}}));
    // a wild tile may be discarded too
    auto wild = mj.getBetTingTiles({11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 47, 46}, {47}, {}, true);
    ASSERT_EQ(wild.size(), 12u);
    EXPECT_EQ(wild[0].bet, 11);
    EXPECT_EQ(wild[10], (BetCanTing{47, {46}}));
    EXPECT_EQ(wild[11], (BetCanTing{46, kAllKinds}));
}

TEST(BadInput, DefinedAnswers) {
    MahjongUtils mj;
    const MjTiles thirteen{11, 12, 13, 22, 23, 24, 31, 32, 33, 41, 41, 41, 42};
    MjTiles fourteen = thirteen;
    fourteen.push_back(47);
    EXPECT_TRUE(mj.getTingCards(fourteen, {}, {2, 3}, true).empty());
    EXPECT_TRUE(mj.getTingCards({}, {}, {}, true).empty());
    EXPECT_TRUE(mj.getTingCards({11, 12}, {}, {}, true).empty());
    EXPECT_TRUE(mj.getTingCards(MjTiles(16, 11), {}, {}, true).empty());
    EXPECT_TRUE(mj.getBetTingTiles(thirteen, {}, {}, true).empty());
    EXPECT_TRUE(mj.getBetTingTiles({}, {}, {}, true).empty());
    // values that are not tiles
    MjTiles bad = thirteen;
    bad[0] = 10;
    EXPECT_TRUE(mj.getTingCards(bad, {}, {}, true).empty());
    bad[0] = 99;
    EXPECT_TRUE(mj.getTingCards(bad, {}, {}, true).empty());
    EXPECT_TRUE(mj.getTingCards({9, 1, 2, 3, 4, 5, 6, 7, 64, 65, 66, 192, 192}, {}, {}, false).empty());
    EXPECT_TRUE(mj.getTingCards({-1, 1, 2, 3, 4, 5, 6, 7, 64, 65, 66, 192, 192}, {}, {}, false).empty());
    EXPECT_TRUE(mj.getTingCards({249, 1, 2, 3, 4, 5, 6, 7, 64, 65, 66, 192, 192}, {}, {}, false).empty());
    // a fifth tile of a kind
    EXPECT_TRUE(mj.getTingCards({11, 11, 11, 11, 11, 12, 13, 41, 41, 41, 42, 42, 42}, {}, {}, true).empty());
    EXPECT_TRUE(mj.checkAddCanHu({11, 99}).empty());
    // a candidate list with values that are no tiles: those never wait
    MahjongUtils odd;
    odd.setCardStore({99, 11, 11, -1});
    EXPECT_EQ(odd.getTingCards({11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 47}, {47}, {}, true), (MjTiles{11}));
}

}  // namespace

// Hand tests and the three regional rule sets.
#include <gtest/gtest.h>

#include <vector>

#include "client/mjgame/MahjongUtils.h"
#include "tests/unit/mjgame/MahjongReference.h"
#include "tests/unit/mjgame/MjPrinters.h"

namespace {

// The nine suited kinds ending in 2, 5 or 8, in ascending order. The discard tests compare whole
// wait lists with it, so the order matters as well as the contents.
const MjTiles kNine{12, 15, 18, 22, 25, 28, 32, 35, 38};

// Inverse of the code-to-kind conversion: block * 64 + copy * 16 + face. The 3x kinds sit in block
// 0, 1x in block 1, 2x in block 2 and the honours 41 to 47 in block 3. Kind 25 with copy 0 gives 2
// * 64 + 4 = 132, and copy 1 gives 148.
int codeOf(int kind, int copy = 0) {
    int face = kind > 40 ? kind - 41 : kind % 10 - 1;
    int block = kind > 40 ? 3 : kind / 10 == 3 ? 0 : kind / 10 == 1 ? 1 : 2;
    return block * 64 + copy * 16 + face;
}

// Codes of the kinds, each copy of a kind with its own copy bits.
MjValues codes(const MjTiles& kinds) {
    // The value 1000 marks a special meld and goes through unconverted. It is tested before `seen`
    // is indexed, because that array only reaches kind 47. A repeated kind gets the next copy
    // bits, so {11, 11} becomes 64 and 80, and a fifth copy wraps round to the first code.
    MjValues v;
    std::array<int, 48> seen{};
    for (int k : kinds) v.emplace_back(k == 1000 ? 1000 : codeOf(k, seen[k]++ % 4));
    return v;
}

MjMelds melds(const std::vector<MjTiles>& kindMelds) {
    MjMelds m;
    for (const auto& meld : kindMelds) m.push_back(codes(meld));
    return m;
}

TEST(HandTests, PengPengHu) {
    MahjongUtils mj;
    const MjTiles hand{11, 11, 11, 22, 22, 22, 33, 33, 33, 41, 41, 41, 45, 45};
    // The check sorts and strips the list it is given, so each call below needs a fresh copy of
    // the hand.
    MjTiles copy = hand;
    EXPECT_TRUE(mj.checkPengPengHu(copy, {}, {}));
    EXPECT_EQ(copy, (MjTiles{45, 45}));  // sorted and stripped in place
    copy = hand;
    // The hand is all pungs, yet the chow meld alone makes the check fail. The third argument is
    // the same meld tiles as one flat list.
    EXPECT_FALSE(mj.checkPengPengHu(copy, {{12, 13, 14}}, {12, 13, 14}));
    copy = hand;
    // A meld of the four winds is accepted like a pung, although its tiles all differ.
    EXPECT_TRUE(mj.checkPengPengHu(copy, {{41, 42, 43, 44}}, {41, 42, 43, 44}));
    copy = hand;
    // A meld of only two equal tiles does not count as a pung.
    EXPECT_FALSE(mj.checkPengPengHu(copy, {{12, 12}}, {12, 12}));
    // The three 11s are not adjacent here, so the answer depends on the check sorting before it
    // strips triples.
    MjTiles unsorted{45, 11, 45, 11, 11};
    EXPECT_TRUE(mj.checkPengPengHu(unsorted, {{21, 21, 21}}, {21, 21, 21}));
    MjTiles mixed{11, 12, 13, 45, 45};
    EXPECT_FALSE(mj.checkPengPengHu(mixed, {}, {}));
}

TEST(HandTests, YiseSevenPairsSuperAndStraight) {
    MahjongUtils mj;
    // Honours do not break a single suit: 41 among the meld tiles is accepted beside 1x tiles.
    EXPECT_TRUE(mj.checkYise({11, 12, 13}, {}, {15, 15, 15, 41}));
    EXPECT_FALSE(mj.checkYise({11}, {}, {21}));
    // A hand of honours alone passes too, and the marker 1000 is not taken for a tile of another
    // suit.
    EXPECT_TRUE(mj.checkYise({41, 41, 45}, {}, {1000, 46}));

    // The two 46s stand at opposite ends, so the list must be sorted before pairs are removed. The
    // four 41s count as two pairs, and success leaves the list empty.
    MjTiles seven{46, 11, 11, 22, 22, 33, 33, 41, 41, 41, 41, 45, 45, 46};
    EXPECT_TRUE(mj.check7dui(seven));
    EXPECT_TRUE(seven.empty());
    MjTiles thirteen{11, 11, 22, 22, 33, 33, 41, 41, 41, 41, 45, 45, 46};
    EXPECT_FALSE(mj.check7dui(thirteen));
    // Fourteen tiles, but 41 and 45 are held three times each. An even total is not enough when
    // single kinds have odd counts.
    MjTiles notPairs{11, 11, 22, 22, 33, 33, 41, 41, 41, 45, 45, 45, 46, 46};
    EXPECT_FALSE(mj.check7dui(notPairs));

    // Two conditions must hold together: the flag passed in and a kind counted four times.
    // Dropping the count of 41 from 4 to 3 is enough to fail.
    TileCounts counts;
    counts.set(41, 4);
    EXPECT_TRUE(mj.checkSuper7Dui(true, counts));
    EXPECT_FALSE(mj.checkSuper7Dui(false, counts));
    counts.set(41, 3);
    EXPECT_FALSE(mj.checkSuper7Dui(true, counts));

    // The nine-tile run may be the first or the second list. The other two lists must then be a
    // chow and a pair, so 21 22 24 fails, as does 31 32 33 in the place of the pair.
    const MjTiles straight{11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_TRUE(mj.checkYtl(straight, {21, 22, 23}, {31, 31}));
    EXPECT_TRUE(mj.checkYtl({31, 31}, straight, {21, 22, 23}));
    EXPECT_FALSE(mj.checkYtl(straight, {21, 21, 21}, {31, 32}));
    EXPECT_FALSE(mj.checkYtl(straight, {21, 22, 24}, {31, 31}));
    EXPECT_FALSE(mj.checkYtl({11, 12, 13, 14, 15, 16, 17, 18, 18}, {21, 22, 23}, {31, 31}));
    EXPECT_FALSE(mj.checkYtl(straight, {21, 22, 23}, {31, 32, 33}));
}

TEST(HandTests, ThreeBasicConditions) {
    MahjongUtils mj;
    // Derives the other arguments from the hand and its melds. The counts cover only the hand,
    // while the meld tiles are passed on as a flat list.
    auto check = [&](const MjTiles& hand, const std::vector<MjTiles>& ms) {
        MjTiles flat;
        for (const auto& m : ms) flat.insert(flat.end(), m.begin(), m.end());
        TileCounts counts;
        for (int k : hand) counts.add(k, 1);
        return mj.checkTilesIndex(hand, ms, flat, counts);
    };
    // Meets every condition at once: 11 is a terminal, all three suits occur and 35 35 35 is a
    // pung. The calls below each take one of these away or replace it.
    EXPECT_TRUE(check({11, 12, 13, 22, 23, 24, 32, 33, 34, 35, 35, 35, 36, 36}, {}));
    EXPECT_FALSE(check({12, 13, 14, 22, 23, 24, 32, 33, 34, 35, 35, 35, 36, 36}, {}));  // no terminal
    EXPECT_FALSE(check({11, 12, 13, 22, 23, 24, 22, 23, 24, 25, 25, 25, 26, 26}, {}));  // two suits
    EXPECT_TRUE(check({11, 11, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 19, 19}, {}));   // one suit
    // no pung among the hand: a pung meld, a dragon pair or seven pairs give it
    EXPECT_FALSE(check({11, 12, 13, 22, 23, 24, 32, 33, 34, 36, 36}, {{31, 32, 33}}));
    EXPECT_TRUE(check({11, 12, 13, 22, 23, 24, 32, 33, 34, 36, 36}, {{37, 37, 37}}));
    EXPECT_TRUE(check({11, 12, 13, 22, 23, 24, 32, 33, 34, 45, 45}, {{31, 32, 33}}));
    // The hand has neither a terminal nor a pung, so the meld 41 42 43 44 has to make up for both.
    EXPECT_TRUE(check({12, 13, 14, 22, 23, 24, 32, 33, 34, 36, 36}, {{41, 42, 43, 44}}));  // honour meld tile
    // Seven pairs with 11 as terminal and all three suits; no pung is needed.
    EXPECT_TRUE(check({11, 11, 13, 13, 22, 22, 24, 24, 32, 32, 34, 34, 36, 36}, {}));
}

TEST(Ybmj, DiscardOptionsCarryTheirHandTypes) {
    // An expected option is the list of tiles to remove, followed by each wait with its types
    // text. Removing 46 from the first hand leaves six pairs and a single 47, so it waits on 47.
    MahjongUtils mj;
    // seven pairs with a four among the thirteen held: "4,"
    auto withFour = mj.checkYBMJIsNeedTing(codes({11, 11, 11, 11, 22, 22, 33, 33, 41, 41, 45, 45, 46, 47}), {});
    EXPECT_EQ(withFour, (std::vector<BaoTingOption>{{{46}, {{47, "3,4,"}}}, {{47}, {{46, "3,4,"}}}}));
    // the waiting tile makes the four: no "4,"
    auto makesFour = mj.checkYBMJIsNeedTing(codes({11, 11, 11, 22, 22, 33, 33, 41, 41, 45, 45, 46, 46, 47}), {});
    EXPECT_EQ(makesFour, (std::vector<BaoTingOption>{{{11}, {{47, "3,"}}}, {{47}, {{11, "3,"}}}}));
    // one suit and all pungs; never "6" from a discard
    auto pure = mj.checkYBMJIsNeedTing(codes({11, 11, 11, 13, 13, 13, 15, 15, 15, 17, 17, 17, 19, 18}), {});
    // An empty result must stop here, because back() is called on it at the end.
    ASSERT_FALSE(pure.empty());
    for (const auto& option : pure) {
        ASSERT_EQ(option.remove.size(), 1u);
        for (const auto& t : option.tingAndTypes) {
            EXPECT_EQ(t.types.find('6'), std::string::npos);
            EXPECT_EQ(t.types.substr(0, 2), "1,");
        }
    }
    // Discarding 19 leaves four pungs and a single 18. Drawing 18 keeps the pungs, which adds
    // "2,". Drawing 19 uses 17 18 19 and drawing 16 uses 16 17 18, each with 17 17 as the pair, so
    // these carry only "1,".
    EXPECT_EQ(pure.back(), (BaoTingOption{{19}, {{19, "1,"}, {18, "1,2,"}, {16, "1,"}}}));
}

TEST(Ybmj, ChowWaitsCountOnlyWithoutMelds) {
    MahjongUtils mj;
    // 11 12 13 22 23 24 32 33 34 35 35 35 36 47: discard 36 and wait on 47, or discard 47
    auto free = mj.checkYBMJIsNeedTing(codes({11, 12, 13, 22, 23, 24, 32, 33, 34, 35, 35, 35, 36, 47}), {});
    // The checks below index both options, so the count is asserted first.
    ASSERT_EQ(free.size(), 2u);
    // An empty types text still belongs to a valid wait: the option is offered although no
    // numbered type applies.
    EXPECT_EQ(free[0], (BaoTingOption{{36}, {{47, ""}}}));
    EXPECT_EQ(free[1].remove, (MjTiles{47}));
    for (const auto& t : free[1].tingAndTypes) EXPECT_EQ(t.types, "");
    // the same hand with a chow meld taken out of it: no wait counts any more
    auto withMeld = mj.checkYBMJIsNeedTing(codes({22, 23, 24, 32, 33, 34, 35, 35, 35, 36, 47}), melds({{11, 12, 13}}));
    EXPECT_TRUE(withMeld.empty());
}

TEST(Ybmj, DeclaredSpecialMeldOptionsEndInSix) {
    MahjongUtils mj;
    // The four winds leave the hand as one group, so `remove` holds four tiles instead of one. The
    // remaining ten are three chows and a single 29, which is the wait. The text is "6" without a
    // comma.
    auto options = mj.checkYBMJIsNeedTing(codes({41, 42, 43, 44, 11, 12, 13, 31, 32, 33, 34, 35, 36, 29}), {});
    EXPECT_EQ(options, (std::vector<BaoTingOption>{{{41, 42, 43, 44}, {{29, "6"}}}}));
    // The dragon group needs 47 twice, and both copies are listed in `remove`.
    auto dragons = mj.checkYBMJIsNeedTing(codes({45, 46, 47, 47, 11, 12, 13, 31, 32, 33, 34, 35, 36, 29}), {});
    EXPECT_EQ(dragons, (std::vector<BaoTingOption>{{{45, 46, 47, 47}, {{29, "6"}}}}));
    // a group the hand does not hold is not offered
    EXPECT_TRUE(mj.checkYBMJDelIsBaoTing({45, 46, 47, 45}, {45, 46, 47, 47}, {}, {}, TileCounts{}).empty());
}

TEST(Ybmj, TypesText) {
    MahjongUtils mj;
    // Types 1 to 5 each bring their own comma and 6 has none. A text without 6 therefore ends in a
    // comma, and with no type set it is empty.
    EXPECT_EQ(mj.getTingTypes(true, true, true, true, true, true), "1,2,3,4,5,6");
    EXPECT_EQ(mj.getTingTypes(false, true, false, false, true, false), "2,5,");
    EXPECT_EQ(mj.getTingTypes(false, false, false, false, false, false), "");
}

TEST(Rules258, WaitsKeptOrAddedOnTwoFiveEight) {
    MahjongUtils mj;
    // every tile ends in 2, 5 or 8: the nine kinds are merged after the kept waits
    auto all = mj.wk258Ting(codes({12, 12, 12, 15, 15, 15, 18, 18, 18, 22, 22, 22, 25}), {});
    ASSERT_GE(all.size(), 9u);
    // 25 is the kept wait, pairing the single tile beside four pungs. Merging the nine kinds skips
    // the one already listed, so the last eight are the nine without 25, in ascending order.
    EXPECT_EQ(all.front(), 25);
    MjTiles tail(all.end() - 8, all.end());
    EXPECT_EQ(tail, (MjTiles{12, 15, 18, 22, 28, 32, 35, 38}));
    // one other tile: only the kept waits
    EXPECT_EQ(mj.wk258Ting(codes({12, 12, 12, 15, 15, 15, 18, 18, 18, 22, 22, 22, 23}), {}), (MjTiles{24, 23, 21}));
    // a chow meld drops waits that only a 2/5/8 pair would keep
    EXPECT_EQ(mj.wk258Ting(codes({12, 12, 12, 16, 17, 18, 22, 23, 24, 33}), melds({{31, 32, 33}})), MjTiles{});
    // Here the single tile is 35, so the pair itself ends in 5 and the wait stays.
    EXPECT_EQ(mj.wk258Ting(codes({12, 12, 12, 16, 17, 18, 22, 23, 24, 35}), melds({{36, 36, 36}})), (MjTiles{35}));
}

TEST(Rules258, Del258CanHu) {
    MahjongUtils mj;
    // The second argument is the tens value of the tiles' suit. Taking 12 12 as the pair leaves
    // the chow 13 14 15.
    EXPECT_TRUE(mj.del258CanHu({12, 12, 13, 14, 15}, 10));
    EXPECT_TRUE(mj.del258CanHu({21, 22, 23, 28, 28}, 20));
    // The tiles do form a pair and a chow, but the only pair is 11 11, which does not end in 2, 5
    // or 8.
    EXPECT_FALSE(mj.del258CanHu({11, 11, 12, 13, 14}, 10));
    EXPECT_FALSE(mj.del258CanHu({12, 13, 14, 15, 16}, 10));  // one 2/5 each: never a pair
}

TEST(Rules258, DiscardRecordsThenTheOddTileOrEveryTile) {
    MahjongUtils mj;
    const MjTiles hand{12, 12, 12, 15, 15, 15, 18, 18, 18, 22, 22, 22, 25, 25};
    auto records = mj.wk258BetTing(codes(hand), {});
    // Guards the iterator arithmetic below, which steps back 14 records from the end.
    ASSERT_GE(records.size(), 14u);
    std::vector<BetCanTing> tail(records.end() - 14, records.end());
    // Each held tile gets its own record, so three 12s give three equal records in hand order.
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(tail[i], (BetCanTing{hand[i], kNine}));
    // The ordinary records come first and none of them has the full nine waits. Writing i + 14 <
    // size avoids an unsigned subtraction.
    for (std::size_t i = 0; i + 14 < records.size(); ++i) EXPECT_NE(records[i].ting, kNine);

    // exactly one other tile in the hand: one record with it as the discard
    auto odd = mj.wk258BetTing(codes({12, 12, 12, 15, 15, 15, 18, 18, 18, 22, 22, 22, 25, 26}), {});
    ASSERT_FALSE(odd.empty());
    EXPECT_EQ(odd.back(), (BetCanTing{26, kNine}));
    // the one other tile sits in a meld: a record without a discard
    auto inMeld2 = mj.wk258BetTing(codes({12, 12, 12, 15, 15, 15, 18, 18, 22, 22, 25}), melds({{28, 28, 29}}));
    ASSERT_FALSE(inMeld2.empty());
    // The discard is optional. The odd tile 29 is already melded and cannot be thrown, so the
    // record carries no discard but still lists the nine waits.
    EXPECT_EQ(inMeld2.back(), (BetCanTing{std::nullopt, kNine}));
}

TEST(RulesCzmj, ClosedWaitsWithTwoChows) {
    MahjongUtils mj;
    // With two chow melds only the middle tile of a gap counts: 14 16 keeps 15, while 11 12 loses
    // 13.
    const auto twoChows = melds({{21, 22, 23}, {31, 32, 33}});
    EXPECT_EQ(mj.czmjTing(codes({14, 16, 41, 41, 41, 45, 45}), twoChows, false), (MjTiles{15}));
    EXPECT_EQ(mj.czmjTing(codes({11, 12, 41, 41, 41, 45, 45}), twoChows, false), MjTiles{});
    // one chow and one marker meld: no filtering
    const auto mixed = melds({{21, 22, 23}, {1000, 31, 32}});
    EXPECT_EQ(mj.czmjTing(codes({11, 12, 41, 41, 41, 45, 45}), mixed, false), (MjTiles{13}));
    EXPECT_EQ(mj.czmjTing(codes({14, 16, 41, 41, 41, 45, 45}), mixed, false), (MjTiles{15}));
}

TEST(RulesCzmj, EdgeWaitsWithTwoMarkers) {
    MahjongUtils mj;
    const auto markers = melds({{1000, 21, 22}, {1000, 31}});
    // With two marker melds only 3 completing 1 2 and 7 completing 8 9 are kept, so the closed
    // wait on 15 below is dropped.
    EXPECT_EQ(mj.czmjTing(codes({11, 12, 41, 41, 41, 45, 45}), markers, false), (MjTiles{13}));
    EXPECT_EQ(mj.czmjTing(codes({18, 19, 41, 41, 41, 45, 45}), markers, false), (MjTiles{17}));
    EXPECT_EQ(mj.czmjTing(codes({14, 16, 41, 41, 41, 45, 45}), markers, false), MjTiles{});
    // 12 13 waits on 11 and 14: neither ends in 3 or 7
    EXPECT_EQ(mj.czmjTing(codes({12, 13, 41, 41, 41, 45, 45}), markers, false), MjTiles{});
}

TEST(RulesCzmj, FiltersAndDiscards) {
    MahjongUtils mj;
    EXPECT_EQ(mj.czmjBianTing({13, 17, 15}, {11, 12, 18, 19, 41, 41}), MjTiles{});  // rest not complete
    // Taking out 11 12 for 13 leaves just the pair 41 41. The wait 17 is dropped because the hand
    // has no 18 19.
    EXPECT_EQ(mj.czmjBianTing({13, 17}, {11, 12, 41, 41}), (MjTiles{13}));
    // 15 needs both neighbours, 14 and 16, and the rest must be complete. 13 fails for want of 12.
    EXPECT_EQ(mj.czmjZuanTing({15, 13}, {14, 16, 41, 41}), (MjTiles{15}));
    EXPECT_EQ(mj.czmjZuanTing({15}, {14, 14, 41, 41}), MjTiles{});  // needs 14 and 16

    const auto twoChows = melds({{21, 22, 23}, {31, 32, 33}});
    auto bets = mj.czmjBetTing(codes({14, 16, 41, 41, 41, 45, 45, 47}), twoChows);
    EXPECT_EQ(bets, (std::vector<BetCanTing>{{47, {15}}}));
    // Discarding 47 would wait on 13, which the two chows filter out. A record left without waits
    // is not returned at all.
    auto dropped = mj.czmjBetTing(codes({11, 12, 41, 41, 41, 45, 45, 47}), twoChows);
    EXPECT_TRUE(dropped.empty());
    auto unfiltered = mj.czmjBetTing(codes({11, 12, 41, 41, 41, 45, 45, 47}), {});
    EXPECT_EQ(unfiltered, (std::vector<BetCanTing>{{47, {13}}}));
}

TEST(RuleSets, BadInputGivesNothing) {
    MahjongUtils mj;
    // The wait functions take a hand of 13 and the discard functions one of 14, so each is given
    // the other's size here.
    const MjValues thirteen = codes({11, 12, 13, 22, 23, 24, 31, 32, 33, 41, 41, 41, 42});
    MjValues fourteen = thirteen;
    fourteen.emplace_back(codeOf(47));
    EXPECT_TRUE(mj.wk258Ting(fourteen, {}, false).empty());
    EXPECT_TRUE(mj.czmjTing(fourteen, {}, false).empty());
    EXPECT_TRUE(mj.wk258BetTing(thirteen, {}).empty());
    EXPECT_TRUE(mj.czmjBetTing(thirteen, {}).empty());
    EXPECT_TRUE(mj.checkYBMJIsNeedTing(thirteen, {}).empty());
    MjValues text = fourteen;
    // A text that is no decimal number has no value, and one such tile empties the whole answer.
    text[0] = TileValue("eleven");
    EXPECT_TRUE(mj.checkYBMJIsNeedTing(text, {}).empty());
    EXPECT_TRUE(mj.wk258BetTing(fourteen, {{}}).empty());
    EXPECT_TRUE(mj.czmjBetTing(fourteen, {{"x"}}).empty());
    // decimal texts are read like numbers
    MjValues asText;
    for (const auto& v : fourteen) asText.emplace_back(std::to_string(*v.value()));
    EXPECT_EQ(mj.czmjBetTing(asText, {}), mj.czmjBetTing(fourteen, {}));
    // Without this, two empty results would make the comparison above pass for nothing.
    EXPECT_FALSE(mj.czmjBetTing(fourteen, {}).empty());
}

// The rule sets over the backtracking reference give the same answers.
TEST(RuleSets, SameOverTheReferenceSearch) {
    MahjongUtils fast;
    ReferenceMahjong ref;
    const std::vector<std::pair<MjTiles, std::vector<MjTiles>>> hands{
        {{11, 11, 11, 11, 22, 22, 33, 33, 41, 41, 45, 45, 46, 47}, {}},
        {{41, 42, 43, 44, 11, 12, 13, 31, 32, 33, 34, 35, 36, 29}, {}},
        {{12, 12, 12, 15, 15, 15, 18, 18, 18, 22, 22, 22, 25, 26}, {}},
        {{14, 16, 41, 41, 41, 45, 45, 47}, {{21, 22, 23}, {31, 32, 33}}},
        {{11, 12, 13, 22, 23, 24, 32, 33, 34, 35, 35, 35, 36, 47}, {}},
    };
    // Each hand goes through all three rule sets, not just the one it was built for, so empty
    // answers must agree as well.
    for (const auto& [hand, ms] : hands) {
        EXPECT_EQ(fast.checkYBMJIsNeedTing(codes(hand), melds(ms)), ref.checkYBMJIsNeedTing(codes(hand), melds(ms)));
        EXPECT_EQ(fast.wk258BetTing(codes(hand), melds(ms)), ref.wk258BetTing(codes(hand), melds(ms)));
        EXPECT_EQ(fast.czmjBetTing(codes(hand), melds(ms)), ref.czmjBetTing(codes(hand), melds(ms)));
    }
}

}  // namespace

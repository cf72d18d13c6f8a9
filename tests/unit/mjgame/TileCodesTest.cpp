// Tile codes and kinds, hand order, list helpers, decompositions and tile faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/mjgame/MahjongUtils.h"

namespace {

// First physical copy of a kind, and the further copies (bits 16 and 32).
int codeOf(int kind, int copy = 0) {
    // Undoes the conversion under test. Kind 25 as copy 2 has face 4 in block 2, so its code is
    // 128 + 32 + 4 = 164.
    int face = kind > 40 ? kind - 41 : kind % 10 - 1;
    int block = kind > 40 ? 3 : kind / 10 == 3 ? 0 : kind / 10 == 1 ? 1 : 2;
    return block * 64 + copy * 16 + face;
}

// Turns codes back into kinds so that a sorted hand can be compared without regard to which copy
// stands where.
MjTiles kindsOf(const MahjongUtils& mj, const MjTiles& codes) {
    MjTiles k;
    for (int c : codes) k.push_back(mj.changeTileNum(c));
    return k;
}

TEST(TileCodes, ConversionTable) {
    MahjongUtils mj;
    // The face is code % 16 and is added to the first kind of the block, so 88 = 64 + 16 + 8 gives
    // 11 + 8 = 19. Faces past 8 run on without a check: 79 gives 11 + 15 = 26. In the honour block
    // a face above 6 returns the code unchanged, as do -1 and 1000.
    const std::vector<std::pair<int, int>> cases{
        {0, 31},    {8, 39},    {64, 11},   {72, 19}, {128, 21},    {136, 29}, {192, 41},
        {198, 47},  {16, 31},   {48, 31},   {88, 19}, {246, 47},  // copy bits are not read
        {9, 40},    {79, 26},   {143, 36},                        // faces never sent
        {199, 199}, {248, 248}, {249, 249}, {-1, -1}, {1000, 1000}, {11, 42},  {25, 40}};
    for (auto [code, kind] : cases) EXPECT_EQ(mj.changeTileNum(code), kind) << code;
}

TEST(TileCodes, EveryCodeInUseMapsOntoItsKind) {
    MahjongUtils mj;
    // Covers 34 kinds in four copies, 136 codes in all.
    for (int kind : TileCounts::kinds())
        for (int copy = 0; copy < 4; ++copy) EXPECT_EQ(mj.changeTileNum(codeOf(kind, copy)), kind);
}

TEST(TileValues, DecimalTextsOnly) {
    EXPECT_EQ(TileValue("64").value(), 64);
    EXPECT_EQ(TileValue("-1").value(), -1);
    EXPECT_EQ(TileValue(std::string("1000")).value(), 1000);
    EXPECT_EQ(TileValue(65).value(), 65);
    // The whole text must be a number: a leading blank, trailing letters or a hex prefix leave it
    // without a value.
    for (const char* bad : {"", "abc", "6 4", "64x", "0x40", " 64"}) EXPECT_FALSE(TileValue(bad).value()) << bad;
}

TEST(TileCounts, KeysAndKinds) {
    TileCounts c;
    EXPECT_EQ(TileCounts::kinds().size(), 34u);
    EXPECT_EQ(TileCounts::key(45), "t_45");
    EXPECT_EQ(TileCounts::kindOfKey("t_19"), 19);
    // A suit runs from 1 to 9, so 20 is no kind although it lies between two valid ones.
    EXPECT_FALSE(TileCounts::kindOfKey("t_20"));
    EXPECT_FALSE(TileCounts::kindOfKey("x_11"));
    c.add(19, 2);
    c.add(99, 1);  // not a kind: ignored
    EXPECT_EQ(c.get("t_19"), 2);
    EXPECT_EQ(c.get("t_11"), 0);
    // Looking up an unknown kind by key gives no value, but by number it gives 0, so only the key
    // form tells an unknown kind from an absent tile.
    EXPECT_FALSE(c.get("t_99"));
    EXPECT_EQ(c.get(99), 0);
}

TEST(HandOrder, SortCardGroupsAndFaces) {
    MahjongUtils mj;
    struct Case {
        MjTiles codes, expected;
    };
    const std::vector<Case> cases{
        {{200, 1, 3, 65, 130}, {200, 3, 1, 65, 130}},
        // honours, block 0, block 1, block 2; faces highest first, equal faces in input order
        {{64, 130, 192, 8, 80, 193, 0}, {193, 192, 8, 0, 64, 80, 130}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        MjTiles out;
        mj.sortCard(out, c.codes);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(HandOrder, SortCardMovesALeadingHonourOfAFullHand) {
    MahjongUtils mj;
    // Fourteen tiles whose sorted order would start with 192. In a full hand that leading honour
    // goes to the end, leaving 6, the highest face of block 0, in front.
    MjTiles withHonour{192, 0, 1, 2, 64, 65, 66, 128, 129, 130, 3, 4, 5, 6};
    MjTiles out;
    mj.sortCard(out, withHonour);
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out.back(), 192);
    EXPECT_EQ(out.front(), 6);

    // Without an honour in front nothing is moved, so the last tile is the lowest face of block 2.
    MjTiles suitedOnly{0, 1, 2, 64, 65, 66, 128, 129, 130, 3, 4, 5, 6, 7};
    out.clear();
    mj.sortCard(out, suitedOnly);
    EXPECT_EQ(out.front(), 7);
    EXPECT_EQ(out.back(), 128);

    // 13 tiles: the honour stays in front.
    MjTiles thirteen(withHonour.begin(), withHonour.end() - 1);
    out.clear();
    mj.sortCard(out, thirteen);
    EXPECT_EQ(out.front(), 192);
}

TEST(HandOrder, SortCardHasGhostPutsWildTilesLast) {
    MahjongUtils mj;
    MjTiles out;
    // kind 31 wild: codes 16 and 0, kept in input order
    mj.sortCardHasGhost(out, {16, 65, 0, 130, 193, 1}, {31});
    EXPECT_EQ(out, (MjTiles{193, 1, 65, 130, 16, 0}));

    // Fourteen tiles, with 16 as the wild tile. Sorting gives 193 first and 16 last, and then 193
    // moves behind it, so 16 ends up at index 12.
    MjTiles full{16, 64, 65, 66, 128, 129, 130, 1, 2, 3, 4, 5, 6, 193};
    out.clear();
    mj.sortCardHasGhost(out, full, {31});
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out.front(), 6);  // 193 went from the front to the end
    EXPECT_EQ(out[12], 16);
    EXPECT_EQ(out.back(), 193);

    // No wild tile in a full hand: nothing moves.
    out.clear();
    mj.sortCardHasGhost(out, full, {47});
    EXPECT_EQ(out.front(), 193);
}

TEST(HandOrder, SortCardHZAsLaiFilesRedDragonsWhereTheWildKindStands) {
    MahjongUtils mj;
    // Two copies with different codes, so that the order of the red dragons among themselves can
    // be checked.
    const int red = codeOf(45), red2 = codeOf(45, 1);
    struct Case {
        MjTiles codes, expectedKinds;
    };
    // The wild kinds are 12 and 23, and the red dragons are placed by 23, inside the 2x group.
    // Kind 12 is only moved to the end as a wild tile.
    const std::vector<Case> cases{
        // 2x group 29 25 22 21: before the first kind below 23; red dragons in reverse input order
        {{codeOf(21), red, codeOf(29), codeOf(22), red2, codeOf(25)}, {29, 25, 45, 45, 22, 21}},
        // 2x group 25 24 only: at its end
        {{codeOf(24), red, codeOf(25)}, {25, 24, 45}},
        // empty 2x group: the red dragons form it, between 1x and the wild tiles
        {{codeOf(11), red, codeOf(12)}, {11, 45, 12}},
        // first kind of the group already at most 23: at its front
        {{codeOf(22), codeOf(21), red}, {45, 22, 21}},
    };
    for (const auto& c : cases) {
        MjTiles out;
        mj.sortCardHZAsLai(out, c.codes, {12, 23});
        EXPECT_EQ(kindsOf(mj, out), c.expectedKinds);
    }
    MjTiles out;
    // Comparing kinds cannot tell the two red dragons apart, so this looks at the codes: the later
    // one in the input comes first.
    mj.sortCardHZAsLai(out, {codeOf(21), red, codeOf(29), codeOf(22), red2}, {12, 23});
    EXPECT_EQ(out[1], red2);
    EXPECT_EQ(out[2], red);
}

TEST(HandOrder, SortCardHZAsLaiWithoutWildKindSortsAsWithGhosts) {
    MahjongUtils mj;
    MjTiles a, b;
    MjTiles codes{codeOf(45), codeOf(11), codeOf(23)};
    mj.sortCardHZAsLai(a, codes, {});
    mj.sortCardHasGhost(b, codes, {});
    EXPECT_EQ(a, b);
}

TEST(TileLists, RemoveStripAndMerge) {
    MahjongUtils mj;
    MjTiles hand{11, 11, 12};
    // Takes out one tile per listed kind: one of the two 11s goes, and the missing 13 is ignored.
    mj.removeHandsTileOne(hand, {11, 13});
    EXPECT_EQ(hand, (MjTiles{11, 12}));

    struct Case {
        MjTiles in, afterDui, afterAAA;
    };
    const std::vector<Case> cases{
        {{11, 11, 11, 12, 12}, {11}, {12, 12}},
        {{11, 11, 11, 11, 12}, {12}, {11, 12}},
        {{11, 12, 11}, {11, 12, 11}, {11, 12, 11}},  // not adjacent
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        // Both functions shorten the list in place, so each gets its own copy.
        MjTiles d = c.in, a = c.in;
        mj.whileDui(d);
        mj.whileAAA(a);
        EXPECT_EQ(d, c.afterDui);
        EXPECT_EQ(a, c.afterAAA);
    }

    MjTiles out{12};
    // Adds only kinds not yet in the list: 12 is already there, and the second 13 is skipped
    // because the first was just added.
    mj.contactTingReslut(out, {13, 12, 13, 11});
    EXPECT_EQ(out, (MjTiles{12, 13, 11}));
    MjTiles joined{1};
    // Plain joining in argument order; an empty list in between adds nothing.
    mj.contactCard(joined, {2}, {}, {3, 4}, {5});
    EXPECT_EQ(joined, (MjTiles{1, 2, 3, 4, 5}));
}

TEST(Decompose, ByKind) {
    MahjongUtils mj;
    // The groups are 1x, 2x, 3x, others and wild, each suit sorted ascending. 45 would be among
    // the others but is wild here, and the final `true` says that the input is kinds, not codes.
    EXPECT_EQ(mj.decomposeTiles({45, 12, 33, 11}, {45}, true), (TileGroups{{11, 12}, {}, {33}, {}, {45}}));
    // codes, a value the conversion passes unchanged lands among the others
    EXPECT_EQ(mj.decomposeTiles({codeOf(29), codeOf(41), -1, codeOf(21), codeOf(19)}, {}, false),
              (TileGroups{{19}, {21, 29}, {}, {-1, 41}, {}}));
    // wild tiles keep input order
    EXPECT_EQ(mj.decomposeTiles({47, 12, 46, 47}, {47, 46}, true).wild, (MjTiles{47, 46, 47}));
}

TEST(Decompose, ByCode) {
    MahjongUtils mj;
    TileGroups g = mj.decomposeTilesValue({codeOf(11), codeOf(19), codeOf(45), codeOf(31), codeOf(31, 1), codeOf(41)},
                                          {31});
    // Within a group codes run from the highest face down, the reverse of the order by kind.
    EXPECT_EQ(g.suit1, (MjTiles{codeOf(19), codeOf(11)}));
    EXPECT_EQ(g.other, (MjTiles{codeOf(45), codeOf(41)}));
    EXPECT_EQ(g.wild, (MjTiles{codeOf(31), codeOf(31, 1)}));
    // Both block 0 codes are copies of the wild kind 31, so none is left for the suit.
    EXPECT_TRUE(g.suit3.empty());
}

TEST(Decompose, ToIncludeHandMeldsAndCounts) {
    MahjongUtils mj;
    // Texts and numbers may be mixed. The marker 1000 passes through and stays in the meld and in
    // the flat list.
    auto r = mj.decomposeTilesToInclude({"64", 65}, {{1000, 66, "67"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->hand, (MjTiles{11, 12}));
    EXPECT_EQ(r->melds, (std::vector<MjTiles>{{1000, 13, 14}}));
    EXPECT_EQ(r->meldTiles, (MjTiles{1000, 13, 14}));
    // Only the hand is counted: 13 and 14 lie in the meld and stay at 0.
    for (int k : TileCounts::kinds()) EXPECT_EQ(r->tileCounts.get(k), (k == 11 || k == 12) ? 1 : 0) << k;

    // The hand comes back sorted by kind, whatever the input order.
    auto sorted = mj.decomposeTilesToInclude({codeOf(29), codeOf(11), codeOf(45)}, {});
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted->hand, (MjTiles{11, 29, 45}));
    EXPECT_TRUE(sorted->melds.empty());
}

TEST(Decompose, ToIncludeRejectsWhatCannotBeCounted) {
    MahjongUtils mj;
    EXPECT_FALSE(mj.decomposeTilesToInclude({"abc", 65}, {}));
    EXPECT_FALSE(mj.decomposeTilesToInclude({199}, {}));  // no such tile
    // Stricter than decomposeTiles, which files -1 among the others: here one uncountable tile
    // rejects the whole hand.
    EXPECT_FALSE(mj.decomposeTilesToInclude({-1}, {}));
    EXPECT_FALSE(mj.decomposeTilesToInclude({64}, {{}}));  // empty meld
    EXPECT_FALSE(mj.decomposeTilesToInclude({64}, {{"x", 65}}));
}

// Writes each call down as text in one list, so the tests check the order of frame and visibility
// calls as well as their contents.
class RecordingFace : public MjFaceTarget {
public:
    void setChildFrame(std::string_view child, std::string_view frame) override {
        calls.push_back(std::string(child) + "=" + std::string(frame));
    }
    void setChildVisible(std::string_view child, bool visible) override {
        calls.push_back(std::string(child) + (visible ? " shown" : " hidden"));
    }
    std::vector<std::string> calls;
};

TEST(TileFaces, FramesAndIcons) {
    MahjongUtils mj;
    RecordingFace face;
    // This call takes a code and converts it, so the third copy of 25 shows the plain picture 25.
    // The next one takes the kind directly.
    mj.setTileSprite(face, codeOf(25, 2));
    mj.setTileSpriteWithNum(face, 47);
    // A positive icon sets the frame and then shows the child. Zero and negative numbers only hide
    // it and leave its frame unchanged.
    mj.setTileIcon(face, 2);
    mj.setTileIcon(face, 0);
    mj.setTileIcon(face, -3);
    EXPECT_EQ(face.calls, (std::vector<std::string>{"sprite_value=mjgame/image/tile/zijia1_25.png",
                                                    "sprite_value=mjgame/image/tile/zijia1_47.png",
                                                    "sprite_icon=mjgame/image/mjIcon/sprite_icon2.png",
                                                    "sprite_icon shown", "sprite_icon hidden", "sprite_icon hidden"}));
    face.calls.clear();
    mj.setTileSprite(face, -1);  // no tile: the face is left alone
    mj.setTileSprite(face, 199);
    EXPECT_TRUE(face.calls.empty());
}

TEST(CandidateList, PersistsOnTheGlobalObjectUntilReplaced) {
    // A copy, not a reference, because the list on the shared global object is replaced next and
    // has to be put back.
    const MjTiles saved = mahjongUtils.cardStore();
    EXPECT_EQ(saved, TileCounts::kinds());
    mahjongUtils.setCardStore({11, 12, 13, 14, 15, 16, 17, 18, 19});
    // One wild tile and four complete groups: every candidate waits.
    MjTiles hand{11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 45};
    // The wild 45 pairs with whatever is drawn, so the answer is exactly the candidate list.
    EXPECT_EQ(mahjongUtils.getTingCards(hand, {45}, {}, true), (MjTiles{11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(mahjongUtils.getTingCards(hand, {45}, {}, true).size(), 9u);  // still the same list
    // Restores the shared list for other users of the global object. The checks above are EXPECT,
    // which carry on after a failure, so this line is still reached.
    mahjongUtils.setCardStore(saved);
    EXPECT_EQ(mahjongUtils.getTingCards(hand, {45}, {}, true), TileCounts::kinds());
}

}  // namespace

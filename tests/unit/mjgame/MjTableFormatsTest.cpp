// The texts the table shares with the packs and the server, read without a scene.
#include <gtest/gtest.h>

#include "client/mjgame/MjTableFormats.h"

namespace {

using namespace mjtable;

TEST(MjTableFormats, MeldStringGroupsWithTheirTypeAndSource) {
    // A bar parts the groups and an underscore the fields of a group: codes, type, a third field
    // and the seat. The "x" in the third field does no harm.
    auto groups = parseMeldString("64,65,66_2_x_3||200,201,202,203_5_0_1|7,x,8_8");
    // The empty group between the two bars keeps its place, so later indexes do not shift.
    ASSERT_EQ(groups.size(), 4u);
    ASSERT_TRUE(groups[0]);
    EXPECT_EQ(groups[0]->codes, (MjTiles{64, 65, 66}));
    EXPECT_EQ(groups[0]->type, "2");
    EXPECT_EQ(groups[0]->fromSeat, 3);
    EXPECT_FALSE(groups[1]);  // an empty group
    EXPECT_EQ(groups[2]->type, "5");
    EXPECT_EQ(groups[3]->codes, (MjTiles{7, 8}));  // what is no number is no tile
    // This group ends after its type, and a missing seat reads as -1.
    EXPECT_EQ(groups[3]->fromSeat, -1);
    EXPECT_TRUE(parseMeldString("").empty());
    EXPECT_EQ(meldCodes("1,2_2_0_1|3_8_0_2"), (MjTiles{1, 2, 3}));
}

TEST(MjTableFormats, DiscardsOpenHandsAndTexts) {
    // Each entry keeps its slot. An empty or unreadable one is a slot without a tile, whereas 0 is
    // a real code.
    auto slots = parseDiscardStr("5,,0,x");
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0], 5);
    EXPECT_FALSE(slots[1]);
    EXPECT_EQ(slots[2], 0);
    EXPECT_FALSE(slots[3]);

    // The number before the underscore decides whether there is a code at all: 7 and 4 give one, 2
    // does not. A negative code is none.
    EXPECT_EQ(winningCode("7_0"), 0);
    EXPECT_EQ(winningCode("4_130"), 130);
    EXPECT_FALSE(winningCode("4_-1"));
    EXPECT_FALSE(winningCode("2_130"));
    EXPECT_FALSE(winningCode(""));

    EXPECT_EQ(huText(2, 7), "二自摸");
    EXPECT_EQ(huText(1, 4), "一胡");
    EXPECT_EQ(huText(4, 4), "四胡");
    // Milliseconds are cut to whole seconds, so 15999 gives 15. Up to 100 seconds the value is
    // kept, and 101 turns into 60.
    EXPECT_EQ(turnSeconds(15999), 15);
    EXPECT_EQ(turnSeconds(100999), 100);
    EXPECT_EQ(turnSeconds(101000), 60);
    EXPECT_EQ(overflowSeat(2, 2), 3);
    EXPECT_EQ(overflowSeat(2, 1), 4);
    EXPECT_EQ(overflowSeat(4, 2), 4);
}

TEST(MjTableFormats, MeldTilesFaceDownAndArrows) {
    struct Case {
        const char* type;
        int tile;
        bool hideAll, back, arrow;
    };
    // Type 5 has its fourth tile face down, and hideAll turns its second as well. The arrow sits
    // on tile 1 for type 2 and on tile 4 for types 3, 6 and 8.
    for (const Case& c : std::vector<Case>{{"2", 1, false, false, true},
                                           {"2", 3, false, false, false},
                                           {"5", 4, false, true, false},
                                           {"5", 1, false, false, false},
                                           {"5", 2, true, true, false},
                                           {"3", 4, false, false, true},
                                           {"6", 4, false, false, true},
                                           {"8", 1, false, false, false},
                                           {"8", 4, false, false, true}}) {
        EXPECT_EQ(meldBackShown(c.type, c.tile, c.hideAll), c.back) << c.type << " " << c.tile;
        EXPECT_EQ(meldArrowShown(c.type, c.tile), c.arrow) << c.type << " " << c.tile;
    }
}

TEST(MjTableFormats, OwnHandHoldsTheDrawnTileApart) {
    struct Case {
        MjTiles sorted;
        bool takeFirst;
        std::optional<int> drawn;
        MjTiles tiles;
        std::optional<int> held;
    };
    const MjTiles fourteen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const MjTiles thirteen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // A drawn tile is held whatever takeFirst says, and leaves the list if it is there: 5 goes out
    // of fourteen. Without one, takeFirst holds the first tile of the lists of 2 and 11, but not
    // of the full fourteen or of an empty list.
    for (const Case& c : std::vector<Case>{
             {fourteen, false, 5, {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 5},
             {thirteen, false, 99, thirteen, 99},  // held apart whether or not the list has it
             {{0, 1}, false, 0, {1}, 0},           // code 0 is a tile
             {{0, 1}, true, -1, {1}, 0},           // -1 is none
             {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true, std::nullopt, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1},
             {fourteen, true, std::nullopt, fourteen, std::nullopt},
             {{}, true, std::nullopt, {}, std::nullopt},
         }) {
        SelfHand hand = splitSelfHand(c.sorted, c.takeFirst, c.drawn);
        EXPECT_EQ(hand.tiles, c.tiles);
        EXPECT_EQ(hand.held, c.held);
    }
}

}  // namespace

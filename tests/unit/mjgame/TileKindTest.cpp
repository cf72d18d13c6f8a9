// Tile kinds: which values are kinds, where other values fall when grouped by suit, and the
// kind tables of the hand counts built from them.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/mjgame/HandShape.h"
#include "client/mjgame/TileKind.h"

namespace {

// Pins down the arithmetic on tile values that the hand counts rely on. The first test walks a
// range of numbers to check which are kinds and that each kind's count index is its place in the
// sorted list, then reads part and rank back from every index. The second checks suit, rank and
// the yes-or-no questions on chosen kinds and on values that are none.
TEST(TileKind, TheThirtyFourKindsAndTheCountIndexes) {
    ASSERT_TRUE(std::is_sorted(TileKind::kAll.begin(), TileKind::kAll.end()));
    // Runs past both ends of the kinds, 11 and 47, so negatives and the gaps at 20, 30 and 40 are
    // covered too.
    for (int v = -20; v <= 260; ++v) {
        const auto at = std::find(TileKind::kAll.begin(), TileKind::kAll.end(), v);
        const bool listed = at != TileKind::kAll.end();
        EXPECT_EQ(TileKind::isKind(v), listed) << v;
        EXPECT_EQ(HandShape::indexOf(v), listed ? static_cast<int>(at - TileKind::kAll.begin()) : -1) << v;
    }
    for (int i = 0; i < HandShape::kKinds; ++i) {
        const int kind = HandShape::kindAt(i);
        EXPECT_EQ(HandShape::partOf(i), TileKind::suit(kind) - 1) << kind;
        // Both branches count from zero: 25 gives 4 and 43 gives 2.
        EXPECT_EQ(HandShape::rankOf(i),
                  TileKind::isHonour(kind) ? kind - TileKind::kFirstHonour : TileKind::rank(kind) - 1)
            << kind;
    }
}

TEST(TileKind, FacesOfKindsAndOfOtherValues) {
    struct Case {
        int value, suit, rank;
        bool inSuits, honour, terminal;
    };
    // Suit and rank are the quotient and remainder by ten, and C++ division truncates towards
    // zero, so -1 gives suit 0 and rank -1.
    const Case cases[] = {
        {11, 1, 1, true, false, true},       {19, 1, 9, true, false, true},     {25, 2, 5, true, false, false},
        {39, 3, 9, true, false, true},       {41, 4, 1, false, true, false},    {45, 4, 5, false, true, false},
        {47, 4, 7, false, true, false},      {10, 1, 0, true, false, false},  // rank 0: filed with the 1x suit
        {40, 4, 0, false, false, false},     {48, 4, 8, false, false, false},   {-1, 0, -1, false, false, false},
        {1000, 100, 0, false, false, false}, {199, 19, 9, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileKind::suit(c.value), c.suit) << c.value;
        EXPECT_EQ(TileKind::rank(c.value), c.rank) << c.value;
        EXPECT_EQ(TileKind::inSuits(c.value), c.inSuits) << c.value;
        EXPECT_EQ(TileKind::isHonour(c.value), c.honour) << c.value;
        EXPECT_EQ(TileKind::isTerminal(c.value), c.terminal) << c.value;
    }
    EXPECT_TRUE(TileKind::isWild(45, {12, 45}));
    EXPECT_FALSE(TileKind::isWild(45, {}));
}

}  // namespace

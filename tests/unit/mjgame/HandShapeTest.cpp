// Counting a hand into part keys: the limit per kind (also past the first block of values,
// where the 4-bit counts are checked), values that are no tiles, and what is derived from
// the counts (part sizes, odd kinds).
#include <gtest/gtest.h>

#include <vector>

#include "client/mjgame/HandShape.h"

namespace {

std::optional<HandShape> count(const std::vector<int>& v, int limit) {
    return HandShape::countKinds(v.data(), v.data() + v.size(), limit);
}

TEST(HandShape, CountsSizesAndOddKinds) {
    const auto s = count({11, 11, 19, 25, 25, 25, 39, 41, 47, 47}, 4);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), 10);
    EXPECT_EQ(s->partSize(0), 3);
    EXPECT_EQ(s->partSize(1), 3);
    EXPECT_EQ(s->partSize(2), 1);
    EXPECT_EQ(s->partSize(3), 3);
    EXPECT_EQ(s->count(HandShape::indexOf(25)), 3);
    EXPECT_EQ(s->count(HandShape::indexOf(47)), 2);
    EXPECT_EQ(s->count(HandShape::indexOf(12)), 0);
    // 19, 25, 39, 41 are held an odd number of times
    EXPECT_EQ(s->oddCount(), 4);
    std::uint64_t odd = 0;
    for (int k : {19, 25, 39, 41}) odd |= std::uint64_t{1} << HandShape::indexOf(k);
    EXPECT_EQ(s->oddKinds(), odd);
}

TEST(HandShape, LimitPerKindAndValuesThatAreNoTiles) {
    struct Case {
        std::vector<int> values;
        int limit;
        bool counted;
    };
    const std::vector<Case> cases{
        {{11, 11, 11, 11}, 4, true},
        {{11, 11, 11, 11, 11}, 4, false},
        {{47, 47, 47, 47, 47}, 4, false},      // honours, in the high bits of their word
        {std::vector<int>(15, 29), 6, false},  // 15 of a kind in the first block
        {std::vector<int>(16, 29), 6, false},
        // six of a kind, then more values: the later blocks start from the counts so far
        {{33, 33, 33, 33, 33, 33, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26}, 6, true},
        {{11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 33, 33, 33, 33, 33, 33, 33}, 6, false},
        {{11, 12}, 0, false},
        {{}, 0, true},
        {{11, 10}, 4, false},
        {{11, 48}, 4, false},
        {{11, 75}, 4, false},  // 75 shares its low six bits with a tile
        {{11, -53}, 4, false},
    };
    for (const auto& c : cases) {
        const auto s = count(c.values, c.limit);
        EXPECT_EQ(s.has_value(), c.counted) << "case of " << c.values.size() << " values, limit " << c.limit;
        if (s) { EXPECT_EQ(s->size(), static_cast<int>(c.values.size())); }
    }
}

}  // namespace

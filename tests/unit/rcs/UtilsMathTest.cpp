/*
 * Checks table flattening, curve points, distances and separators with small inputs whose results
 * can be worked out by hand.
 */
#include "client/rcs/Utils.h"

#include <gtest/gtest.h>

using namespace Utils::utils;

TEST(UtilsMath, CopyTableFlattensNestedTables) {
    // The keys of n and m move to the top level, and n and m themselves vanish.
    auto src = eng::Value::parse(R"({"a":1,"n":{"b":2,"m":{"c":3}},"s":"x"})");
    auto out = copyTable(src);
    EXPECT_EQ(out, eng::Value::parse(R"({"a":1,"b":2,"c":3,"s":"x"})"));
    // The second argument is the table that receives the copy; its own keys stay.
    auto kept = copyTable(eng::Value::parse(R"({"a":5})"), eng::Value::parse(R"({"z":0})"));
    EXPECT_EQ(kept, eng::Value::parse(R"({"a":5,"z":0})"));
}

TEST(UtilsMath, BezierEndsOnItsControlPointsAndRounds) {
    auto pts = getBezierPoints({eng::Vec2{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 3);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0], eng::Vec2(0, 0));
    // Halfway the weights are 1, 3, 3, 1 over 8: x is 40 / 8 = 5 and y is 60 / 8 = 7.5.
    EXPECT_EQ(pts[1], eng::Vec2(5, 8));  // 7.5 rounds up
    EXPECT_EQ(pts[2], eng::Vec2(10, 0));
    EXPECT_TRUE(getBezierPoints({}, 1).empty());
}

TEST(UtilsMath, DistanceAndSeparators) {
    EXPECT_EQ(getLongitudeDis(0, 0, 1, 0), "111.32km");
    EXPECT_EQ(getLongitudeDis(-1, 0, 0, 0), "111.32km");  // negative longitude taken as 360 + it
    EXPECT_EQ(getLongitudeDis(5, 5, 5, 5), "0km");
    EXPECT_EQ(addSepInStr("abc", ","), "a,b,c");
    EXPECT_EQ(addSepInStr("", ","), "");
}

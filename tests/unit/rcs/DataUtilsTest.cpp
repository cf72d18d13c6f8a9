/*
 * Checks the text, number, time, date and angle helpers by calling them directly with fixed inputs
 * and comparing the results. The calls share no state, so the tests can run in any order. The one
 * chain is the date test, which feeds the seconds from dateToTime into timeToDateStr as
 * milliseconds.
 */
#include "client/rcs/DataUtils.h"

#include <gtest/gtest.h>

using namespace Utils::dataUtils;

TEST(DataUtils, Utf8subFiltersBeforeCutting) {
    struct Case {
        const char* text;
        int start, count;
        bool raw;
        const char* want;
    };
    // Positions count characters from 1. Without raw, "ab,c中文!" is first reduced to "abc中文", so
    // three from position 2 are "bc中"; with raw the comma stays and counts. The malformed literal
    // is split in two because \x80a would be read as one escape.
    const Case cases[] = {
        {"ab,c中文!", 2, 3, false, "bc中"},
        {"ab,c中文!", 2, 3, true, "b,c"},
        {"a😀b é中", 1, 10, false, "ab中"},  // emoji, blank and other scripts dropped
        {"abc", 3, 5, false, "c"},          // stops at the end
        {"abc", 5, 2, false, ""},
        {"\xff\x80"
         "a",
         1, 2, false, "a"},  // malformed bytes dropped
        {"中文字", 2, 1, true, "文"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8sub(c.text, c.start, c.count, c.raw), c.want) << c.text;
}

TEST(DataUtils, Utf8subExCountsCharacters) {
    EXPECT_EQ(utf8subEx("玩家昵称很长的名字", 1, 6), "玩家昵称很长");
    EXPECT_EQ(utf8subEx("ab中", 2, 3), "b中");
    EXPECT_EQ(utf8subEx("ab", 1, 6), "ab");
    // The last argument is an end position, not a count: from 2 to 1 is empty, where a count of 1
    // would give "b".
    EXPECT_EQ(utf8subEx("ab", 2, 1), "");
}

TEST(DataUtils, NumbersAndTimes) {
    EXPECT_EQ(numberToString(999999), eng::Value(999999));
    // 2345678 / 10000 is 234.5678, rounded to one decimal. 999999 above stays a number.
    EXPECT_EQ(numberToString(2345678), eng::Value("234.6万"));
    EXPECT_EQ(numberToString("x"), eng::Value("x"));
    EXPECT_EQ(formatTime(3725), "1:2:5");
    // Hours are not carried into days; convertTimeForm does that, with 90061 = 86400 + 3600 + 60 +
    // 1.
    EXPECT_EQ(formatTime(90000), "25:0:0");
    EXPECT_EQ(convertTimeForm(90061), (TimeForm{1, 1, 1, 1}));
    EXPECT_EQ(zoreToNilStr(0), eng::Value(""));
    EXPECT_EQ(zoreToNilStr(3), eng::Value(3));
    // 8 is 2 to the power 3, hence 3. Numbers that are no whole power, 0 included, give -1.
    EXPECT_EQ(getNumMi(8, 2), 3);
    EXPECT_EQ(getNumMi(1, 2), 0);
    EXPECT_EQ(getNumMi(6, 2), -1);
    EXPECT_EQ(getNumMi(0, 2), -1);
}

TEST(DataUtils, DateTextHasTwoBlanksAndRoundTrips) {
    auto secs = dateToTime("2024-03-05 07:08:09");
    ASSERT_TRUE(secs.has_value());
    // The extra 999 ms must not move the minute, and the seconds are not printed.
    std::string text = timeToDateStr(*secs * 1000 + 999);
    EXPECT_EQ(text, "2024-03-05  07:08");
    // Splitting at single blanks gives three pieces, the middle one empty.
    auto first = text.find(' ');
    EXPECT_EQ(text.substr(first + 1, 1), " ");
    EXPECT_FALSE(dateToTime("2024-03-05").has_value());
}

TEST(DataUtils, AngleBetweenPoints) {
    EXPECT_NEAR(getPPAngle({0, 0}, {1, 1}), 45, 1e-9);
    // Straight down is 180, so the angle is measured from the upward axis.
    EXPECT_NEAR(getPPAngle({0, 2}, {0, 1}), 180, 1e-9);
    EXPECT_DOUBLE_EQ(t({3, 1}, {0, 5}), getPPAngle({3, 1}, {0, 5}));
}

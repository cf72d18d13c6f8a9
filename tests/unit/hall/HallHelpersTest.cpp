// The form checks, reply reading and list-tap rule the hall windows share.
#include <gtest/gtest.h>

#include "client/hall/HallHttp.h"
#include "client/hall/HallInput.h"
#include "client/hall/HallUi.h"

namespace {

// The three forms differ in the second digit they take: 19 fails only for binding, 16 passes only
// for application, and 12 passes for none.
TEST(PhoneTest, EachFormAcceptsItsOwnSecondDigits) {
    struct Case {
        const char* text;
        bool binding, activity, application;
    };
    // The refused texts with a comma, a blank or a letter are 11 characters long, so the length
    // check alone would let them through.
    const Case cases[] = {
        {"13800000000", true, true, true},    {"14800000000", true, true, true},
        {"15800000000", true, true, true},    {"17800000000", true, true, true},
        {"18800000000", true, true, true},    {"19800000000", false, true, true},
        {"16800000000", false, false, true},  {"12800000000", false, false, false},
        {"1380000000", false, false, false},  {"138000000000", false, false, false},
        {"1,800000000", false, false, false}, {" 1380000000", false, false, false},
        {"1 800000000", false, false, false}, {"1380000000a", false, false, false},
        {"23800000000", false, false, false}, {"", false, false, false},
    };
    // The trace names the number, since the three expectations print only the booleans.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hallinput::isPhoneNumber(c.text, hallinput::PHONE_BINDING), c.binding);
        EXPECT_EQ(hallinput::isPhoneNumber(c.text, hallinput::PHONE_ACTIVITY), c.activity);
        EXPECT_EQ(hallinput::isPhoneNumber(c.text, hallinput::PHONE_APPLICATION), c.application);
    }
}

TEST(DigitsTest, OnlyPlainAsciiDigitsAreANumberToSend) {
    for (const char* ok : {"0", "12", "999999", "000123"}) EXPECT_TRUE(hallinput::isAsciiDigits(ok)) << ok;
    // Several of these, such as " 12", "1e+3" and "-1", are texts a lenient number parser would
    // take. Full-width digits are refused as well.
    for (const char* bad : {"", " 12", "12 ", "1e+3", "-1", "+1", "1.5", "12a", "０１", "0x10"})
        EXPECT_FALSE(hallinput::isAsciiDigits(bad)) << bad;
    // Leading zeros pass the digit check but vanish in the value.
    EXPECT_EQ(hallinput::digitsValue("000123"), 123);
    EXPECT_EQ(hallinput::digitsValue("99999999999999999999"), std::nullopt);  // does not fit
}

// The lengths are in characters: the five-character Chinese text is 15 bytes in UTF-8, and the
// mixed one is 14 bytes but counts 6.
TEST(TextTest, CharactersAreCountedNotBytesAndBlanksTrimmed) {
    EXPECT_EQ(hallinput::charCount("abcde"), 5u);
    EXPECT_EQ(hallinput::charCount("举报理由五"), 5u);
    EXPECT_EQ(hallinput::charCount("举报a理由b"), 6u);
    EXPECT_EQ(hallinput::trim("  张三 \t"), "张三");
    EXPECT_EQ(hallinput::trim("   "), "");
}

TEST(ReplyTest, PlacesCodesAndTextsOfAReply) {
    // Places are filled from left to right. A place without a value becomes empty, and a value
    // without a place is dropped.
    EXPECT_EQ(hallhttp::fillPlaces("a?x=%s&y=%s&z=%s", {"1", "2"}), "a?x=1&y=2&z=");
    EXPECT_EQ(hallhttp::fillPlaces("a?x=%s", {"1", "2"}), "a?x=1");
    EXPECT_TRUE(hallhttp::codeOk({{"code", 200}}));
    EXPECT_TRUE(hallhttp::codeOk({{"code", "200"}}));
    EXPECT_FALSE(hallhttp::codeOk({{"code", 203}}));
    // A reply that is no object counts as not ok.
    EXPECT_FALSE(hallhttp::codeOk(eng::Value::array()));
    // An empty message is treated like a missing one, and so is a msg that is not a string.
    EXPECT_EQ(hallhttp::msgOf({{"msg", ""}}), std::nullopt);
    EXPECT_EQ(hallhttp::msgOf({{"msg", 5}}), std::nullopt);
    EXPECT_EQ(hallhttp::msgOf({{"msg", "太频繁"}}), "太频繁");

    // An absent key yields an empty text as long as the code is ok. A bad code, a body that is not
    // JSON and an empty body yield no pair at all.
    auto texts = hallhttp::textsOfOk(R"({"code":200,"qq_back":"123"})", "qq_back", "wx_back");
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->first, "123");
    EXPECT_EQ(texts->second, "");
    EXPECT_FALSE(hallhttp::textsOfOk(R"({"code":500,"qq_back":"123"})", "qq_back", "wx_back"));
    EXPECT_FALSE(hallhttp::textsOfOk("<html>", "qq_back", "wx_back"));
    EXPECT_FALSE(hallhttp::textsOfOk("", "qq_back", "wx_back"));
}

// The movement counts in both directions and the limit itself still passes: 300 to 340 is 40 and a
// tap, 300 to 341 is 41 and none, and 300 to 279 is 21 against a limit of 20.
TEST(ListTapTest, APressCountsWhileTheRowMovedNoMoreThanTheShift) {
    EXPECT_TRUE(hallui::isListTap(300, 340, 40));
    EXPECT_TRUE(hallui::isListTap(300, 260, 40));
    EXPECT_FALSE(hallui::isListTap(300, 341, 40));
    EXPECT_FALSE(hallui::isListTap(300, 279, 20));
    EXPECT_TRUE(hallui::isListTap(300, 320, 20));
}

}  // namespace

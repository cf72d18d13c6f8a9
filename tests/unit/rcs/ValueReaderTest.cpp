/*
 * Pins down how loosely typed values are read as integer, number, text or boolean, then checks the
 * callers that depend on it. One table runs through all four readers, so a change of rule shows up
 * for every kind of value at once. The later tests follow bad input further: through missing
 * fields and unparsable replies, and into game ids, clipboard links and push payloads, where it
 * must end as no value or a default.
 */
#include "client/rcs/ValueReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "engine/platform/Json.h"

namespace {

using std::nullopt;
using I = std::optional<std::int64_t>;
using D = std::optional<double>;
using T = std::optional<std::string>;
using B = std::optional<bool>;

// Neither value has a readable form here: in the table, all four readers answer none for both.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(ValueReader, OneRuleForEveryKindOfValue) {
    struct Case {
        const char* what;
        eng::Value v;
        // None when the value is no whole number or lies outside int64. -2^63 fits and 2^63 does
        // not, so the two limits have a row each.
        I integer;
        // None for text that is not entirely a number, blanks around it aside, and for results
        // beyond double such as "1e400".
        D number;
        // Text comes back as written, blanks included. Numbers and booleans are printed; null,
        // tables and lists have no text.
        T text;
        // Numbers are true unless zero, and text counts if it reads as a number or as true or
        // false. It does not work the other way round: a boolean gives no number.
        B boolean;
    };
    // Digits in text go straight to an integer, not through a double. That is why 9007199254740993
    // keeps its last digit as an integer while the number column holds 9007199254740992.
    const Case cases[] = {
        {"integer", 12, 12, 12.0, "12", true},
        {"zero", 0, 0, 0.0, "0", false},
        {"negative", -3, -3, -3.0, "-3", true},
        {"whole float", 2.0, 2, 2.0, "2", true},
        {"fraction", 2.5, nullopt, 2.5, "2.5", true},
        {"fraction text", "2.5", nullopt, 2.5, "2.5", true},
        {"text with spaces", " 12", 12, 12.0, " 12", true},
        {"text with a tab and a newline", "\t7\n", 7, 7.0, "\t7\n", true},
        {"plus sign", "+4", 4, 4.0, "+4", true},
        {"blank after the sign", "+ 12", nullopt, nullopt, "+ 12", nullopt},
        {"whole text with a point", "12.0", 12, 12.0, "12.0", true},
        {"exponent text", "1e3", 1000, 1000.0, "1e3", true},
        {"huge float", 1e300, nullopt, 1e300, "1e+300", true},
        {"huge text", "1e300", nullopt, 1e300, "1e300", true},
        {"beyond double", "1e400", nullopt, nullopt, "1e400", nullopt},
        {"2^63 exactly", 9223372036854775808.0, nullopt, 9223372036854775808.0, "9223372036854775808", true},
        {"-2^63 exactly", -9223372036854775808.0, std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0,
         "-9223372036854775808", true},
        {"int64 max", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
         9223372036854775807.0, "9223372036854775807", true},
        {"digits beyond 2^53 keep every digit", "9007199254740993", 9007199254740993LL, 9007199254740992.0,
         "9007199254740993", true},
        {"unsigned beyond int64", std::numeric_limits<std::uint64_t>::max(), nullopt, 18446744073709551615.0,
         "18446744073709551615", true},
        {"digits beyond int64", "99999999999999999999", nullopt, 1e20, "99999999999999999999", true},
        {"NaN", kNaN, nullopt, nullopt, nullopt, nullopt},
        {"inf", kInf, nullopt, nullopt, nullopt, nullopt},
        {"inf text", "inf", nullopt, nullopt, "inf", nullopt},
        {"hex text", "0x10", nullopt, nullopt, "0x10", nullopt},
        {"trailing letters", "12abc", nullopt, nullopt, "12abc", nullopt},
        {"empty text", "", nullopt, nullopt, "", nullopt},
        {"spaces only", "  ", nullopt, nullopt, "  ", nullopt},
        {"true", true, nullopt, nullopt, "true", true},
        {"false", false, nullopt, nullopt, "false", false},
        {"true text", " true ", nullopt, nullopt, " true ", true},
        {"false text", "false", nullopt, nullopt, "false", false},
        {"zero text", "0", 0, 0.0, "0", false},
        {"null", nullptr, nullopt, nullopt, nullopt, nullopt},
        {"table", {{"a", 1}}, nullopt, nullopt, nullopt, nullopt},
        {"list", {1, 2}, nullopt, nullopt, nullopt, nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(values::asInteger(c.v), c.integer);
        EXPECT_EQ(values::asNumber(c.v), c.number);
        EXPECT_EQ(values::asText(c.v), c.text);
        EXPECT_EQ(values::asBool(c.v), c.boolean);
        // The defaulted forms answer the caller's default exactly where the plain ones answer none.
        EXPECT_EQ(values::asInteger(c.v, -7), c.integer.value_or(-7));
        // No row yields -7 or -7.5, so a default cannot be mistaken for a value that was read.
        EXPECT_EQ(values::asNumber(c.v, -7.5), c.number.value_or(-7.5));
        EXPECT_EQ(values::asText(c.v, "dflt"), c.text.value_or("dflt"));
        // The default is true, so a reader that answered false for an unreadable value would be
        // caught.
        EXPECT_EQ(values::asBool(c.v, true), c.boolean.value_or(true));
    }
}

TEST(ValueReader, FieldsOfRepliesThatAreNotWhatTheyShouldBe) {
    const eng::Value reply = {{"success", true}, {"data", {{"count", "3"}}}, {"msg", nullptr}};
    EXPECT_EQ(values::field(reply, "success"), true);
    // field answers with a value even for a missing key, so calls can be nested without checks.
    // The count arrives as text and still reads as 3.
    EXPECT_EQ(values::asInteger(values::field(values::field(reply, "data"), "count")), 3);
    EXPECT_TRUE(values::field(reply, "missing").is_null());
    EXPECT_TRUE(values::field(reply, "msg").is_null());
    // A null field takes the default just as a missing one does.
    EXPECT_EQ(values::asText(values::field(reply, "msg"), "failed"), "failed");
    // Fields of something that is no table, at any depth, are null rather than a throw.
    for (const eng::Value& notTable : {eng::Value(), eng::Value(5), eng::Value("text"), eng::Value::array({1})})
        EXPECT_TRUE(values::field(values::field(notTable, "a"), "b").is_null()) << notTable.dump();
    // A body that is not JSON gives none; its fields are then read from nothing.
    for (const char* body : {"", "<html>502</html>", "{\"success\":tru", "\xff\xfe"}) {
        auto parsed = eng::json::parse(body);
        EXPECT_FALSE(parsed) << body;
        // A failed parse becomes a null value, its field is null too, and the caller's false comes
        // out.
        EXPECT_FALSE(values::asBool(values::field(parsed.value_or(eng::Value()), "success"), false));
    }
}
// The readers built on this one: out-of-range numbers from the clipboard and from push payloads
// never reach an integer cast, and a fraction is not taken for a whole number.
TEST(ValueReader, OutsideNumbersAtTheCallersThatReadThem) {
    struct IdCase {
        eng::Value v;
        I id;
    };
    // 8852.5 is refused instead of being cut to 8852, while 8852.0 is whole and accepted. True
    // does not become game 1.
    const IdCase ids[] = {{1e300, nullopt}, {"1e300", nullopt}, {-1e300, nullopt},   {kNaN, nullopt},
                          {kInf, nullopt},  {8852.5, nullopt},  {"8852.5", nullopt}, {8852.0, 8852},
                          {" 8852 ", 8852}, {"8852", 8852},     {true, nullopt},     {nullptr, nullopt}};
    for (const auto& c : ids) EXPECT_EQ(GameManager::toGameId(c.v), c.id) << c.v.dump();
    // Without a usable id the key is just its prefix.
    EXPECT_EQ(GameManager::gameKey(1e300), "game_");

    // The middle part has to be a whole number within range; otherwise the link as a whole is
    // refused, not just its id.
    EXPECT_FALSE(uimanager::parseClipboardLink("mlink_1e300_room"));
    EXPECT_FALSE(uimanager::parseClipboardLink("mlink_1.5_room"));
    EXPECT_FALSE(uimanager::parseClipboardLink("mlink_nan_room"));
    auto link = uimanager::parseClipboardLink("mlink_8001_room");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->gameId, 8001);

    const std::int64_t NUL = -1, HALL = 0, GAME = 8001;
    struct PushCase {
        const char* payload;
        // Checked apart from the action, since None also occurs for a push that was not dropped.
        bool dropped;
        uimanager::PushAction action;
    };
    // With 8001 passed as GAME, gaming "1" drops the push. 1e300 and "1.5" give no integer, so
    // those pushes go on to their code. In the last row the scope is out of range and code "2"
    // still opens the match.
    const PushCase pushes[] = {
        {R"({"gaming":1e300,"code":1})", false, uimanager::PushAction::OpenUrl},
        {R"({"gaming":"1.5","code":1})", false, uimanager::PushAction::OpenUrl},
        {R"({"gaming":"1","code":1})", true, uimanager::PushAction::None},
        {R"({"code":1e300})", false, uimanager::PushAction::None},
        {R"({"code":"2","scope":-1e300})", false, uimanager::PushAction::OpenMatch},
    };
    for (const auto& c : pushes) {
        auto d = uimanager::decidePush(eng::Value::parse(c.payload), GAME, NUL, HALL);
        EXPECT_EQ(d.dropped, c.dropped) << c.payload;
        EXPECT_EQ(d.action, c.action) << c.payload;
    }
}

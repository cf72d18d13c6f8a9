/*
 * Checks the reader that turns a "return {...}" table text into a value, or into an error that
 * begins with its line and column. Accepted texts are compared with the same data written as JSON;
 * refused ones are compared by the start of the message.
 */
#include "client/common/update/TableLiteral.h"

#include <gtest/gtest.h>

namespace {

struct Good {
    const char* text;
    const char* json;
};

TEST(TableLiteral, ReadsTheDataForms) {
    // Purely positional tables become arrays and keyed ones objects. A mixed table becomes an
    // object whose positional items get text keys counted from 1, so "p" and "q" land under "1"
    // and "2". An empty table reads as an object. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so it shows that integers keep full precision. "truex" shows that a name may
    // start with a keyword.
    const Good cases[] = {
        {"return {}", "{}"},
        {"return{ }", "{}"},
        {"return {\"a\", \"b\",}", R"(["a","b"])"},
        {"return {1; 2; -3.5}", "[1,2,-3.5]"},
        {"return {smallVersion = 7, isUpdating = false, ok=true}",
         R"({"smallVersion":7,"isUpdating":false,"ok":true})"},
        {"return {[\"res/a b.txt\"] = {\"x\", 12}}", R"({"res/a b.txt":["x",12]})"},
        {"return {a = {b = {c = {}}}}", R"({"a":{"b":{"c":{}}}})"},
        {"return {\"p\", k = 1, \"q\"}", R"({"1":"p","2":"q","k":1})"},
        {"  return\n{\n\t\"tab\\t\\\"q\\\"\\\\\" -- a comment\n}\n", R"(["tab\t\"q\"\\"])"},
        {"return {\"\\65\\x42\\u{4E2D}\"}", R"(["AB中"])"},
        {"return {\"中文\"}", R"(["中文"])"},
        {"return {9007199254740993}", "[9007199254740993]"},
        {"return {truex = 1}", R"({"truex":1})"},
    };
    for (const auto& c : cases) {
        auto r = TableLiteral::read(c.text);
        ASSERT_TRUE(r.ok) << c.text << " -> " << r.error;
        EXPECT_EQ(r.value, eng::Value::parse(c.json)) << c.text;
    }
    // Integers stay integers, fractions become decimals.
    auto r = TableLiteral::read("return {1, 1.0}");
    // The number types are checked separately, since comparing values might treat 1 and 1.0 as
    // equal.
    EXPECT_TRUE(r.value[0].is_number_integer());
    EXPECT_TRUE(r.value[1].is_number_float());
}

struct Bad {
    const char* text;
    const char* where;  // start of the error text
};

TEST(TableLiteral, RefusesAndSaysWhere) {
    // Columns count from 1, and a text that ends too early is reported one past its last
    // character: "return" has six, hence column 7. A bad escape is reported at its backslash. A
    // key given twice is reported at the second key, but a clash between a positional item and the
    // key "1" only once the table has closed, hence column 26 just past the brace.
    const Bad cases[] = {
        {"", "line 1, column 1: expected \"return\""},
        {"<html>404</html>", "line 1, column 1: expected \"return\""},
        {"{}", "line 1, column 1: expected \"return\""},
        {"returns {}", "line 1, column 1: expected \"return\""},
        {"return", "line 1, column 7: expected \"{\""},
        {"return {", "line 1, column 9: table not closed"},
        {"return {\"a\"", "line 1, column 12: table not closed"},
        {"return {\"a\" \"b\"}", "line 1, column 13: expected \",\""},
        {"return {a}", "line 1, column 9: expected \"=\" after the name \"a\""},
        {"return {a = }", "line 1, column 13: expected a value"},
        {"return {,}", "line 1, column 9: expected a value"},
        {"return {} extra", "line 1, column 11: unexpected text"},
        {"return {\"open}", "line 1, column 15: text not closed"},
        {"return {\"a\nb\"}", "line 1, column 11: line break inside a text"},
        {"return {\"\\q\"}", "line 1, column 10: unknown escape"},
        {"return {\"\\xZZ\"}", "line 1, column 10: bad \\x escape"},
        {"return {\"\\999\"}", "line 1, column 10: decimal escape above 255"},
        {"return {\"\\xff\"}", "line 1, column 14: text is not valid UTF-8"},
        {"return {1.}", "line 1, column 11: expected digits after the decimal point"},
        {"return {1e5}", "line 1, column 10: malformed number"},
        {"return {-}", "line 1, column 10: expected digits"},
        {"return {99999999999999999999}", "line 1, column 9: integer out of range"},
        {"return {nil}", "line 1, column 9: expected \"=\""},
        {"return {['a'] = 1}", "line 1, column 10: expected a quoted key"},
        {"return {[\"a\" = 1}", "line 1, column 14: expected \"]\""},
        {"return {a = 1, a = 2}", "line 1, column 16: key \"a\" given twice"},
        {"return {\"x\", [\"1\"] = \"y\"}", "line 1, column 26: key \"1\" given both"},
        {"return {\n  a = 1,\n  b = ?\n}", "line 3, column 7: expected a value"},
        {"return {'single'}", "line 1, column 9: expected a value"},
    };
    for (const auto& c : cases) {
        auto r = TableLiteral::read(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(r.error.starts_with(c.where)) << c.text << "\n  got: " << r.error << "\n  want: " << c.where;
    }
}

TEST(TableLiteral, DeepNestingIsRefusedNotOverflowed) {
    // A reader that recursed once per brace without a limit could run out of stack here; the depth
    // limit must turn this into an ordinary error.
    std::string deep = "return " + std::string(100000, '{') + std::string(100000, '}');
    auto r = TableLiteral::read(deep);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("nested too deep"), std::string::npos);
    // The limit is inclusive: exactly MAX_DEPTH nested tables are still read.
    std::string ok = "return " + std::string(TableLiteral::MAX_DEPTH, '{') + std::string(TableLiteral::MAX_DEPTH, '}');
    EXPECT_TRUE(TableLiteral::read(ok).ok);
}

}  // namespace

// What a ranking row and a share-log row show.
#include <gtest/gtest.h>

#include "client/hall/node/NewRankItemNode.h"
#include "client/hall/node/ShareItemNode.h"

namespace {

// Scores from 1000000 up are divided by 10000 and shown with one decimal: 2345678 gives 234.5678,
// shown as "234.6万". 999999 stays as it is, and so does text that is no number. An empty or
// missing name gives the fallback detail.
TEST(RankRow, MedalsForTheFirstThreeAndScoresInTensOfThousands) {
    struct Case {
        eng::Value row;
        std::optional<std::string> medal;
        std::string rank, score, detail;
    };
    const Case cases[] = {
        {{{"number", 1}, {"sumScore", 2345678}, {"name", "四十局"}}, "p1.png", "1", "234.6万", "四十局"},
        {{{"number", "3"}, {"sumScore", 999999}}, "p3.png", "3", "999999", "没有相关数据"},
        {{{"number", 4}, {"sumScore", 1000000}, {"name", ""}}, std::nullopt, "4", "100.0万", "没有相关数据"},
        {{{"number", 12}, {"sumScore", "abc"}}, std::nullopt, "12", "abc", "没有相关数据"},
        {{{"sumScore", 5}}, std::nullopt, "", "5", "没有相关数据"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.dump());
        // The second argument is the start of the medal's file name: "p" with number 3 gives
        // "p3.png". Number 4 and a missing number give no medal.
        auto r = rankrow::rowOf(c.row, "p");
        EXPECT_EQ(r.medal, c.medal);
        EXPECT_EQ(r.rank, c.rank);
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.detail, c.detail);
    }
}

TEST(ShareRow, TheAmountCarriesThePrefixOfItsType) {
    EXPECT_EQ(shareitem::amountText({{"type", 1001}, {"num", 100}}), "金豆:100");
    EXPECT_EQ(shareitem::amountText({{"type", "1002"}, {"num", 2}}), "钻石:2");
    // A type without a prefix, or no type at all, leaves the bare number.
    EXPECT_EQ(shareitem::amountText({{"type", 1003}, {"num", 7}}), "7");
    EXPECT_EQ(shareitem::amountText({{"num", "7"}}), "7");
}

}  // namespace

// The stand-in's sign-in week and mailbox remember what each player did, until a reset.
#include <gtest/gtest.h>

#include "tests/support/LocalHall.h"

using testsupport::LocalHall;

namespace {

// Expects HTTP status 200 even when the reply reports an error, as these endpoints put the outcome
// in the "code" field of the body.
eng::Value get(const LocalHall& hall, const std::string& pathAndQuery) {
    auto r = LocalHall::fetch("http://" + hall.webHost() + "/mirelan/i/appinterface/" + pathAndQuery);
    EXPECT_TRUE(r.completed) << pathAndQuery;
    EXPECT_EQ(r.status, 200) << pathAndQuery;
    return eng::Value::parse(r.body, nullptr, false);
}

}  // namespace

// Each test here starts a LocalHall of its own, so the players' progress begins as the data set
// has it.
TEST(StandInRewards, ASignInCountsOncePerPlayerAndDay) {
    LocalHall hall;
    ASSERT_TRUE(hall.started()) << hall.error();
    auto info = get(hall, "getSingInfo?userid=10001");
    EXPECT_EQ(info["code"], 200);
    EXPECT_EQ(info["serialNum"], 3);
    EXPECT_EQ(info["isSign"], 0);
    EXPECT_EQ(info["awards"].size(), 7u);
    // The per-player records are kept under this key and must not leak into a reply.
    EXPECT_FALSE(info.contains("$players"));
    EXPECT_EQ(get(hall, "getSingInfo?userid=10002")["serialNum"], 6);  // a week of his own

    auto sign = get(hall, "Sing?userid=10001");
    EXPECT_EQ(sign["code"], 200);
    // One more than the 3 read before signing in; the same day's second attempt below is refused
    // and adds nothing.
    EXPECT_EQ(sign["serialNum"], 4);
    EXPECT_EQ(sign["awards"][0]["num"], 1200);
    EXPECT_EQ(get(hall, "getSingInfo?userid=10001")["isSign"], 1);
    EXPECT_EQ(get(hall, "Sing?userid=10001")["code"], 501);
    EXPECT_EQ(get(hall, "getSingInfo?userid=10002")["isSign"], 0);
    hall.control("reset");
    EXPECT_EQ(get(hall, "getSingInfo?userid=10001")["serialNum"], 3);
}

TEST(StandInRewards, TheMailboxMarksReadClaimsOnceAndEmpties) {
    LocalHall hall;
    ASSERT_TRUE(hall.started()) << hall.error();
    auto mails = get(hall, "getMailList?uid=10001")["data"];
    ASSERT_EQ(mails.size(), 5u);
    // The reply gives the time as addtime; the field for an age stays on the server's side.
    EXPECT_FALSE(mails[0].contains("addtimeAgo"));
    EXPECT_GT(mails[0]["addtime"].get<long long>(), mails[1]["addtime"].get<long long>());  // new and old
    EXPECT_EQ(mails[0]["isread"], 0);

    // Opening a mail is what marks it read, which the list shows on the next fetch.
    EXPECT_EQ(get(hall, "getMailDetails?uid=10001&messageId=101")["code"], 200);
    EXPECT_EQ(get(hall, "getMailList?uid=10001")["data"][0]["isread"], 1);
    EXPECT_EQ(get(hall, "getMailReward?uid=10001&messageId=101")["code"], 200);
    EXPECT_EQ(get(hall, "getMailList?uid=10001")["data"][0]["isreceive"], 1);
    // The first claim set isreceive, so the same mail is refused now, with the code that a mail
    // without a reward also gets.
    EXPECT_EQ(get(hall, "getMailReward?uid=10001&messageId=101")["code"], 501);
    EXPECT_EQ(get(hall, "getMailReward?uid=10001&messageId=103")["code"], 501);  // no reward
    EXPECT_EQ(get(hall, "getMailDetails?uid=10001&messageId=999")["code"], 404);
    EXPECT_EQ(get(hall, "getMailList?uid=10002")["data"][0]["isread"], 0);  // another player's box

    auto deleted = get(hall, "deleteMailList?uid=10001");
    EXPECT_EQ(deleted["code"], 200);
    // An empty array, not null or a missing field.
    EXPECT_EQ(deleted["data"], eng::Value::array());
    EXPECT_TRUE(get(hall, "getMailList?uid=10001")["data"].empty());
    // The fault modes still apply to these endpoints.
    ASSERT_EQ(hall.control("web?endpoint=getMailList&reply=code201")["ok"], true);
    // The mode changes the body's code, as text, while the HTTP status stays at the 200 that get()
    // expects.
    EXPECT_EQ(get(hall, "getMailList?uid=10001")["code"], "201");
}

// The stand-in's phone endpoints: a code goes to a number first, a reset or a binding needs it
// (and a binding the login's ticket), and what they change is what the phone login checks and
// what the profile shows.
#include <gtest/gtest.h>

#include "tests/support/LocalHall.h"

using testsupport::LocalHall;

namespace {

eng::Value get(const LocalHall& hall, const std::string& pathAndQuery) {
    auto r = LocalHall::fetch("http://" + hall.webHost() + "/mirelan/i/appinterface/" + pathAndQuery);
    EXPECT_TRUE(r.completed) << pathAndQuery;
    return eng::Value::parse(r.body, nullptr, false);
}

bool logsIn(const LocalHall& hall, const std::string& phone, const std::string& encodedPassword) {
    return get(hall, "user-login?type=1&appid=1&name=" + phone + "&pwd=" + encodedPassword)["success"] == true;
}

}  // namespace

TEST(StandInPhone, AResetNeedsTheCodeSentToTheNumberAndChangesThePhoneLogin) {
    LocalHall hall;
    ASSERT_TRUE(hall.started()) << hall.error();
    // A password that holds "&", "+", "=" and "#" arrives whole when it is encoded.
    EXPECT_TRUE(logsIn(hall, "13800000003", "p%26ss%2Bw%3Drd%233"));
    EXPECT_FALSE(logsIn(hall, "13800000003", "p&ss+w=rd#3"));

    const std::string reset = "resetPassword?phoneNumber=13800000003&password=n%2Bw&checkingCode=739164";
    EXPECT_EQ(get(hall, reset)["code"], 502);  // no code was sent to that number yet
    EXPECT_EQ(get(hall, "getPhoneCheckingCode?phoneNumber=13800000003")["code"], 200);
    EXPECT_EQ(get(hall, "getPhoneCheckingCode?phoneNumber=138x")["code"], 501);
    EXPECT_EQ(get(hall, "resetPassword?phoneNumber=13800000003&password=n%2Bw&checkingCode=1")["code"], 502);
    EXPECT_EQ(get(hall, reset)["code"], 200);
    EXPECT_TRUE(logsIn(hall, "13800000003", "n%2Bw"));
    EXPECT_FALSE(logsIn(hall, "13800000003", "p%26ss%2Bw%3Drd%233"));
    EXPECT_EQ(get(hall, reset)["code"], 502);  // the code served once
    get(hall, "getPhoneCheckingCode?phoneNumber=13900000000");
    EXPECT_EQ(get(hall, "resetPassword?phoneNumber=13900000000&password=x&checkingCode=739164")["code"], 504);

    hall.control("reset");
    EXPECT_TRUE(logsIn(hall, "13800000003", "p%26ss%2Bw%3Drd%233"));
}

TEST(StandInPhone, ABindingTakesTheLoginsTicket) {
    LocalHall hall;
    ASSERT_TRUE(hall.started()) << hall.error();
    auto login = get(hall, "user-login?type=1&appid=1&name=13800000002&pwd=def456");
    const std::string ticket = login["data"]["gateServerTicket"];
    get(hall, "getPhoneCheckingCode?phoneNumber=13911112222");
    const std::string bind = "bindPone?phoneNumber=13911112222&password=bound1&checkingCode=739164&userId=10002";
    EXPECT_EQ(get(hall, bind + "&ticket=forged")["code"], 401);
    EXPECT_EQ(get(hall, "getUserInfo?playerId=10002")["data"]["phone"], "13800000002");
    EXPECT_EQ(get(hall, bind + "&ticket=" + ticket)["code"], 200);
    EXPECT_TRUE(logsIn(hall, "13911112222", "bound1"));
    EXPECT_FALSE(logsIn(hall, "13800000002", "def456"));
    // The profile shows the number now bound; other players' profiles are as the data has them.
    EXPECT_EQ(get(hall, "getUserInfo?playerId=10002")["data"]["phone"], "13911112222");
    EXPECT_EQ(get(hall, "getPlayerPhoneNumber?userId=10002")["phone"], "13911112222");
    EXPECT_EQ(get(hall, "getPlayerPhoneNumber?userId=10001")["phone"], "");
    EXPECT_EQ(get(hall, "getUserInfo?playerId=10001")["data"]["phone"], "0");
}

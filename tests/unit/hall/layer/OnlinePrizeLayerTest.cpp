// The online rewards: rows from the numbered reply fields, and the refill after a claim.
#include "client/hall/layer/OnlinePrizeLayer.h"

#include "client/hall/node/OnlinePrizeItemNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace {

// Slot 1 carries its numbers as numbers and slot 2 as text, so both forms run through the same
// code. Slot 1 is still open to claim and slot 2 is already claimed.
eng::Value slots() {
    return {{"code", 200},     {"count", 2},         {"fhour1", 12},       {"thour1", 13},   {"minute1", 0},
            {"num1", 888},     {"content1", "午间"}, {"status1", "1"},     {"fhour2", "18"}, {"thour2", "19"},
            {"minute2", "30"}, {"num2", "1288"},     {"content2", "晚间"}, {"status2", "0"}};
}

}  // namespace

TEST(OnlineRows, OneRowPerNumberedSlot) {
    auto rows = onlineprize::rows(slots());
    ASSERT_EQ(rows.size(), 2u);
    // A slot has one minute field for both ends: minute1 = 0 gives 12:00 to 13:00, and minute2 =
    // 30 gives 18:30 to 19:30.
    EXPECT_EQ(rows[0], (eng::Value{{"start_hour", 12},
                                   {"start_minute", 0},
                                   {"end_hour", 13},
                                   {"end_minute", 0},
                                   {"value", 888},
                                   {"des", "午间"},
                                   {"getState", false}}));
    // Hours and minutes are turned into numbers, as the time test needs them, while the value
    // keeps the form it came in.
    EXPECT_EQ(rows[1]["start_hour"], 18);
    EXPECT_EQ(rows[1]["end_minute"], 30);
    EXPECT_EQ(rows[1]["value"], "1288");
    EXPECT_EQ(rows[1]["getState"], true);  // the text "0" is claimed
}

TEST(OnlineRows, OnlyTheTextZeroIsClaimedAndACountBeyondTheRowsStops) {
    // The number 0, a missing status and "00" all leave the slot unclaimed, so the comparison is
    // with the exact text "0" and not with its value.
    for (const eng::Value& status : {eng::Value(0), eng::Value("1"), eng::Value(), eng::Value("00")}) {
        auto reply = slots();
        reply["status1"] = status;
        EXPECT_EQ(onlineprize::rows(reply)[0]["getState"], false) << status.dump();
    }
    // The loop must end at the first slot that has no fields. Here that is after two rows,
    // whatever the count says; a missing or negative count gives no rows.
    auto many = slots();
    many["count"] = 1000000000;
    EXPECT_EQ(onlineprize::rows(many).size(), 2u);
    EXPECT_TRUE(onlineprize::rows({{"code", 200}}).empty());
    EXPECT_TRUE(onlineprize::rows({{"count", -3}}).empty());
}

namespace {

class Online : public rewardstest::Fixture {
protected:
    void SetUp() override {
        rewardstest::Fixture::SetUp();
        // Half past twelve lies inside slot 1 and before slot 2, so the first row's button is live
        // at the start of each test.
        at(12, 30);
    }
    void at(int hour, int minute) {
        // Counted from local midnight, since the reply's hours are local: 12:30 adds 43200 + 1800
        // = 45000 seconds.
        const std::int64_t t = rewardstest::localTime("2024-05-20 00:00:00") + hour * 3600 + minute * 60;
        // The time is captured by value and stands still until at() is called again; step()
        // doesn't move it.
        UiManager::Instance().hooks.wallClockSeconds = [t] { return t; };
    }
    // Each row sits inside a list cell, hence the two loops. A refill rebuilds the rows, so
    // pointers from an earlier call mustn't be used after it.
    std::vector<OnlinePrizeItemNode*> rows(OnlinePrizeLayer* layer) const {
        std::vector<OnlinePrizeItemNode*> v;
        auto* list = dynamic_cast<eng::ListView*>(layer->_panel_content->getChildByName("list"));
        for (const auto& cell : list->getItems())
            for (const auto& c : cell->getChildren())
                if (auto* r = dynamic_cast<OnlinePrizeItemNode*>(c.get())) v.push_back(r);
        return v;
    }
    static eng::Button* getButton(OnlinePrizeItemNode* row) {
        return dynamic_cast<eng::Button*>(row->getResourceNode()->getChildByName("btn_get"));
    }
    const std::string checkUrl = std::string(rewardstest::API) + "checkOnlinePrize?playerId=10086";
};

}  // namespace

TEST_F(Online, AClaimRefillsTheRowsWithTheirButtonsTestedAgain) {
    auto* layer = open<OnlinePrizeLayer>("hall.layer.OnlinePrizeLayer", {{"httpData", slots()}});
    ASSERT_NE(layer, nullptr);
    step(0.5);
    auto before = rows(layer);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(getButton(before[0])->isEnabled());
    EXPECT_FALSE(getButton(before[1])->isVisible());

    tap(getButton(before[0]));
    // The clock passes the end of slot 1 before the claim is answered, so the refilled rows are
    // tested against 13:05 and not the time of the tap.
    at(13, 5);
    answerJson({{"code", 200}});
    EXPECT_EQ(lastUrl(), checkUrl);  // UPDATE_ONLINE_PRIZE: the window fetches again
    EXPECT_TRUE(spinnerShown());
    auto refilled = slots();
    // The claimed state comes from the second reply alone: "0" hides the get button and shows
    // btn_geted in its place.
    refilled["status1"] = "0";
    answerJson(refilled);
    auto after = rows(layer);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_FALSE(getButton(after[0])->isVisible());
    EXPECT_TRUE(dynamic_cast<eng::Button*>(after[0]->getResourceNode()->getChildByName("btn_geted"))->isVisible());
    // The pop-up shows the claimed slot's num1, and it is still there after the refill has
    // replaced the row that was tapped.
    EXPECT_EQ(rewardPopUp()["count"], 888);
}

// Unlike the announcement's pre-fetch, a refusal here shows the server's own message. A body cut
// short and a transport failure share one general text, and only the first of the four fetches
// reaches the callback.
TEST_F(Online, ThePreFetchToastsARefusalAndAFailure) {
    std::vector<eng::Value> got;
    auto fetch = [&] {
        OnlinePrizeLayer::getWindowHttpData(nullptr, {}, [&](const eng::Value& v) { got.push_back(v); });
    };
    fetch();
    EXPECT_EQ(lastUrl(), checkUrl);
    answerJson(slots());
    fetch();
    answerJson({{"code", 500}, {"msg", "活动未开启"}});
    fetch();
    answer(200, "[1, 2");
    fetch();
    failNewest();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["count"], 2);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"活动未开启", "获取用户数据地址失败!", "获取用户数据地址失败!"}));
    EXPECT_FALSE(spinnerShown());
}

TEST_F(Online, OpenedWithoutDataItFetchesItself) {
    // Without httpData the request goes out on opening, and its reply goes through the same row
    // building as a refill.
    auto* layer = open<OnlinePrizeLayer>("hall.layer.OnlinePrizeLayer", eng::Value::object());
    EXPECT_EQ(lastUrl(), checkUrl);
    answerJson(slots());
    EXPECT_EQ(rows(layer).size(), 2u);
}

// One online-reward slot: its texts, the inside-the-slot test, and the claim.
#include "client/hall/node/OnlinePrizeItemNode.h"

#include "engine/ui/Button.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace {

// A slot from 12:00 to 13:00 worth 888. The claimed state travels in the field getState, which is
// a plain boolean here.
eng::Value noonSlot(bool claimed = false) {
    return {{"start_hour", 12}, {"start_minute", 0},     {"end_hour", 13},     {"end_minute", 0},
            {"value", 888},     {"des", "午间在线奖励"}, {"getState", claimed}};
}

}  // namespace

TEST(OnlineSlot, OpenStrictlyBetweenItsFirstAndItsEndMinute) {
    const std::tuple<int, int, bool> cases[] = {{11, 59, false}, {12, 0, false}, {12, 1, true},
                                                {12, 59, true},  {13, 0, false}, {13, 1, false}};
    // Both end minutes are outside: 12:00 and 13:00 are closed, while 12:01 and 12:59 are open.
    for (auto [h, m, open] : cases) EXPECT_EQ(onlineprize::insideSlot(h, m, noonSlot()), open) << h << ":" << m;
    // One minute field serves both ends: 20:30 to 21:30.
    eng::Value evening = {{"start_hour", 20}, {"start_minute", 30}, {"end_hour", 21}, {"end_minute", 30}};
    EXPECT_FALSE(onlineprize::insideSlot(20, 30, evening));
    // 21:00 is open although its minute 0 is below the start minute 30, so the hour and the minute
    // have to be weighed together.
    EXPECT_TRUE(onlineprize::insideSlot(21, 0, evening));
    EXPECT_FALSE(onlineprize::insideSlot(21, 30, evening));
}

TEST(OnlineSlot, TimesWithTwoDigitsAndTheAmount) {
    EXPECT_EQ(onlineprize::timeText(noonSlot()), "12:00-13:00可领");
    // Single digits are padded with a zero, so 9 and 5 become "09:05".
    EXPECT_EQ(onlineprize::timeText({{"start_hour", 9}, {"start_minute", 5}, {"end_hour", 9}, {"end_minute", 5}}),
              "09:05-09:05可领");
    EXPECT_EQ(onlineprize::valueText(888), "(888金豆)");
    // An amount that is already text goes in unchanged, with its comma.
    EXPECT_EQ(onlineprize::valueText("1,000"), "(1,000金豆)");
}

namespace {

class Slot : public rewardstest::Fixture {
protected:
    OnlinePrizeItemNode* build(const eng::Value& row, int hour, int minute) {
        // The base time is 30 seconds past midnight, so each built time lies inside its minute.
        // Hour 12 and minute 0 give 12:00:30.
        const std::int64_t at = rewardstest::localTime("2024-05-20 00:00:30") + hour * 3600 + minute * 60;
        // The clock hook must be set before the node is created, because the node tests its slot
        // while it is being built. The time is captured by value, so the hook stays valid after
        // build returns.
        UiManager::Instance().hooks.wallClockSeconds = [at] { return at; };
        auto made = ViewBase::create<OnlinePrizeItemNode>(nullptr, "", row);
        node = made.view;
        scene->addChild(node);
        node->setPosition(568, 320);
        return made.view.get();
    }
    eng::Button* button(const char* name) const {
        return dynamic_cast<eng::Button*>(node->getResourceNode()->getChildByName(name));
    }
    std::shared_ptr<OnlinePrizeItemNode> node;
};

}  // namespace

TEST_F(Slot, TheButtonsFollowTheClaimAndTheTimeItWasBuiltAt) {
    build(noonSlot(), 12, 30);
    EXPECT_EQ(dynamic_cast<eng::Text*>(node->getResourceNode()->getChildByName("txt_value"))->getString(), "(888金豆)");
    EXPECT_TRUE(button("btn_get")->isVisible());
    EXPECT_TRUE(button("btn_get")->isEnabled());
    EXPECT_FALSE(button("btn_geted")->isVisible());
    // Tested once: the slot ends, the row stays as it was built.
    UiManager::Instance().hooks.wallClockSeconds = [] { return rewardstest::localTime("2024-05-20 14:00:00"); };
    // Lets 90 seconds of frames pass after the clock has moved to 14:00, enough to show a repeated
    // check if the row made one.
    step(90);
    EXPECT_TRUE(button("btn_get")->isEnabled());

    build(noonSlot(), 12, 0);
    // The clock stands at 12:00:30 and the slot is still closed, since the seconds do not count.
    EXPECT_FALSE(button("btn_get")->isEnabled());
    // A claimed slot swaps the buttons even inside its open time, and the button that replaces
    // btn_get cannot be pressed.
    build(noonSlot(true), 12, 30);
    EXPECT_FALSE(button("btn_get")->isVisible());
    EXPECT_TRUE(button("btn_geted")->isVisible());
    EXPECT_FALSE(button("btn_geted")->isEnabled());
}

TEST_F(Slot, AClaimShowsThePopUpAndAsksTheWindowToRefill) {
    build(noonSlot(), 12, 30);
    tap(button("btn_get"));
    EXPECT_EQ(lastUrl(), std::string(rewardstest::API) + "getOnlinePrize?playerId=10086");
    // A claim runs without the spinner, unlike requests that block the player.
    EXPECT_FALSE(spinnerShown());
    answerJson({{"code", 200}});
    // The count 888 comes from the row's own value, as the answer carries nothing but a code.
    EXPECT_EQ(rewardPopUp(), (eng::Value{{"type", 1}, {"idx", 2}, {"count", 888}}));
    EXPECT_EQ(sentNames(), std::vector<std::string>{"UPDATE_ONLINE_PRIZE"});
}

TEST_F(Slot, ARefusedOrFailedClaimOnlyToasts) {
    // A null body stands for a failed transport. It gives the same toast as an unreadable answer,
    // while a refusal shows the server's own msg.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"code": 300, "msg": "不在领取时间"})", "不在领取时间"},
        {"not json", "获取用户数据地址失败!"},
        {nullptr, "获取用户数据地址失败!"},
    };
    // One row serves all three cases, so each failure must leave btn_get ready for another tap.
    build(noonSlot(), 12, 30);
    for (auto [body, toast] : cases) {
        tap(button("btn_get"));
        if (body) answer(200, body);
        else failNewest();
        EXPECT_EQ(toasts().back(), toast);
    }
    // None of the three failures may show a reward or send the refill message.
    EXPECT_TRUE(rewardPopUp().is_null());
    EXPECT_TRUE(sent.empty());
}

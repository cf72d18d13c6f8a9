// The lucky wheel: where the disc lands, the draw on the manual clock, its failures, the
// rewards and the histories.
#include <cmath>

#include "client/hall/HallHelpers.h"
#include "client/hall/layer/PrizeLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "tests/unit/hall/ShopFixture.h"

namespace {

// Checks the wheel's rules as plain functions first, then drives the whole window with taps,
// hand-written replies and stepped time. The window tests start from openWheel, which feeds the
// layer the eight prizes of drawInfo, so the segments, amounts and texts they expect all come from
// that data. A draw goes tap, answer, step: the turn starts with the reply, and the reward and the
// refetch of the prizes follow only once it has ended. Disc angles are compared modulo 360,
// because each turn adds several full rounds.
double mod360(double a) {
    double m = std::fmod(a, 360.0);
    // fmod keeps the sign of its input, so -45 stays -45 and needs the extra 360 to become 315.
    return m < 0 ? m + 360 : m;
}

// Whether a disc angle shows a landing angle inside the zone (modulo 360).
bool inZone(double angle, const wheel::Zone& z) {
    const double a = mod360(angle);
    // The angle is now in 0 to 360 but a zone may reach below 0, so the zone is also tried one
    // round up and one down. With the zone -24 to 24, an angle of 350 misses the first try and
    // fits the second, 336 to 384. The 1e-6 absorbs rounding.
    for (double lo : {z.lo, z.lo + 360, z.lo - 360})
        if (a >= lo - 1e-6 && a <= lo + (z.hi - z.lo) + 1e-6) return true;
    return false;
}

TEST(WheelRules, TheLandingZoneKeepsOffTheOuterTenthOfASegment) {
    // Eight segments are 45 degrees each and the first is centred on 0, so the third is centred on
    // 90. Keeping a tenth (4.5) off both edges leaves 22.5 - 4.5 = 18 degrees each way.
    auto z = wheel::landingZone(3, 8);
    EXPECT_DOUBLE_EQ(z.centre, 90);
    EXPECT_DOUBLE_EQ(z.lo, 72);
    EXPECT_DOUBLE_EQ(z.hi, 108);
    // With six segments of 60 degrees the margin is 6, which leaves 24 each way. The first segment
    // straddles 0, so its lower end is negative and is not wrapped to 336.
    z = wheel::landingZone(1, 6);
    EXPECT_DOUBLE_EQ(z.lo, -24);
    EXPECT_DOUBLE_EQ(z.hi, 24);
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        const double a = wheel::pickLanding(z, rng);
        EXPECT_GE(a, -24);
        EXPECT_LE(a, 24);
        EXPECT_DOUBLE_EQ(a, std::round(a));  // whole steps from a whole lower end
    }
}

TEST(WheelRules, FromAnyRestAngleTheTurnStopsOnTheLandingAngle) {
    // From 0 the turn is the landing angle plus six full turns.
    EXPECT_DOUBLE_EQ(wheel::turnBy(0, 90), 2250);
    // A negative landing angle shortens the turn instead of being wrapped first: 6 * 360 - 24 =
    // 2136.
    EXPECT_DOUBLE_EQ(wheel::turnBy(0, -24), 2136);
    // The rest angles include fractions, a negative one and several accumulated rounds, since a
    // disc that is not reset keeps its total. From 2250, which shows 90, a landing on 72 needs a
    // turn that leaves 342 modulo 360.
    for (double rest : {0.0, 17.0, 90.0, 359.5, 2250.0, -45.0, 7921.0}) {
        for (double landing : {-24.0, 0.0, 72.0, 108.0, 347.0}) {
            const double turn = wheel::turnBy(rest, landing);
            EXPECT_NEAR(mod360(rest + turn), mod360(landing), 1e-9) << rest << " " << landing;
            EXPECT_GT(turn, 4.5 * 360);  // always forwards, several full turns
        }
    }
}

TEST(WheelRules, RepliesPrizesAndRewards) {
    // The ids come as a string, an integer and a double, and the lookup matches them by number
    // whichever form either side has. An id that no prize carries gives nullopt, not a default
    // segment.
    const eng::Value info = eng::Value::array({{{"id", "1"}}, {{"id", 2}}, {{"id", 3.0}}});
    EXPECT_EQ(wheel::segmentOf(info, 3), 3);
    EXPECT_EQ(wheel::segmentOf(info, "2"), 2);
    EXPECT_EQ(wheel::segmentOf(info, 9), std::nullopt);

    EXPECT_EQ(wheel::drawAnswer("").toast, "http返回登录参数错误！");
    EXPECT_EQ(wheel::drawAnswer("<html>").toast, "获取服务器地址失败!");
    // A refusal shows the server's own msg, while a body that is not JSON gets a fixed text.
    EXPECT_EQ(wheel::drawAnswer(R"({"status":500,"msg":"今日次数已用完"})").toast, "今日次数已用完");
    EXPECT_EQ(*wheel::drawAnswer(R"({"status":200,"content":{"reward":3}})").reward, 3);

    // Type 1001 becomes thing type 1, and a missing rewardNum counts as 0 rather than dropping the
    // reward.
    auto gold = wheel::rewardOf({{"rewardType", 1001}, {"name", "金豆"}});
    ASSERT_TRUE(gold.things);
    EXPECT_EQ(*gold.things, (eng::Value{{"type", 1}, {"idx", 1}, {"count", 0}}));
    // The type may also arrive as a string: "1002" still maps to thing type 2.
    auto diamonds = wheel::rewardOf({{"rewardType", "1002"}, {"rewardNum", 5}});
    EXPECT_EQ(*diamonds.things, (eng::Value{{"type", 2}, {"idx", 1}, {"count", 5}}));
    // A physical prize has nothing to credit, so things stays unset and only the alert text, built
    // around the prize name, is filled in.
    auto phone = wheel::rewardOf({{"rewardType", 2002}, {"name", "手机"}});
    EXPECT_FALSE(phone.things);
    EXPECT_EQ(phone.alert, "恭喜您获得\n手机\n\n\n获得实物奖品请联系客服");

    EXPECT_EQ(wheel::numText(1000), "X1000");
    EXPECT_EQ(wheel::numText(nullptr), std::nullopt);
    EXPECT_EQ(wheel::pageOf("check_page_2"), 2);
}

TEST(WheelRules, TheHistoryAdvancesOneRowAtATimeAndStartsAgain) {
    // Content 300 high in a list 100 high: top at -200, bottom at 0.
    EXPECT_FLOAT_EQ(wheel::nextScroll(300, 100, -200).y, -144);
    EXPECT_FLOAT_EQ(wheel::nextScroll(300, 100, -30).y, 0);
    // Only a list already resting at the bottom jumps back; toTop tells that jump apart from an
    // ordinary step.
    auto back = wheel::nextScroll(300, 100, 0);
    EXPECT_TRUE(back.toTop);
    EXPECT_FLOAT_EQ(back.y, -200);
    // A history that fits does not move.
    EXPECT_FLOAT_EQ(wheel::nextScroll(80, 100, 0).y, 0);
}

eng::Value prize(int id, const char* name, int type, std::optional<int> num) {
    eng::Value p = {{"id", id}, {"name", name}, {"imgUrl", ""}, {"rewardType", type}};
    // Without a number the key is left out altogether, which is how the physical prize looks to
    // the layer.
    if (num) p["rewardNum"] = *num;
    return p;
}

eng::Value drawInfo(bool free = true) {
    eng::Value prizes = eng::Value::array();
    // Prize i is worth i * 100, so an expected amount names its segment: 300 can only be the
    // third. The fourth is the physical prize without a number.
    for (int i = 1; i <= 8; ++i)
        prizes.push_back(i == 4 ? prize(i, "手机", 2002, std::nullopt) : prize(i, "金豆", 1001, i * 100));
    eng::Value mine = eng::Value::array({{{"time", 1767225600000}, {"awardName", "金豆X100"}}});
    return {{"drawInfo", prizes},
            {"isFree", free},
            {"consume", 100},
            {"winInfos", eng::Value::array({{{"nike", "小明"}, {"time", 1767225600000}, {"awardName", "金豆X800"}}})},
            {"myWinInfos", mine}};
}

std::string drawReply(int reward) { return eng::Value{{"status", 200}, {"content", {{"reward", reward}}}}.dump(); }
// A reply wraps the data in status and content; openWheel hands over the bare content, as the
// prefetch does.
std::string infoReply(bool free) { return eng::Value{{"status", 200}, {"content", drawInfo(free)}}.dump(); }

class Wheel : public shoptest::Fixture {
protected:
    PrizeLayer* openWheel() {
        auto* w = open<PrizeLayer>("hall.layer.PrizeLayer", {{"httpData", drawInfo()}});
        // A fixed seed makes the landing picks repeat from run to run.
        if (w) w->setRandomSeed(11);
        step(0.5);
        return w;
    }
    eng::Node* disc(PrizeLayer* w) { return w->getResourceNode()->findByPath("sprite_panzi"); }
    eng::Button* drawButton(PrizeLayer* w) {
        return dynamic_cast<eng::Button*>(w->getResourceNode()->findByPath("btn_prize"));
    }
};

TEST_F(Wheel, TwoQuickTapsSendOneDraw) {
    auto* w = openWheel();
    ASSERT_NE(w, nullptr);
    // The invitation stays held back while the wheel is open; closing the window sets the flag
    // again.
    EXPECT_FALSE(DataManager::Instance().getShowInvite());
    tap(drawButton(w));
    tap(drawButton(w));
    // No reply has come yet, so the second tap meets a button that the first one disabled.
    EXPECT_EQ(asked("letsDraw").size(), 1u);
    EXPECT_EQ(asked("letsDraw")[0]->url, std::string(shoptest::API) + "letsDraw?playerId=10001");
    EXPECT_FALSE(drawButton(w)->isEnabled());
}

TEST_F(Wheel, TheDiscStopsOnTheSegmentDrawnThenTheRewardShows) {
    auto* w = openWheel();
    tap(drawButton(w));
    answer("letsDraw", 200, drawReply(3));
    // This is about half of the turn, so the disc must still be moving.
    step(3.5);
    EXPECT_TRUE(w->isTurning());
    step(3.6);  // the 7 s turn has ended
    EXPECT_TRUE(inZone(disc(w)->getRotation(), wheel::landingZone(3, 8))) << disc(w)->getRotation();
    // At 7.1 s the disc rests but the pause still runs, so neither the reward nor the button may
    // be back. Both come by 8.1 s.
    EXPECT_TRUE(infosOf("common.layer.GetThingsLayer").empty());
    EXPECT_FALSE(drawButton(w)->isEnabled());
    step(1.0);  // the pause, then the reward
    ASSERT_EQ(infosOf("common.layer.GetThingsLayer").size(), 1u);
    EXPECT_EQ(infosOf("common.layer.GetThingsLayer")[0], (eng::Value{{"type", 1}, {"idx", 1}, {"count", 300}}));
    EXPECT_TRUE(drawButton(w)->isEnabled());
    // Showing the reward also refetches the prizes, and the spinner stays until that is answered.
    ASSERT_EQ(asked("getDrawInfos").size(), 1u);
    EXPECT_TRUE(spinnerShown());
    answer("getDrawInfos", 200, infoReply(false));
    // Fresh prize data puts the disc back to 0. The free draw is now used up, so the price takes
    // the place of the free mark.
    EXPECT_FLOAT_EQ(disc(w)->getRotation(), 0);
    EXPECT_FALSE(visible(w->getResourceNode(), "img_free"));
    EXPECT_EQ(textOf(w->getResourceNode(), "node_no_free/value"), "/100");
}

TEST_F(Wheel, AfterAFailedRefetchTheNextDrawStillStopsOnItsSegment) {
    auto* w = openWheel();
    // Without a reset each turn starts where the last one stopped. After segment 3 the disc rests
    // near 90; a turn to segment 6 (centre 225) reckoned from 0 would end near 315, outside 207 to
    // 243.
    for (int reward : {3, 6, 8}) {
        SCOPED_TRACE(reward);
        tap(drawButton(w));
        answer("letsDraw", 200, drawReply(reward));
        // The 7 s turn and the pause must both be over, or there is no refetch yet to fail.
        step(8.2);
        EXPECT_TRUE(inZone(disc(w)->getRotation(), wheel::landingZone(reward, 8))) << disc(w)->getRotation();
        failTransport("getDrawInfos");  // the disc keeps the angle it stopped at
    }
    // A refetch that answers while the next turn runs does not knock the disc off its course.
    tap(drawButton(w));
    answer("letsDraw", 200, drawReply(2));
    step(2);
    auto* layer = w;
    // Called 2 s into the turn, where the reset to 0 seen after a finished draw must not happen.
    layer->update(drawInfo());
    step(6.2);
    EXPECT_TRUE(inZone(disc(w)->getRotation(), wheel::landingZone(2, 8))) << disc(w)->getRotation();
}

TEST_F(Wheel, FailedDrawsToastAndFreeTheButton) {
    auto* w = openWheel();
    struct Case {
        const char* body;
        bool transport;
        const char* toast;
    };
    const Case cases[] = {{"", false, "http返回登录参数错误！"},
                          {R"({"status":500,"msg":"今日次数已用完"})", false, "今日次数已用完"},
                          {"<html>busy</html>", false, "获取服务器地址失败!"},
                          {nullptr, true, "获取服务器地址失败!"},
                          {R"({"status":200,"content":{"reward":42}})", false, "数据异常"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        // The record is emptied for each case, so the exact comparison of toasts sees just this
        // one.
        uitest::opened().clear();
        tap(drawButton(w));
        if (c.transport) failTransport("letsDraw");
        else answer("letsDraw", 200, c.body);
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        // One window serves all the cases, so a button left disabled would stop the next tap from
        // sending.
        EXPECT_TRUE(drawButton(w)->isEnabled());
        EXPECT_FALSE(w->isTurning());
        EXPECT_FLOAT_EQ(disc(w)->getRotation(), 0);
    }
}

TEST_F(Wheel, APhysicalPrizeShowsTheAlertWithItsName) {
    auto* w = openWheel();
    tap(drawButton(w));
    // Prize 4 is the physical one, so the alert replaces the reward window.
    answer("letsDraw", 200, drawReply(4));
    step(8.2);
    auto alerts = infosOf("common/layer/AlertLayer");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]["msg"], "恭喜您获得\n手机\n\n\n获得实物奖品请联系客服");
    EXPECT_TRUE(infosOf("common.layer.GetThingsLayer").empty());
}

TEST_F(Wheel, HistoriesBalancesAndClosing) {
    auto* w = openWheel();
    eng::Node* root = w->getResourceNode();
    EXPECT_EQ(textOf(root, "txt_dou"), "52000");
    EXPECT_EQ(textOf(root, "txt_quan"), "2");
    EXPECT_EQ(textOf(root, "prize_2/txt_num"), "X200");
    EXPECT_EQ(textOf(root, "prize_4/txt_num"), "");
    EXPECT_TRUE(visible(root, "img_free"));
    auto* list = dynamic_cast<eng::ListView*>(root->findByPath("list_history"));
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(textOf(list->getItems()[0].get(), "txt_name"), "小明");
    // Both pages fill the same list: the first with everyone's wins, the second with the player's
    // own, which carry no nickname.
    tap(root->findByPath("check_page_2"));
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(textOf(list->getItems()[0].get(), "txt_prize"), "金豆X100");
    EXPECT_EQ(textOf(list->getItems()[0].get(), "txt_name"), "");
    EXPECT_TRUE(visible(root, "check_page_2/node_p"));
    EXPECT_FALSE(visible(root, "check_page_1/node_p"));

    // A balance pushed by the server reaches the open window without a refetch.
    Utils::utils::sendCustomEvt(
        CMD::GATE_SERVER::RES_NOTIFY_SELF_DATA_CHANGE,
        uitest::body("ResNotifySelfDataChange",
                     {{"accountInfo", {{"counts", eng::Value::array({{{"type", 1004}, {"count", 9}}})}}}}));
    EXPECT_EQ(textOf(root, "txt_quan"), "9");

    tap(root->findByPath("btn_close"));
    step(0.1);
    EXPECT_EQ(onScene<PrizeLayer>(), nullptr);
    EXPECT_TRUE(DataManager::Instance().getShowInvite());
}

TEST_F(Wheel, APrefetchThatFailsOpensNothing) {
    const std::pair<const char*, const char*> cases[] = {{R"({"status":500,"msg":"活动未开始"})", "活动未开始"},
                                                         {"not json", "获取用户数据地址失败!"}};
    for (const auto& [body, toast] : cases) {
        uitest::opened().clear();
        bool opened = false;
        // The prefetch runs before any window exists; its callback is the only way on, so a
        // failure must toast and leave it uncalled.
        PrizeLayer::getWindowHttpData(nullptr, UIBase::getSendFn(), [&](const eng::Value&) { opened = true; });
        answer("getDrawInfos", 200, body);
        EXPECT_FALSE(opened);
        EXPECT_EQ(toasts(), std::vector<std::string>{toast});
    }
    eng::Value got;
    PrizeLayer::getWindowHttpData(nullptr, UIBase::getSendFn(), [&](const eng::Value& v) { got = v; });
    answer("getDrawInfos", 200, infoReply(true));
    // The callback gets the content without its envelope, ready to be passed on as httpData.
    EXPECT_EQ(got["consume"], 100);
}

}  // namespace

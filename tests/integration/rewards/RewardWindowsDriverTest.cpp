// The reward, mail, notice, text and rule windows walked by the scripted driver against the
// stand-in hall web server, opened the way the lobby opens them: the window class's pre-fetch,
// then openWindow with the data. Screenshots of the states go to <build>/gallery as
// "<module>@<state>.png" beside the gallery's own.
#include "client/hall/layer/GetGoldLayer.h"
#include "client/hall/layer/MailListLayer.h"
#include "client/hall/layer/NoticeLayer.h"
#include "client/hall/layer/OnlinePrizeLayer.h"
#include "client/hall/layer/RuleLayer.h"
#include "client/hall/layer/SignLayer.h"
#include "tests/integration/HallDriver.h"

using testsupport::LocalHall;

namespace {

// The fixture brings everything, and the empty class only gives these tests their own suite name.
// Each test opens its window, then hands walk() a script that runs step by step and returns an
// error text, so a comparison with "" both checks the walk and prints the failing step.
class Driver : public halldriver::Fixture {};

}  // namespace

TEST_F(Driver, ClaimingAMailRewardShowsThePopUpAndLowersTheUnreadCount) {
    openFetched(&MailListLayer::getWindowHttpData, "hall.layer.MailListLayer");
    // Mail 103 is opened first for the details window without a reward, then 101 for the one with
    // it. No step closes the details window after the claim: once the reward pop-up is closed, the
    // next tap goes straight to the list's own close button.
    EXPECT_EQ(walk("wait item_101 10\n"
                   "expect-text txt_mail_count 邮件数量:5/30\n"
                   "advance 0.5\n"
                   "shot hall.layer.MailListLayer@mailbox.png\n"
                   "tap item_103/btn_see_mail\n"
                   "wait MailDetailsLayer/text_mail_title 10\n"
                   "expect-text MailDetailsLayer/text_mail_title 比赛通知\n"
                   "advance 0.5\n"
                   "shot hall.layer.MailDetailsLayer@without-reward.png\n"
                   "tap MailDetailsLayer/btn_close\n"
                   "advance 0.2\n"
                   "tap item_101/btn_see_mail\n"
                   "wait btn_getreward 10\n"
                   "expect-text MailDetailsLayer/text_mail_from 发信人: 系统\n"
                   "advance 0.5\n"
                   "shot hall.layer.MailDetailsLayer@reward.png\n"
                   "tap btn_getreward\n"
                   "wait GetThingsLayer/node_item/txt_count 10\n"
                   "expect-text GetThingsLayer/node_item/txt_count /2000\n"
                   "advance 1\n"
                   "shot common.layer.GetThingsLayer@mail-reward.png\n"
                   "tap GetThingsLayer/btn_close\n"
                   "advance 0.5\n"
                   "tap MailListLayer/btn_close\n"
                   "advance 0.2\n"),
              "");
    // The whole vector is compared, so exactly one event may have been sent, and it has to carry
    // the count left at the end: 3 unread minus 2 opened is 1. An extra event with 2 on the way
    // would fail here.
    EXPECT_EQ(sentData("UPDATE_MAIL_UNREAD_NUM"), std::vector<eng::Value>{1});  // 103 and 101 read, 102 left
    EXPECT_EQ(sentData("UPDATE_MAIL_LIST").size(), 3u);  // two marked read, one reload after the claim
    expectShot("hall.layer.MailDetailsLayer@reward.png");
    expectShot("hall.layer.MailDetailsLayer@without-reward.png");
}

TEST_F(Driver, DeleteAllEmptiesTheList) {
    openFetched(&MailListLayer::getWindowHttpData, "hall.layer.MailListLayer");
    EXPECT_EQ(walk("wait item_105 10\n"
                   "advance 0.5\n"
                   "tap delete_all_mail\n"
                   "wait sprite_tips 10\n"
                   "expect-text txt_mail_count 邮件数量:0/30\n"
                   "shot hall.layer.MailListLayer@empty.png\n"),
              "");
    // The label only proves what the client shows. A fresh request for the same user proves that
    // the deletion reached the server, and the body is printed if mails are still there.
    auto left = LocalHall::fetch("http://" + hall.webHost() + "/mirelan/i/appinterface/getMailList?uid=10001");
    EXPECT_NE(left.body.find("\"data\":[]"), std::string::npos) << left.body;
}

TEST_F(Driver, SigningTheLastDayCompletesTheWeekAndShowsItsReward) {
    // The user has to be switched before openFetched(), because the pre-fetch already asks for
    // this user's sign-in state.
    DataManager::Instance().getMySelf()->setUid("10002");  // one sign-in short of the full week
    openFetched(&SignLayer::getWindowHttpData, "hall.layer.SignLayer");
    // The first shot after the tap comes at 1 second, to show the completed week before the script
    // goes on to the reward pop-up. Day six shows 2000, so the 3088 in the pop-up cannot be
    // mistaken for that day's amount.
    EXPECT_EQ(walk("wait daynode_7/txt_rewardNum 10\n"
                   "expect-text daynode_6/txt_rewardNum /2000\n"
                   "advance 0.5\n"
                   "shot hall.layer.SignLayer@day-seven-open.png\n"
                   "tap btn_sign\n"
                   "advance 1\n"
                   "shot hall.layer.SignLayer@week-complete.png\n"
                   "advance 1.2\n"
                   "wait GetThingsLayer/node_item/txt_count 5\n"
                   "expect-text GetThingsLayer/node_item/txt_count /3088\n"),
              "");
    // Asked with 10002, the user set above; the default user's state would say nothing about this
    // sign-in.
    auto again = LocalHall::fetch("http://" + hall.webHost() + "/mirelan/i/appinterface/getSingInfo?userid=10002");
    EXPECT_NE(again.body.find("\"isSign\":1"), std::string::npos);
}

TEST_F(Driver, AnOpenSlotIsClaimedAndTheRowsComeBack) {
    const std::int64_t noon = rewardstest::todayAt(12, 30);
    // A fixed clock keeps the result independent of the hour the test runs at: 12:30 lies inside
    // the 00:59-23:59 slot. It is set before the window opens, and the lambda holds its own copy
    // of the value, so it does not refer to a local of the test.
    UiManager::Instance().hooks.wallClockSeconds = [noon] { return noon; };
    openFetched(&OnlinePrizeLayer::getWindowHttpData, "hall.layer.OnlinePrizeLayer");
    EXPECT_EQ(walk("wait txt_time 10\n"
                   "expect-text txt_time 00:59-23:59可领\n"
                   "advance 0.5\n"
                   "shot hall.layer.OnlinePrizeLayer@slots.png\n"
                   "tap btn_get\n"
                   "wait GetThingsLayer/node_item/txt_count 10\n"
                   "expect-text GetThingsLayer/node_item/txt_count /388\n"),
              "");
    EXPECT_EQ(sentData("UPDATE_ONLINE_PRIZE").size(), 1u);
}

TEST_F(Driver, EveryWindowOpensAgainstTheStandIn) {
    // Each of the first two windows is closed before the next opens, so a later step cannot meet a
    // window left from an earlier one.
    openFetched(&GetGoldLayer::getWindowHttpData, "hall.layer.GetGoldLayer");
    EXPECT_EQ(walk("wait GetGoldLayer/list 10\nadvance 0.5\nshot hall.layer.GetGoldLayer@localhall.png\n"
                   "tap GetGoldLayer/btn_close\nadvance 0.2\n"),
              "");
    openFetched(&NoticeLayer::getWindowHttpData, "hall.layer.NoticeLayer");
    EXPECT_EQ(walk("wait NoticeLayer/scroll_notice 10\nadvance 1\nshot hall.layer.NoticeLayer@localhall.png\n"
                   "tap NoticeLayer/btn_close\nadvance 0.2\n"),
              "");
    // The rules need no pre-fetch here: the window is opened directly, with the game's id passed
    // as text.
    UiManager::Instance().openWindow("hall/layer/RuleLayer", std::to_string(gameConfig::gameId::YYMJ));
    EXPECT_EQ(walk("wait RuleLayer/list_rule 5\nadvance 0.5\nshot hall.layer.RuleLayer@yymj.png\n"), "");
    expectShot("hall.layer.GetGoldLayer@localhall.png");
    expectShot("hall.layer.NoticeLayer@localhall.png");
}

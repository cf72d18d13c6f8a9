// The reward, mail, notice and rule windows reached the way a player reaches them: from the
// lobby's buttons against the stand-in program, each window with the stand-in's data, closed
// again onto the lobby; the windows that open from another window walked from there; the notice
// of the run's first lobby; and the agreement texts from the login scene's two links.
// Screenshots go to <build>/gallery as "<module>@<state>.png".
#include "client/common/layer/GetThingsLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/config.h"
#include "client/hall/layer/ClauseOrPrivacyLayer.h"
#include "client/hall/layer/GetGoldLayer.h"
#include "client/hall/layer/NoticeLayer.h"
#include "client/hall/layer/RuleLayer.h"
#include "client/hall/layer/ShowMsgLayer.h"
#include "client/hall/node/GetGoldItemNode.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "tests/integration/LobbyDriver.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace {

// Drives the real lobby and login scenes with scripts and checks three things after each walk:
// which windows stand on the scene, what they show, and which requests the server received. The
// helpers here read those states without crashing on a missing node, so a failed lookup appears as
// a readable mismatch. Request counts are part of the expectations, because the lobby itself asks
// for some data on entry and some windows ask again after opening.
class Walk : public lobbydriver::Fixture {
protected:
    // The platform target and the small version are global settings that the phone test changes.
    // Putting them back here rather than at the end of that test also covers a test that stops at
    // a failed ASSERT.
    void TearDown() override {
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        config::setGameSmallVision(config::GAME_INSTALL_VISION);
        lobbydriver::Fixture::TearDown();
    }
    // The windows on the running scene by class, bottom first: the lobby is back when none is left.
    std::vector<std::string> windows() const {
        // Only direct children of the scene that derive from AlertBaseLayer are listed. Toasts,
        // plain nodes and windows nested deeper do not count unless they meet both conditions.
        std::vector<std::string> v;
        for (const auto& c : eng::Director::instance().getRunningScene()->getChildren())
            if (auto* w = dynamic_cast<AlertBaseLayer*>(c.get())) {
                // Cuts the path after its last slash or dot, so "hall/layer/RuleLayer" and
                // "hall.layer.RuleLayer" both give "RuleLayer". Without a separator find_last_of()
                // returns npos, and npos + 1 wraps to 0, which keeps the whole name.
                const std::string path(w->modulePath());
                v.push_back(path.substr(path.find_last_of("/.") + 1));
            }
        return v;
    }
    // What the stand-in's hall web server was asked at one endpoint.
    std::vector<eng::Value> askedWeb(const std::string& endpoint) {
        // The callers pass the bare endpoint name. The result holds the requests in order of
        // arrival, so index 0 is the first one of the test.
        return asked("/mirelan/i/appinterface/" + endpoint);
    }
    // A null node and a node of another type both end in "(no text)", because dynamic_cast of a
    // null pointer gives null. Callers can therefore pass a lookup's result unchecked.
    static std::string text(eng::Node* node) {
        auto* t = dynamic_cast<eng::Text*>(node);
        return t ? t->getString() : std::string("(no text)");
    }
    // The notice text as its label shows it (the scroll view's own children, not the node's).
    static std::string noticeText(NoticeLayer* layer) {
        // Each step passes a null on to the next, so a missing window, scroll view or label gives
        // "(no label)" instead of a crash. The label is found by its tag among the scroll view's
        // children.
        auto* area = layer ? dynamic_cast<eng::ScrollView*>(layer->findDescendantByName("scroll_notice")) : nullptr;
        auto* label = area ? area->getChildByTag(notice::LABEL_TAG) : nullptr;
        return label ? text(label) : std::string("(no label)");
    }
};

// The stand-in's announcement, with its line breaks.
const std::string kNotice =
    "亲爱的玩家：\n欢迎来到 Tessaly 棋牌本地测试大厅。\n每日签到和在线奖励已开放，"
    "邮件里有新手礼包等您领取。\n请文明游戏，谨防诈骗。";

}  // namespace

// Walks from the lobby into the list of gold ways, then through six of its rows in turn. Each
// round opens one window, checks it and closes it again, so every round starts with the ways
// window alone.
TEST_F(Walk, TheGoldWaysFromTheLobbyOpenEachWaysWindowOverThem) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\ntap btn_getGold\nwait GetGoldLayer/list 10\nadvance 0.5\n"
                   "shot hall.layer.GetGoldLayer@from-lobby.png\n"),
              "");
    auto* ways = view<GetGoldLayer>();
    ASSERT_NE(ways, nullptr);
    const auto benefits = askedWeb("benefits");
    // Stops the test before the index below when no request came, and also fails if the lobby
    // asked more than once.
    ASSERT_EQ(benefits.size(), 1u);
    EXPECT_EQ(benefits[0]["playerId"], "10001");
    auto* list = dynamic_cast<eng::ListView*>(ways->findDescendantByName("list"));
    ASSERT_NE(list, nullptr);
    std::vector<GetGoldItemNode*> rows;
    // A row node is not the list item itself but a child of it, hence the two levels. The rows
    // keep the list's order, which the table below relies on.
    for (const auto& cell : list->getItems())
        for (const auto& c : cell->getChildren())
            if (auto* r = dynamic_cast<GetGoldItemNode*>(c.get())) rows.push_back(r);
    // Seven rows exist while the table opens six: the last one is checked by its counter text
    // instead.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(text(rows[6]->findDescendantByName("txt_count")), "(1/3)");  // the stand-in's counters

    // Each way's button: the lobby opens that way's window over the ways, which stay.
    struct Way {
        const char* window;
        const char* shot;  // the state's name in the gallery
        const char* asks;  // the window's data the lobby fetched first; none for the activities
    };
    // The position in the table is the row's index in the list, so the two must stay in the same
    // order. The first two rows open the same window class and are told apart by the tab they ask
    // for.
    const Way table[] = {
        {"ScrollImageLayer", "gold-way-follow", nullptr},           {"ScrollImageLayer", "gold-way-real-name", nullptr},
        {"ShareLayer", "from-gold-ways", "getShareNumInfo"},        {"SignLayer", "from-gold-ways", "getSingInfo"},
        {"OnlinePrizeLayer", "from-gold-ways", "checkOnlinePrize"}, {"PrizeLayer", "from-gold-ways", "getDrawInfos"}};
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const Way& w = table[i];
        // Scrolls the row into view first, so that the tap lands on a button that is on screen.
        list->jumpToItem(int(i));
        tapNode(rows[i]->findDescendantByName("btn_get"));
        // The window may open only after the server has answered, so frames are pumped until two
        // windows stand on the scene: the ways and the new one. A timeout ends the test, as the
        // checks below need the second window.
        ASSERT_TRUE(pump([&] { return windows().size() == 2; })) << w.window;
        EXPECT_EQ(walk(std::string("advance 1\nshot hall.layer.") + w.window + "@" + w.shot + ".png\n"), "");
        EXPECT_EQ(windows(), (std::vector<std::string>{"GetGoldLayer", w.window}));  // in drawing order now
        // Exactly one request also shows that opening and closing the other ways in earlier rounds
        // did not fetch this window's data.
        if (w.asks) { EXPECT_EQ(askedWeb(w.asks).size(), 1u) << w.window; }
        // The last child is the one drawn on top. The walk above has run frames, and the windows()
        // check has confirmed that the new window comes after the ways.
        auto* top = dynamic_cast<AlertBaseLayer*>(
            eng::Director::instance().getRunningScene()->getChildren().back().get());
        ASSERT_NE(top, nullptr);
        if (std::string_view(w.window) == "PrizeLayer") {  // its sheet is shared with the ranking's medals
            EXPECT_NE(eng::SpriteFrameCache::instance().getSpriteFrameByName("hall/image/activity/sprite_panzi.png"),
                      nullptr);
        }
        if (i < 2) {  // the follow tab, the real-name tab
            // The tab number is the only difference between the two rounds: row 0 has to pass 5
            // and row 1 has to pass 4.
            EXPECT_EQ(top->_info["default_gonggao"], i == 0 ? 5 : 4);
        }
        // The search starts at the top window, since the ways window below has a btn_close of its
        // own.
        tapNode(top->findDescendantByName("btn_close"));
        EXPECT_EQ(walk("advance 0.5\n"), "");
        EXPECT_EQ(windows(), std::vector<std::string>{"GetGoldLayer"}) << w.window;
    }
    EXPECT_EQ(walk("tap GetGoldLayer/btn_close\nadvance 0.5\n"), "");
    EXPECT_EQ(windows(), std::vector<std::string>{});
}

// The same amount, 1200, is expected on the fourth day's node before the sign-in and in the pop-up
// after it, which ties the reward shown to the day that was signed.
TEST_F(Walk, TheSignInFromTheLobbySignsTodayAndShowsTheReward) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\ntap btn_sign\nwait SignLayer/daynode_4/txt_rewardNum 10\n"
                   "expect-text SignLayer/daynode_4/txt_rewardNum /1200\nadvance 0.5\n"
                   "shot hall.layer.SignLayer@from-lobby.png\n"
                   "tap SignLayer/btn_sign\nadvance 2.5\n"
                   "wait GetThingsLayer/node_item/txt_count 5\n"
                   "expect-text GetThingsLayer/node_item/txt_count /1200\nadvance 1\n"
                   "shot common.layer.GetThingsLayer@sign-in.png\n"
                   "tap GetThingsLayer/btn_close\nadvance 0.5\n"
                   "tap SignLayer/btn_close\nadvance 0.5\n"),
              "");
    // One tap must send one sign-in. A second request would pass unnoticed in the window's texts.
    EXPECT_EQ(askedWeb("Sing").size(), 1u);
    EXPECT_EQ(askedWeb("getSingInfo").size(), 2u);  // the pre-fetch, and the refetch after the sign-in
    EXPECT_EQ(askedWeb("getSingInfo").at(0)["userid"], "10001");
    EXPECT_EQ(windows(), std::vector<std::string>{});
    // windows() sees only direct children of the scene with the right base class, so the pop-up is
    // looked up by its own type as well.
    EXPECT_EQ(view<GetThingsLayer>(), nullptr);
}

TEST_F(Walk, TheOnlineRewardsFromTheLobbyClaimTheOpenSlot) {
    const std::int64_t noon = rewardstest::todayAt(12, 30);
    // Set before the lobby is entered, so that the pre-fetch, the slot's state and the claim all
    // run at the same 12:30, inside the 00:59-23:59 slot.
    UiManager::Instance().hooks.wallClockSeconds = [noon] { return noon; };
    enterLobby();
    EXPECT_EQ(walk("advance 1\ntap btn_onlinePirze\nwait OnlinePrizeLayer/txt_time 10\n"
                   "expect-text OnlinePrizeLayer/txt_time 00:59-23:59可领\nadvance 0.5\n"
                   "shot hall.layer.OnlinePrizeLayer@from-lobby.png\n"
                   "tap OnlinePrizeLayer/btn_get\n"
                   "wait GetThingsLayer/node_item/txt_count 10\n"
                   "expect-text GetThingsLayer/node_item/txt_count /388\nadvance 1\n"
                   "tap GetThingsLayer/btn_close\nadvance 0.5\n"
                   "tap OnlinePrizeLayer/btn_close\nadvance 0.5\n"),
              "");
    // The single tap on the open slot may send only one claim. The second checkOnlinePrize request
    // below is a refill of the rows, not another claim.
    EXPECT_EQ(askedWeb("getOnlinePrize").size(), 1u);
    EXPECT_EQ(askedWeb("checkOnlinePrize").size(), 2u);  // the pre-fetch, and the refill after the claim
    EXPECT_EQ(askedWeb("checkOnlinePrize").at(0)["playerId"], "10001");
    EXPECT_EQ(windows(), std::vector<std::string>{});
}

// Follows one number through both screens: the badge starts at 3, mail 102 is opened and claimed,
// and after the list closes the badge has to show 2 without the lobby being entered again.
TEST_F(Walk, TheMailboxFromTheMoreMenuTellsTheLobbyTheUnreadCountOnClose) {
    enterLobby();
    // The lobby counted the stand-in's unread mails (101, 102, 103) on entry.
    EXPECT_EQ(walk("advance 1\ntap btn_more\nadvance 0.3\nexpect-text btn_email/txt_num 3\n"
                   "tap btn_email\nwait MailListLayer/item_102 10\n"
                   "expect-text MailListLayer/txt_mail_count 邮件数量:5/30\nadvance 0.5\n"
                   "shot hall.layer.MailListLayer@from-lobby.png\n"
                   "tap item_102/btn_see_mail\n"
                   "wait MailDetailsLayer/btn_getreward 10\n"
                   "expect-text MailDetailsLayer/text_mail_title 钻石补偿\nadvance 0.5\n"
                   "shot hall.layer.MailDetailsLayer@from-lobby.png\n"
                   "tap MailDetailsLayer/btn_getreward\n"
                   "wait GetThingsLayer/node_item/txt_count 10\n"
                   "expect-text GetThingsLayer/node_item/txt_count /20\nadvance 1\n"
                   "tap GetThingsLayer/btn_close\nadvance 0.5\n"
                   "tap MailListLayer/btn_close\nadvance 0.5\n"),
              "");
    EXPECT_EQ(windows(), std::vector<std::string>{});
    const auto claims = askedWeb("getMailReward");
    // Guards the index below and proves that the reward was claimed once, for the mail that was
    // opened.
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]["messageId"], "102");
    // Index 1 skips the request the lobby made on entry. at() throws when there is no second
    // request, so a missing pre-fetch fails the test instead of reading past the end.
    EXPECT_EQ(askedWeb("getMailList").at(1)["uid"], "10001");  // the lobby's count first, then the pre-fetch
    // 102 was read and claimed: the list told the lobby 2, and the badge shows it.
    EXPECT_EQ(walk("expect-text btn_email/txt_num 2\nwait btn_email/sprite_tip_num 1\nwait btn_more/img_new 1\n"), "");
    // The scene's stored count is checked beside the badge's label, so the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(view<HallScene>()->mailCount(), 2);
}

TEST_F(Walk, TheNoticeFromTheLobbyShowsTheAnnouncement) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\ntap btn_notice\nwait NoticeLayer/scroll_notice 10\nadvance 1\n"
                   "shot hall.layer.NoticeLayer@from-lobby.png\n"),
              "");
    // The whole text is compared, line breaks included, so a notice that loses its breaks or is
    // cut short fails.
    EXPECT_EQ(noticeText(view<NoticeLayer>()), kNotice);
    const auto notices = askedWeb("getNoticeMsg");
    // The count is asserted before the first entry is read. Index 0 is the pre-fetch, made before
    // the window existed.
    ASSERT_EQ(notices.size(), 2u);  // the pre-fetch, and the refresh after the pop-in
    EXPECT_EQ(notices[0]["type"], "2");
    EXPECT_EQ(walk("tap NoticeLayer/btn_close\nadvance 0.5\n"), "");
    EXPECT_EQ(windows(), std::vector<std::string>{});
}

TEST_F(Walk, TheFirstLobbyOfTheRunOpensTheActivitiesThenTheNoticeOverThem) {
    // Has to come before enterLobby(), as the opening of the windows depends on this being the
    // first lobby. The other walks rely on the opposite state and expect no window on entry.
    DataManager::Instance().resetFirstEnterHallScene();
    enterLobby();
    EXPECT_EQ(walk("wait NoticeLayer/scroll_notice 10\nadvance 1\nshot hall.layer.NoticeLayer@first-lobby.png\n"), "");
    // The order matters: the activities lie at the bottom and the notice on top. Closing the
    // notice must therefore uncover the activities rather than the bare lobby.
    EXPECT_EQ(windows(), (std::vector<std::string>{"ScrollImageLayer", "NoticeLayer"}));
    EXPECT_EQ(noticeText(view<NoticeLayer>()), kNotice);
    EXPECT_EQ(walk("tap NoticeLayer/btn_close\nadvance 0.5\n"), "");
    EXPECT_EQ(windows(), std::vector<std::string>{"ScrollImageLayer"});
}

TEST_F(Walk, TheRulesFromTheMoreMenuStartOnTheFirstGameAndChangeTab) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\ntap btn_more\nadvance 0.3\ntap btn_rules\nwait RuleLayer/list_rule 5\nadvance 0.5\n"
                   "shot hall.layer.RuleLayer@from-lobby.png\n"),
              "");
    auto* rules = view<RuleLayer>();
    ASSERT_NE(rules, nullptr);
    // Tabs are counted from 1 while the list's items are counted from 0, so item 1, tapped below,
    // has to give tab 2.
    EXPECT_EQ(rules->shownTab(), 1);
    auto* tabs = dynamic_cast<eng::ListView*>(rules->findDescendantByName("list_game"));
    ASSERT_NE(tabs, nullptr);
    // The second item is read by index below, so a list with a single game has to stop the test
    // here.
    ASSERT_GE(tabs->getItems().size(), 2u);
    tapNode(tabs->getItems()[1]->findDescendantByName("cb"));
    EXPECT_EQ(rules->shownTab(), 2);
    EXPECT_EQ(walk("advance 0.3\nshot hall.layer.RuleLayer@second-game.png\ntap RuleLayer/btn_close\nadvance 0.5\n"),
              "");
    EXPECT_EQ(windows(), std::vector<std::string>{});
}

TEST_F(Walk, TheLoginScenesTwoLinksOpenTheAgreementAndThePrivacyTexts) {
    HallSocket::Instance().distory();
    // The only walk that starts outside the lobby: the login scene is entered directly, after the
    // hall socket has been dealt with above.
    ASSERT_TRUE(app.enterScene("LoginScene").view);
    // One number per link is checked in several places: it is the parameter the window was opened
    // with, the suffix of its title image and part of the screenshot's name.
    struct Link {
        const char* button;
        int which;
        const char* file;
    };
    for (const Link& l :
         {Link{"btn_clause", 1, "platfrom/content1.txt"}, Link{"btn_privacy", 2, "platfrom/content2.txt"}}) {
        EXPECT_EQ(walk(std::string("wait ") + l.button + " 5\ntap " + l.button +
                       "\nwait ClauseOrPrivacyLayer/scroll_notice 5\nadvance 0.5\n"
                       "shot hall.layer.ClauseOrPrivacyLayer@login-" +
                       std::to_string(l.which) + ".png\n"),
                  "")
            << l.button;
        auto* window = view<ClauseOrPrivacyLayer>();
        ASSERT_NE(window, nullptr) << l.button;
        EXPECT_EQ(window->_info, l.which);
        auto* title = dynamic_cast<eng::ImageView*>(window->findDescendantByName("img_title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getImage().path, "common/image/other/img_code_title_" + std::to_string(l.which) + ".png");
        auto* area = dynamic_cast<eng::ScrollView*>(window->findDescendantByName("scroll_notice"));
        ASSERT_NE(area, nullptr);
        // Keeps the last text child of the scroll view. With no text child it stays empty and
        // cannot match the packaged text.
        std::string shown;
        for (const auto& c : area->getChildren())
            if (auto* t = dynamic_cast<eng::Text*>(c.get())) shown = t->getString();
        const auto packaged = eng::FileUtils::instance().readText(l.file);
        // An unreadable or empty file stops the test here; otherwise an empty window could be
        // compared with an empty file and pass.
        ASSERT_TRUE(packaged && !packaged->empty()) << l.file;
        // The window is expected to show the file after the notice's line-break conversion, so the
        // same helper is applied to the raw text before comparing.
        EXPECT_EQ(shown, notice::lineBreaks(*packaged)) << l.file;
        EXPECT_EQ(walk("tap ClauseOrPrivacyLayer/btn_close\nadvance 0.5\n"), "");
        // The window must be gone before the next round, because view() would otherwise find the
        // first link's window when the second one is checked.
        EXPECT_EQ(view<ClauseOrPrivacyLayer>(), nullptr);
    }
}

TEST_F(Walk, APhonesLobbyShowsTheNotesOfANewSmallVersionOnce) {
    // The desktop build skips the notes; a phone shows them once per device.
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    config::setGameSmallVision(3061);  // the version the stand-in announces
    // The stored version is one below the announced 3061, which makes the notes new to this
    // device. All three settings are in place before the lobby is entered, since it makes the
    // check on entry.
    eng::UserDefault::instance().setStringForKey("smallVersion", "3060");
    enterLobby();  // the window has the notice's layout and its node names
    EXPECT_EQ(walk("wait NoticeLayer/scroll_notice 10\nadvance 1\nshot hall.layer.ShowMsgLayer@new-version.png\n"), "");
    EXPECT_EQ(askedWeb("gameVersin").at(0)["plat"], "2");
    // The helper takes a NoticeLayer pointer, and this call compiles because ShowMsgLayer derives
    // from it. The label is found by the same tag.
    EXPECT_EQ(noticeText(view<ShowMsgLayer>()),
              "游戏本次更新\n\n1. 金豆场新增玩法\n2. 修复已知问题\n\n 更新时间:2024-06-01 10:00:00");
    // This stored value is what keeps the notes from showing again: the second lobby below finds
    // 3061 equal to the announced version.
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("smallVersion"), "3061");
    tap(eng::Vec2{40, 320});  // outside the panel, which closes this window
    EXPECT_EQ(walk("advance 0.5\n"), "");
    EXPECT_EQ(windows(), std::vector<std::string>{});

    enterLobby();  // the next lobby of the run
    EXPECT_EQ(walk("advance 1.5\n"), "");
    // The second lobby has asked the server again, so the missing window comes from the stored
    // version and not from a skipped request.
    EXPECT_EQ(askedWeb("gameVersin").size(), 2u);
    EXPECT_EQ(windows(), std::vector<std::string>{});
}

// Makes one endpoint fail at a time and taps the button that depends on it. The lobby has to show
// the same message for each, open no window and leave no spinner behind. The more menu is opened
// once beforehand, because the mail button is reached through it.
TEST_F(Walk, APreFetchTheStandInFailsToastsAndOpensNothing) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\ntap btn_more\nadvance 0.3\n"), "");
    struct Case {
        const char* button;
        const char* endpoint;
    };
    for (const Case& c :
         {Case{"btn_getGold", "benefits"}, Case{"btn_sign", "getSingInfo"}, Case{"btn_onlinePirze", "checkOnlinePrize"},
          Case{"btn_notice", "getNoticeMsg"}, Case{"btn_email", "getMailList"}}) {
        // Set only after the lobby has been entered, so the requests made on entry still succeed
        // and just the pre-fetch fails.
        hall.control(std::string("web?endpoint=") + c.endpoint + "&reply=status500");
        EXPECT_EQ(walk(std::string("tap ") + c.button + "\n"), "");
        // The toast appears only once the failed answer has arrived, so its appearance is waited
        // for. The ASSERT also protects the lookup below from a null toast.
        ASSERT_TRUE(pump([&] { return view<MsgTipsNode>() != nullptr; })) << c.button;
        EXPECT_EQ(text(view<MsgTipsNode>()->findDescendantByName("txt_msg")), "获取用户数据地址失败!") << c.button;
        // Each round waits for a toast to exist, so one left from the round before would satisfy
        // that wait too early.
        EXPECT_EQ(walk("advance 3\n"), "");  // the toast goes
        // The mail list has one request more because the lobby counted the unread mails on entry.
        // For the others, 1 means that the failed request was not repeated.
        EXPECT_EQ(askedWeb(c.endpoint).size(), std::string_view(c.endpoint) == "getMailList" ? 2u : 1u) << c.button;
        EXPECT_EQ(windows(), std::vector<std::string>{}) << c.button;
        const auto& spinner = UiManager::Instance()._waitNode;
        // A spinner that was never made and one that was taken off its parent both count as gone.
        // The object itself may be kept.
        EXPECT_TRUE(!spinner || spinner->getParent() == nullptr) << c.button;
        // Restores the endpoint, so that each round has exactly one failing request type.
        hall.control(std::string("web?endpoint=") + c.endpoint + "&reply=ok");
    }
}

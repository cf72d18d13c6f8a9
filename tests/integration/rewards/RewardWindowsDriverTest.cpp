// The reward, mail, notice, text and rule windows walked by the scripted driver against the
// stand-in hall web server, opened the way the lobby opens them: the window class's pre-fetch,
// then openWindow with the data. Screenshots of the states go to <build>/gallery as
// "<module>@<state>.png" beside the gallery's own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/hall/layer/GetGoldLayer.h"
#include "client/hall/layer/MailListLayer.h"
#include "client/hall/layer/NoticeLayer.h"
#include "client/hall/layer/OnlinePrizeLayer.h"
#include "client/hall/layer/RuleLayer.h"
#include "client/hall/layer/SignLayer.h"
#include "engine/core/Director.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "tests/support/LocalHall.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace fs = std::filesystem;
using testsupport::LocalHall;

namespace {

using Fetch = void (*)(UIBase*, const SendFn&, std::function<void(const eng::Value&)>);

class Driver : public rewardstest::Fixture {
protected:
    void SetUp() override {
        rewardstest::Fixture::SetUp();
        ASSERT_TRUE(hall.started()) << hall.error();
        renderer = eng::OffscreenRenderer::create();
        ASSERT_NE(renderer, nullptr);
        eng::Director::instance().setRenderer(renderer.get());
        eng::HttpClient::setShared(std::make_shared<eng::CurlHttpClient>());
        pollHook = eng::Director::instance().addPreUpdateHook([] { eng::HttpClient::instance().poll(); });
        gameConfig::gameConfig().pointAtHallServer("127.0.0.1", hall.webPort);
        DataManager::Instance().getMySelf()->setUid("10001");
    }
    void TearDown() override {
        eng::Director::instance().removePreUpdateHook(pollHook);
        eng::Director::instance().setRenderer(nullptr);
        rewardstest::Fixture::TearDown();
    }

    // Runs the script frame by frame on the game clock; the stand-in answers in real time, so a
    // frame waits a little while a request is out. Bounded by the script's own waits and 30 s.
    std::string walk(const std::string& script) {
        auto parsed = eng::driver::parseScript(script);
        if (!parsed.error.empty()) return parsed.error;
        eng::driver::ScriptRunner runner(parsed.steps, shots);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!runner.finished() && std::chrono::steady_clock::now() < deadline) {
            runner.tick();
            if (eng::HttpClient::instance().pending() > 0)
                eng::HttpClient::instance().wait(std::chrono::milliseconds(2));
            eng::Director::instance().stepManual(1.0 / 30, 1.0 / 30);
        }
        if (!runner.finished()) return "the script did not finish within 30 s";
        return runner.error();
    }
    // The lobby's road into a window: its pre-fetch, then openWindow with the data.
    void openFetched(Fetch fetch, std::string module) {
        fetch(nullptr, UIBase::getSendFn(), [module](const eng::Value& data) {
            UiManager::Instance().openWindow(module, {{"httpData", data}});
        });
    }
    std::vector<eng::Value> sentData(std::string_view cmd) const {
        std::vector<eng::Value> v;
        for (const auto& s : sent)
            if (s.cmd == cmd) v.push_back(s.data);
        return v;
    }
    static void expectShot(const std::string& file) {
        auto image = eng::Image::load((fs::path(HALL_BINARY_DIR) / "gallery" / file).string());
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->width, 1136);
    }

    LocalHall hall;
    const std::string shots = (fs::path(HALL_BINARY_DIR) / "gallery").string();
    std::unique_ptr<eng::OffscreenRenderer> renderer;
    eng::HookHandle pollHook = 0;
};

}  // namespace

TEST_F(Driver, ClaimingAMailRewardShowsThePopUpAndLowersTheUnreadCount) {
    openFetched(&MailListLayer::getWindowHttpData, "hall.layer.MailListLayer");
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
    auto left = LocalHall::fetch("http://" + hall.webHost() + "/mirelan/i/appinterface/getMailList?uid=10001");
    EXPECT_NE(left.body.find("\"data\":[]"), std::string::npos) << left.body;
}

TEST_F(Driver, SigningTheLastDayCompletesTheWeekAndShowsItsReward) {
    DataManager::Instance().getMySelf()->setUid("10002");  // one sign-in short of the full week
    openFetched(&SignLayer::getWindowHttpData, "hall.layer.SignLayer");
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
    auto again = LocalHall::fetch("http://" + hall.webHost() + "/mirelan/i/appinterface/getSingInfo?userid=10002");
    EXPECT_NE(again.body.find("\"isSign\":1"), std::string::npos);
}

TEST_F(Driver, AnOpenSlotIsClaimedAndTheRowsComeBack) {
    const std::int64_t noon = [] {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        local.tm_hour = 12;
        local.tm_min = 30;
        return std::int64_t(std::mktime(&local));
    }();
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
    openFetched(&GetGoldLayer::getWindowHttpData, "hall.layer.GetGoldLayer");
    EXPECT_EQ(walk("wait GetGoldLayer/list 10\nadvance 0.5\nshot hall.layer.GetGoldLayer@localhall.png\n"
                   "tap GetGoldLayer/btn_close\nadvance 0.2\n"),
              "");
    openFetched(&NoticeLayer::getWindowHttpData, "hall.layer.NoticeLayer");
    EXPECT_EQ(walk("wait NoticeLayer/scroll_notice 10\nadvance 1\nshot hall.layer.NoticeLayer@localhall.png\n"
                   "tap NoticeLayer/btn_close\nadvance 0.2\n"),
              "");
    UiManager::Instance().openWindow("hall/layer/RuleLayer", std::to_string(gameConfig::gameId::YYMJ));
    EXPECT_EQ(walk("wait RuleLayer/list_rule 5\nadvance 0.5\nshot hall.layer.RuleLayer@yymj.png\n"), "");
    expectShot("hall.layer.GetGoldLayer@localhall.png");
    expectShot("hall.layer.NoticeLayer@localhall.png");
}

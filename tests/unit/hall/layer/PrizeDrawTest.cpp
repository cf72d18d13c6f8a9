// The one-yuan prize draw: its four pages and refills, the stage detail with its countdown and
// share purchase, the codes bought, the shipping address and the points summary.
#include <ctime>

#include "client/hall/HallHelpers.h"
#include "client/hall/layer/AddressLayer.h"
#include "client/hall/layer/BuyDetailLayer.h"
#include "client/hall/layer/GetPrizeLayer.h"
#include "client/hall/layer/PrizeDetailLayer.h"
#include "client/hall/layer/ShowExchangeLayer.h"
#include "client/hall/node/GetPrzieItemNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "tests/unit/hall/ShopFixture.h"

namespace {

using shoptest::API;

// A local "Y-m-d H:M:S" text of seconds since the epoch.
std::string localText(std::int64_t seconds) {
    std::time_t t = seconds;
    std::tm local{};
    // Local time, because the windows read these texts as local; a UTC text would shift the starts
    // and ends by the zone's offset.
    localtime_r(&t, &local);
    // The text has 19 characters and a terminator, so 32 bytes hold it with room to spare.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

using DrawRules = shoptest::Addresses;

TEST_F(DrawRules, PagesUrlsAndTabs) {
    // The order is fixed: stages on offer, past stages, the player's own purchases, then the
    // rules. The addresses also serve as the keys under which the replies are gathered.
    auto urls = getprize::urlTable("10001");
    EXPECT_EQ(urls, (std::vector<std::string>{std::string(API) + "getOneRmbPurchases?type=1",
                                              std::string(API) + "getOneRmbPurchases?type=2",
                                              std::string(API) + "getPersonalCenterData?playerId=10001",
                                              std::string(API) + "getOneRmbPurchaseRule"}));
    eng::Value results = {{urls[0], eng::Value::array()},
                          {urls[1], {{"any", 1}}},
                          {urls[2], eng::Value::array()},
                          {urls[3], {{"content", ""}}}};
    EXPECT_TRUE(getprize::prefetchOk(results, urls));  // the contents are not tested
    // The text "HTTP_ERROR" marks a failed request, and one such entry is enough to fail the whole
    // set.
    results[urls[2]] = "HTTP_ERROR";
    EXPECT_FALSE(getprize::prefetchOk(results, urls));
    // Each row gets the page's type written into it, since the stage itself doesn't say which list
    // it came from and the detail request needs it.
    auto rows = getprize::stageRows(eng::Value::array({{{"id", 1}}, {{"id", 2}}}), 2);
    EXPECT_EQ(rows[1]["type"], 2);
    EXPECT_TRUE(getprize::stageRows({{"id", 1}}, 1).empty());  // a reply that is no list
    // The whole prefix "check_type_" is required here, unlike the activity tabs, where any prefix
    // will do.
    EXPECT_EQ(getprize::pageOf("check_type_3"), 3);
    EXPECT_EQ(getprize::pageOf("check_3"), std::nullopt);
    // The taller of text and view, so a short text still starts at the view's top.
    EXPECT_FLOAT_EQ(getprize::rulesHeight(120, 480), 480);
    EXPECT_FLOAT_EQ(getprize::rulesHeight(900, 480), 900);
}

TEST(StageDetailRules, CountdownProgressStateAndTexts) {
    // End minus now, without leading zeros: 1000 - 875 = 125 seconds is 0:2:5.
    EXPECT_EQ(prizedetail::countdownText(1000, 875), "0:2:5");
    EXPECT_EQ(prizedetail::countdownText(1000, 941), "0:0:59");
    EXPECT_EQ(prizedetail::countdownText(1000, 999.5), "0:0:1");  // taken up to the next whole second
    // The exact end still shows zeros; one second later the text is empty, as it is for an end
    // that couldn't be read.
    EXPECT_EQ(prizedetail::countdownText(1000, 1000), "0:0:0");
    EXPECT_EQ(prizedetail::countdownText(1000, 1001), "");
    EXPECT_EQ(prizedetail::countdownText(std::nullopt, 0), "");
    // Hours run on past a day: 90061 seconds are 25 hours, 1 minute and 1 second.
    EXPECT_EQ(prizedetail::countdownText(100000, 100000 - 90061), "25:1:1");

    // The share already sold: (100 - 25) / 100 = 75 percent. A total of 0 or null gives 0 instead
    // of a division by zero.
    EXPECT_FLOAT_EQ(prizedetail::progressPercent(100, 25), 75);
    EXPECT_FLOAT_EQ(prizedetail::progressPercent("50", 0), 100);
    EXPECT_FLOAT_EQ(prizedetail::progressPercent(0, 0), 0);
    EXPECT_FLOAT_EQ(prizedetail::progressPercent(nullptr, 3), 0);

    const char* states[] = {"未上架", "上架中", "待开奖", "已开奖", "已流局"};
    for (int s = 0; s <= 4; ++s) EXPECT_EQ(prizedetail::stateText(s), states[s]);
    EXPECT_EQ(prizedetail::stateText(7), "");
    // The blank between date and time becomes a line break, so the text takes two lines.
    EXPECT_EQ(prizedetail::endTimeText("2026-12-01 20:00:00"), "2026-12-01\n20:00:00");
    EXPECT_EQ(prizedetail::totalText(100), "总共100件");
    EXPECT_EQ(prizedetail::ipText(nullptr), "IP:");

    const auto now = 1767225600;
    // Buying opens strictly after the start: one second past is open, the very second of the start
    // is not. A start that can't be read keeps it closed.
    EXPECT_TRUE(prizedetail::buyOpen(localText(now - 1), now));
    EXPECT_FALSE(prizedetail::buyOpen(localText(now), now));
    EXPECT_FALSE(prizedetail::buyOpen("", now));

    // Four outcomes: an empty body, a body that isn't JSON, a refusal with the server's own
    // message, and status 200 as the only one that counts as bought. The field is "status" here,
    // not "code".
    EXPECT_EQ(prizedetail::buyAnswer("").toast, "http返回登录参数错误！");
    EXPECT_EQ(prizedetail::buyAnswer("<html>").toast, "获取服务器地址失败!");
    EXPECT_EQ(prizedetail::buyAnswer(R"({"status":300,"msg":"剩余份数不足"})").toast, "剩余份数不足");
    EXPECT_TRUE(prizedetail::buyAnswer(R"({"status":200})").bought);
}

TEST_F(DrawRules, ThePhoneNumberAndTheOrderOfRefusals) {
    // Eleven digits starting with 13 or 18 pass. A wrong length, a letter, a leading blank and the
    // beginnings 12 and 16 are refused.
    const std::pair<const char*, bool> phones[] = {
        {"13912345678", true},  {"18800000000", true},  {"12912345678", false}, {"139123456789", false},
        {"1391234567a", false}, {" 3912345678", false}, {"1391234567", false},  {"16912345678", false}};
    for (const auto& [phone, ok] : phones) EXPECT_EQ(address::isPhone(phone), ok) << phone;
    // Empty fields are reported in the order name, phone, address, and the phone's form is tested
    // only once all three are filled. The user sees one refusal at a time.
    EXPECT_EQ(address::refusal("", "", ""), "请输入姓名");
    EXPECT_EQ(address::refusal("张三", "", ""), "请输入手机号");
    EXPECT_EQ(address::refusal("张三", "123", ""), "请输入地址");  // before the phone is tested
    EXPECT_EQ(address::refusal("张三", "123", "路1号"), "请输入正确的手机号码");
    EXPECT_EQ(address::refusal("张三", "13912345678", "路1号"), std::nullopt);
    // Name and address are percent-encoded as UTF-8, with a blank as %20 and not as a plus sign.
    EXPECT_EQ(address::saveUrl("10001", "13912345678", "Zhang San", "路 1号", "tok"),
              std::string(API) +
                  "updateReceiptInfo?playerId=10001&phone=13912345678&name=Zhang%20San&address=%E8%B7%AF%201%E5%8F%B7"
                  "&token=tok");
}

TEST(ExchangeRules, LabelsAndTheExchangeParameter) {
    // An empty or null amount shows the "no data" text, while a real one is shown as it is.
    EXPECT_EQ(showexchange::labelText(1200), "1200");
    EXPECT_EQ(showexchange::labelText(""), "没数据");
    EXPECT_EQ(showexchange::labelText(nullptr), "没数据");
    // The parameter is read back from the label's text, so "2" becomes the number 2 and the "no
    // data" text becomes null.
    EXPECT_EQ(showexchange::exchangeParam("2"), 2);
    EXPECT_TRUE(showexchange::exchangeParam("没数据").is_null());
    // Each code row takes the purchase's id as idx and its winnerCode, so a row can tell by itself
    // whether its own id is the winning one.
    auto codes = buydetail::codeRows(
        {{"id", 98}, {"winnerCode", 26}, {"playerPurchaseLogs", eng::Value::array({{{"id", 25}}})}});
    EXPECT_EQ(codes[0], (eng::Value{{"id", 25}, {"idx", 98}, {"winnerCode", 26}}));
}

eng::Value stages(int n, int type) {
    // Starts as an array, so that no stages still give "[]" and not null.
    eng::Value list = eng::Value::array();
    for (int i = 1; i <= n; ++i) list.push_back({{"id", 100 + i}, {"rewardUrl", ""}, {"state", type == 1 ? 1 : 3}});
    return list;
}

class PrizeDraw : public shoptest::Fixture {
protected:
    // Answers the draw's four requests (in any order) with these replies.
    void answerPages(int onOffer, const std::string& rules = R"({"content":"规则"})") {
        // Both stage lists match the same name, so order matters between these two: the first
        // answer fills page 1 and the second fills page 2.
        answer("getOneRmbPurchases", 200, stages(onOffer, 1).dump());
        answer("getOneRmbPurchases", 200, stages(1, 2).dump());
        answer("getPersonalCenterData", 200,
               eng::Value::array({{{"id", 98}, {"num", 2}, {"winnerCode", 25}, {"winner", 10001}, {"isExchange", 0}}})
                   .dump());
        answer("getOneRmbPurchaseRule", 200, rules);
    }
    // Goes the way the hall does: the pre-fetch sends four requests, and its callback opens the
    // window only after answerPages has answered the last. The result is null if the window didn't
    // open, so tests should check it.
    GetPrizeLayer* openDraw() {
        GetPrizeLayer::getWindowHttpData(nullptr, UIBase::getSendFn(), [](const eng::Value& data) {
            UiManager::Instance().openWindow("hall.layer.GetPrizeLayer", {{"httpData", data}});
        });
        answerPages(3);
        step(0.4);
        return onScene<GetPrizeLayer>();
    }
    eng::ListView* page(GetPrizeLayer* d, int n) {
        return dynamic_cast<eng::ListView*>(d->getResourceNode()->findByPath("node_" + std::to_string(n) + "/list"));
    }
};

TEST_F(PrizeDraw, OneFailedRequestOfFourOpensNothing) {
    GetPrizeLayer::getWindowHttpData(nullptr, UIBase::getSendFn(), [](const eng::Value&) {
        UiManager::Instance().openWindow("hall.layer.GetPrizeLayer", {});
    });
    // All four go out at once; none waits for another's reply.
    EXPECT_EQ(http->requests().size(), 4u);
    EXPECT_TRUE(spinnerShown());
    answer("getOneRmbPurchases", 200, "[]");
    answer("getOneRmbPurchases", 200, "[]");
    // A failure in the middle neither ends the wait nor raises a toast at once. The result is
    // judged after the fourth reply, so there is one toast and the callback never runs.
    failTransport("getPersonalCenterData");
    EXPECT_TRUE(spinnerShown());  // until the fourth
    answer("getOneRmbPurchaseRule", 200, "{}");
    EXPECT_FALSE(spinnerShown());
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取用户数据地址失败!"});
    EXPECT_EQ(onScene<GetPrizeLayer>(), nullptr);
}

TEST_F(PrizeDraw, FourPagesBehindFourTabs) {
    GetPrizeLayer* d = openDraw();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(DataManager::Instance().getShowInvite());
    eng::Node* root = d->getResourceNode();
    // This count comes from the player's data and not from any of the four replies.
    EXPECT_EQ(textOf(root, "node_jiang_info/txt_value"), "2");
    EXPECT_EQ(page(d, 1)->getItems().size(), 3u);
    EXPECT_EQ(page(d, 2)->getItems().size(), 1u);
    EXPECT_EQ(page(d, 3)->getItems().size(), 1u);
    EXPECT_TRUE(visible(root, "node_1"));
    EXPECT_FALSE(visible(root, "node_3"));
    // Here sprite_p marks the chosen tab and sprite_n the others, the opposite of the activity
    // window.
    EXPECT_TRUE(visible(root, "check_type_1/sprite_p"));
    tap(root->findByPath("check_type_3"));
    EXPECT_TRUE(visible(root, "node_3"));
    EXPECT_FALSE(visible(root, "node_1"));
    EXPECT_TRUE(visible(root, "check_type_3/sprite_p"));
    EXPECT_TRUE(visible(root, "check_type_1/sprite_n"));

    // A short rules text stands at the top of a view that does not scroll.
    auto* scroll = dynamic_cast<eng::ScrollView*>(root->findByPath("scroll_notice"));
    eng::Node* rules = scroll->getChildByTag(getprize::RULES_TAG);
    ASSERT_NE(rules, nullptr);
    // The label sits at the view's full height, the taller value from rulesHeight, and the inner
    // container is no higher than the view, so there is nothing to scroll.
    EXPECT_FLOAT_EQ(rules->getPositionY(), scroll->getContentSize().height);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, scroll->getContentSize().height);

    tap(root->findByPath("btn_shxx"));
    EXPECT_NE(onScene<AddressLayer>(), nullptr);
}

TEST_F(PrizeDraw, APurchaseOrClaimFetchesAllFourAgain) {
    GetPrizeLayer* d = openDraw();
    http->requests();
    // The list of requests still holds the four from opening, so the test counts the difference.
    const std::size_t before = http->requests().size();
    Utils::utils::sendCustomEvt(getprize::UPDATE_ALL);
    EXPECT_EQ(http->requests().size(), before + 4);
    answerPages(5);
    EXPECT_EQ(page(d, 1)->getItems().size(), 5u);

    // A refill that fails keeps the pages.
    Utils::utils::sendCustomEvt(getprize::UPDATE_ALL);
    // Three good replies don't help: the 500 on the third spoils the whole set, and page 1 keeps
    // its five rows although its own reply was an empty list.
    answer("getOneRmbPurchases", 200, "[]");
    answer("getOneRmbPurchases", 200, "[]");
    answer("getPersonalCenterData", 500, "");
    answer("getOneRmbPurchaseRule", 200, "{}");
    EXPECT_EQ(toasts().back(), "获取用户数据地址失败!");
    EXPECT_EQ(page(d, 1)->getItems().size(), 5u);

    // A pushed change of the player's counts updates the label directly, with no new request.
    Utils::utils::sendCustomEvt(
        CMD::GATE_SERVER::RES_NOTIFY_SELF_DATA_CHANGE,
        uitest::body("ResNotifySelfDataChange",
                     {{"accountInfo", {{"counts", eng::Value::array({{{"type", 1004}, {"count", 11}}})}}}}));
    EXPECT_EQ(textOf(d->getResourceNode(), "node_jiang_info/txt_value"), "11");
}

TEST_F(PrizeDraw, AStageCardOpensTheDetailItFetched) {
    GetPrizeLayer* d = openDraw();
    // The card is the first child of its list cell. Index 1 is the second stage, whose id is 100 +
    // 2 = 102.
    auto* card = dynamic_cast<GetPrzieItemNode*>(page(d, 1)->getItems()[1]->getChildren()[0].get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(textOf(card->getResourceNode(), "txt_num"), "期号：102");
    tap(card->getResourceNode()->findByPath("btn_detail"));
    ASSERT_EQ(asked("getOneRmbPurchaseDetail").size(), 1u);
    EXPECT_EQ(asked("getOneRmbPurchaseDetail")[0]->url,
              std::string(API) + "getOneRmbPurchaseDetail?type=1&id=102&playerId=10001");
    answer("getOneRmbPurchaseDetail", 200, R"({"state":1,"buyNum":10,"leftNum":4})");
    auto* detail = onScene<PrizeDetailLayer>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textOf(detail->getResourceNode(), "node_1/txt_left"), "剩余4件");

    // A card refilled away meanwhile drops its detail: nothing opens.
    detail->removeFromParent();
    card = dynamic_cast<GetPrzieItemNode*>(page(d, 1)->getItems()[0]->getChildren()[0].get());
    tap(card->getResourceNode()->findByPath("btn_detail"));
    // The refill replaces the cards while the detail request is still out. Its reply arrives for a
    // card that is gone and must not touch it or open a window.
    Utils::utils::sendCustomEvt(getprize::UPDATE_ALL);
    answerPages(2);
    answer("getOneRmbPurchaseDetail", 200, R"({"state":1})");
    EXPECT_EQ(onScene<PrizeDetailLayer>(), nullptr);
}

class StageDetail : public shoptest::Fixture {
protected:
    void SetUp() override {
        shoptest::Fixture::SetUp();
        base = 1767225600;
        // The wall clock is tied to the engine's time, so step() moves the countdown and the
        // animations together. It is cut to whole seconds: after 0.9 seconds it still shows the
        // starting second.
        UiManager::Instance().hooks.wallClockSeconds = [this] {
            return base + std::int64_t(eng::Director::instance().now());
        };
    }
    PrizeDetailLayer* openDetail(const eng::Value& detail, int type = 1) {
        return open<PrizeDetailLayer>("hall.layer.PrizeDetailLayer",
                                      {{"type", type}, {"id", 101}, {"httpData", detail}});
    }
    // Start and end are given in seconds from now, negative for the past, so onOffer(-60, 3600) is
    // a stage already open with an hour left.
    eng::Value onOffer(std::int64_t startIn, std::int64_t endIn) const {
        const auto now = base + std::int64_t(eng::Director::instance().now());
        return {{"startTime", localText(now + startIn)},
                {"endTime", localText(now + endIn)},
                {"state", 1},
                {"rewardUrl", ""},
                {"buyNum", 100},
                {"leftNum", 25},
                {"isFlow", 0},
                {"playerPurchaseLogs", eng::Value::array({{{"nick", "小明"}, {"num", 3}, {"buyTime", "t"}}})}};
    }
    std::int64_t base = 0;
};

TEST_F(StageDetail, AStageOnOfferShowsItsSharesAndStopsTheCounterAtWhatIsLeft) {
    auto* w = openDetail(onOffer(-60, 3600));
    ASSERT_NE(w, nullptr);
    step(0.5);
    eng::Node* root = w->getResourceNode();
    // 25 of 100 are left, so 75 percent are sold.
    EXPECT_FLOAT_EQ(dynamic_cast<eng::LoadingBar*>(root->findByPath("loadingbar"))->getPercent(), 75);
    EXPECT_EQ(textOf(root, "node_1/txt_total"), "总共100件");
    EXPECT_EQ(textOf(root, "node_1/txt_left"), "剩余25件");
    EXPECT_EQ(textOf(root, "txt_state"), "上架中");
    EXPECT_TRUE(visible(root, "sprite_tile_1"));
    EXPECT_FALSE(visible(root, "sprite_tile_2"));
    EXPECT_FALSE(visible(root, "node_2"));
    EXPECT_FALSE(visible(root, "sprite_result"));
    EXPECT_EQ(dynamic_cast<eng::ListView*>(root->findByPath("list_user"))->getItems().size(), 1u);
    // More taps than there are shares: the counter stops at the 25 left, and thirty taps back stop
    // it at 0.
    for (int i = 0; i < 30; ++i) tap(root->findByPath("btn_add"));
    EXPECT_EQ(textOf(root, "node_1/txt_num"), "25");
    for (int i = 0; i < 30; ++i) tap(root->findByPath("btn_sub"));
    EXPECT_EQ(textOf(root, "node_1/txt_num"), "0");
}

TEST_F(StageDetail, TheBuyButtonOpensOnceTheStartHasPassedWithoutARefetch) {
    auto* w = openDetail(onOffer(60, 3600));
    auto* buy = dynamic_cast<eng::Button*>(w->getResourceNode()->findByPath("btn_buy"));
    EXPECT_FALSE(buy->isEnabled());
    // 59.5 seconds on, the start is still ahead. The next step goes to 61.1, past the start,
    // because the very second of the start still counts as closed.
    step(59.5);
    EXPECT_FALSE(buy->isEnabled());
    step(1.6);
    EXPECT_TRUE(buy->isEnabled());
    // No request was made, so the button was opened by the window's own clock check.
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(StageDetail, TheCountdownShowsTheTimeLeftAndNothingOnceItHasPassed) {
    auto* w = openDetail(onOffer(-60, 126));
    eng::Node* root = w->getResourceNode();
    // The panel's own countdown, not the winner's time of node_2.
    auto countdown = [&] { return textOf(root, "txt_time"); };
    // The text is first set by a tick after one second, so it is still empty at 0.9. At 1.1 the
    // clock reads 1, and 126 - 1 = 125 seconds gives 0:2:5.
    step(0.9);
    EXPECT_EQ(countdown(), "");
    step(0.2);
    EXPECT_EQ(countdown(), "0:2:5");
    // Now 68.1 seconds in, 126 - 68 = 58 are left. Sixty more pass the end, and the text goes
    // blank instead of turning negative.
    step(67);
    EXPECT_EQ(countdown(), "0:0:58");
    step(60);
    EXPECT_EQ(countdown(), "");
    // A fill without a usable end shows nothing and stays harmless.
    auto broken = onOffer(-60, 10);
    // A text that is no date leaves the countdown without an end. The ticks go on and must cope
    // with that.
    broken["endTime"] = "soon";
    w->update(broken);
    step(3);
    EXPECT_EQ(countdown(), "");
}

TEST_F(StageDetail, BuyingSharesToastsRefetchesAndRefillsTheDraw) {
    auto* w = openDetail(onOffer(-60, 3600));
    step(0.5);
    eng::Node* root = w->getResourceNode();
    // The counter starts at 0, and a purchase of nothing is refused on the spot without a request.
    tap(root->findByPath("btn_buy"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"购买数量不正确。"});
    EXPECT_TRUE(http->requests().empty());

    tap(root->findByPath("btn_add"));
    tap(root->findByPath("btn_add"));
    tap(root->findByPath("btn_buy"));
    tap(root->findByPath("btn_buy"));  // a second tap sends a second purchase
    auto buys = asked("buyOneRmbPurchase");
    ASSERT_EQ(buys.size(), 2u);
    EXPECT_EQ(buys[0]->url, std::string(API) + "buyOneRmbPurchase?stageId=101&playerId=10001&num=2&token=tok-1");
    // Answers only one of the two purchases; the other stays open for the failure at the end.
    answer("buyOneRmbPurchase", 200, R"({"status":200})");
    EXPECT_EQ(toasts().back(), "购买成功");
    // One purchase sends one refill event for the draw. The detail fetches its own data again
    // besides, with the type and id it was opened with.
    EXPECT_EQ(count("GETPRIZELAYER_UPDATE_ALL"), 1);
    ASSERT_EQ(asked("getOneRmbPurchaseDetail").size(), 1u);
    EXPECT_EQ(asked("getOneRmbPurchaseDetail")[0]->url,
              std::string(API) + "getOneRmbPurchaseDetail?type=1&id=101&playerId=10001");
    auto refreshed = onOffer(-60, 3600);
    refreshed["leftNum"] = 23;
    answer("getOneRmbPurchaseDetail", 200, refreshed.dump());
    EXPECT_EQ(textOf(root, "node_1/txt_left"), "剩余23件");
    EXPECT_EQ(textOf(root, "node_1/txt_num"), "2");  // the counter keeps its number
    // The second purchase now fails: a toast and nothing more, since the window had already been
    // refilled.
    failTransport("buyOneRmbPurchase");
    EXPECT_EQ(toasts().back(), "获取服务器地址失败!");
}

TEST_F(StageDetail, APastResultShowsTheWinnerOrThatItFellThrough) {
    eng::Value drawn = {{"endTime", "2026-12-01 20:00:00"},
                        {"state", 3},
                        {"buyNum", 50},
                        {"leftNum", 0},
                        {"isFlow", 0},
                        {"name", "本地玩家"},
                        {"ip", "127.0.0.1"},
                        {"num", 2},
                        {"buyTime", "2026-12-01 10:00:00"}};
    // Type 2 is a past stage: the winner's panel node_2 takes the place of the purchase panel
    // node_1, and the title changes with it.
    auto* w = openDetail(drawn, 2);
    eng::Node* root = w->getResourceNode();
    EXPECT_TRUE(visible(root, "node_2"));
    EXPECT_FALSE(visible(root, "node_1"));
    EXPECT_TRUE(visible(root, "sprite_tile_2"));
    EXPECT_EQ(textOf(root, "node_2/txt_nick"), "本地玩家");
    EXPECT_EQ(textOf(root, "node_2/txt_buyNum"), "购买:2份");
    EXPECT_EQ(textOf(root, "node_2/txt_ip"), "IP:127.0.0.1");
    EXPECT_EQ(textOf(root, "node_2/txt_time"), "2026-12-01 10:00:00");
    EXPECT_EQ(textOf(root, "node_2/txt_total"), "总共50件");
    // Nothing is left of the 50, so the bar is full.
    EXPECT_FLOAT_EQ(dynamic_cast<eng::LoadingBar*>(root->findByPath("loadingbar"))->getPercent(), 100);
    w->removeFromParent();

    // A stage that fell through has no winner: with isFlow set, the winner's panel, the bar and
    // its background are hidden and the result picture shows. The state text comes from state 4.
    drawn["isFlow"] = 1;
    drawn["state"] = 4;
    w = openDetail(drawn, 2);
    root = w->getResourceNode();
    EXPECT_FALSE(visible(root, "node_2"));
    EXPECT_FALSE(visible(root, "loadingbar"));
    EXPECT_FALSE(visible(root, "img_progress_bg"));
    EXPECT_TRUE(visible(root, "sprite_result"));
    EXPECT_EQ(textOf(root, "txt_state"), "已流局");
}

TEST_F(PrizeDraw, TheCodesOfAStageWithTheirResults) {
    eng::Value purchase = {
        {"id", 98},
        {"winnerCode", 26},
        {"playerPurchaseLogs", eng::Value::array({{{"buyTime", "t1"}, {"id", 25}}, {{"buyTime", "t2"}, {"id", 26}}})}};
    // The purchase itself is the parameter, with no request and no httpData around it. The issue
    // number on each row is the purchase's id, while txt_id is the log's own.
    auto* w = open<BuyDetailLayer>("hall.layer.BuyDetailLayer", purchase);
    auto* list = dynamic_cast<eng::ListView*>(w->getResourceNode()->findByPath("list"));
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(textOf(list->getItems()[0].get(), "txt_qi"), "第98期");
    EXPECT_EQ(textOf(list->getItems()[1].get(), "txt_id"), "26");
}

TEST_F(PrizeDraw, TheShippingAddressIsReadCheckedAndSaved) {
    auto* w = open<AddressLayer>("hall.layer.AddressLayer");
    step(0.5);
    EXPECT_TRUE(spinnerShown());
    // The reply has no address, so that field stays empty while the others are filled, and the
    // first tap on the button is stopped by it.
    answer("getReceiptInfo", 200, R"({"name":"张三","phone":"13900000000"})");
    eng::Node* root = w->getResourceNode();
    auto field = [&](const char* name) { return dynamic_cast<eng::TextField*>(root->findByPath(name)); };
    EXPECT_EQ(field("txt_name")->getString(), "张三");
    EXPECT_EQ(field("txt_address")->getString(), "");
    tap(root->findByPath("btn_yes"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"请输入地址"});
    field("txt_name")->setString("Zhang San");
    field("txt_address")->setString("路1号");
    // Only ten digits and a beginning that isn't accepted. With the address now filled, the check
    // gets as far as the phone's form.
    field("txt_phone")->setString("1290000000");
    tap(root->findByPath("btn_yes"));
    EXPECT_EQ(toasts().back(), "请输入正确的手机号码");
    // Neither refusal sent anything; the fields are checked before the request is built.
    EXPECT_TRUE(asked("updateReceiptInfo").empty());
    field("txt_phone")->setString("13900000000");
    tap(root->findByPath("btn_yes"));
    ASSERT_EQ(asked("updateReceiptInfo").size(), 1u);
    EXPECT_NE(asked("updateReceiptInfo")[0]->url.find("&name=Zhang%20San&"), std::string::npos);
    // A refused save shows the server's message and leaves the window and its fields as they are,
    // so the same values can be sent again.
    answer("updateReceiptInfo", 200, R"({"status":500,"msg":"地址过长"})");
    EXPECT_EQ(toasts().back(), "地址过长");
    step(0.1);
    EXPECT_NE(onScene<AddressLayer>(), nullptr);  // stays open after a failed save
    tap(root->findByPath("btn_yes"));
    answer("updateReceiptInfo", 200, R"({"status":200})");
    EXPECT_EQ(toasts().back(), "修改收获地址成功");
    // A successful save closes the window; the step lets the removal take effect before the scene
    // is searched.
    step(0.1);
    EXPECT_EQ(onScene<AddressLayer>(), nullptr);

    // The two ways the first fetch can fail, each with its own toast. Either way the spinner must
    // be taken down again.
    open<AddressLayer>("hall.layer.AddressLayer");
    answer("getReceiptInfo", 200, "");
    EXPECT_EQ(toasts().back(), "http返回登录参数错误！");
    open<AddressLayer>("hall.layer.AddressLayer");
    failTransport("getReceiptInfo");
    EXPECT_EQ(toasts().back(), "获取服务器地址失败!");
    EXPECT_FALSE(spinnerShown());
}

TEST_F(PrizeDraw, ThePointsSummaryFetchesOnEntryAndAfterAnExchange) {
    auto* w = open<ShowExchangeLayer>("hall/layer/ShowExchangeLayer", {{"any", 1}});
    ASSERT_NE(w, nullptr);
    // The parameter is only kept in a field; the figures shown come from the reply to the window's
    // own request.
    EXPECT_EQ(w->_changedata, (eng::Value{{"any", 1}}));
    eng::Node* root = w->getResourceNode();
    EXPECT_EQ(textOf(root, "txt_ticket"), "2");
    // Mixed amounts: canIntegral is empty and shows "no data", while canExchange is 2, and the
    // exchange window gets it as a number.
    answer("getIntegralExchangeLotteryInfo", 200,
           R"({"status":200,"content":{"allIntegral":1200,"alreadyExchange":200,"canIntegral":"","canExchange":2}})");
    EXPECT_EQ(textOf(root, "txt_total"), "1200");
    EXPECT_EQ(textOf(root, "txt_canScore"), "没数据");
    step(0.5);
    tap(root->findByPath("btn_exchange"));
    ASSERT_EQ(infosOf("hall/layer/RealExchangeLayer").size(), 1u);
    EXPECT_EQ(infosOf("hall/layer/RealExchangeLayer")[0], 2);

    // A finished exchange makes the window fetch again. This reply has only an empty canExchange,
    // so the missing amounts turn to "no data" too, and the exchange window then gets null.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::EXCHANGE_SUC);
    answer("getIntegralExchangeLotteryInfo", 200, R"({"status":200,"content":{"canExchange":""}})");
    EXPECT_EQ(textOf(root, "txt_canNum"), "没数据");
    tap(root->findByPath("btn_exchange"));
    EXPECT_TRUE(infosOf("hall/layer/RealExchangeLayer").back().is_null());

    // Two failing refreshes: an empty body gives a fixed text and a refusal gives the server's
    // message. Neither writes to the labels, so they keep what the previous reply left.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::EXCHANGE_SUC);
    answer("getIntegralExchangeLotteryInfo", 200, "");
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::EXCHANGE_SUC);
    answer("getIntegralExchangeLotteryInfo", 200, R"({"status":500,"msg":"活动已结束"})");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"数据异常", "活动已结束"}));
    EXPECT_EQ(textOf(root, "txt_total"), "没数据");  // the labels keep their texts
}

}  // namespace

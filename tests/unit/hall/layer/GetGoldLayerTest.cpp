// The ways to get gold: the seven rows and their descriptions, the relief counters, the events
// the buttons send and the pre-fetch through the multi-request service.
#include "client/hall/layer/GetGoldLayer.h"

#include "client/hall/node/GetGoldItemNode.h"
#include "engine/scene/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace {

// One of three reliefs of 300 is used up. This gives the counter "(1/3)" and the total of 900 that
// the tests look for.
const eng::Value RELIEF = {{"rewardNum", 300}, {"limitTimes", 3}, {"currentTimes", 1}};
// The opening tags of a highlighted part; the closing tags are added where it is compared.
constexpr const char* HIGHLIGHT = "<font color='#ff0000'><b>";

}  // namespace

TEST(GetGoldWays, TheReliefRowHighlightsItsCounters) {
    auto ways = getgold::ways(RELIEF);
    ASSERT_EQ(ways.size(), 7u);
    const auto& relief = ways[6].record;
    EXPECT_EQ(relief["title"], "救济金");
    EXPECT_EQ(relief["ignore_btn"], true);
    EXPECT_EQ(relief["text"], "(1/3)");
    const std::string des = relief["des"];
    // The first highlight is limitTimes itself and the second is rewardNum times limitTimes, 300 *
    // 3 = 900.
    EXPECT_NE(des.find(std::string(HIGHLIGHT) + "3次</b></font>"), std::string::npos) << des;
    EXPECT_NE(des.find(std::string(HIGHLIGHT) + "900金豆</b></font>"), std::string::npos) << des;
    // The relief row has no event to send, which goes together with ignore_btn hiding its button.
    EXPECT_TRUE(ways[6].cmd.empty());
    // Missing data must still give a complete row. A null record counts as zeros, and below the
    // text "2" is read as 2 while the absent currentTimes stays 0.
    EXPECT_EQ(getgold::ways(eng::Value())[6].record["text"], "(0/0)");
    EXPECT_EQ(getgold::ways({{"limitTimes", "2"}, {"rewardNum", 2.5}})[6].record["text"], "(0/2)");
}

TEST(GetGoldWays, EveryDescriptionIsWholeWithItsHighlightsRedAndBold) {
    // Both tables follow the order of the rows from ways(), so a row that is added or moved there
    // must be added or moved in both. This one lists the red parts of each row from left to right.
    const std::vector<std::vector<std::string>> highlighted = {
        {"5888金豆", "Osterfell"},        {"3888金豆"},         {"每日5次", "2100-3500金豆"}, {"每日", "10088金豆"},
        {"每日中午", "下午", "2576金豆"}, {"每日", "4888金豆"}, {"每日", "3次", "900金豆"}};
    const std::vector<std::string> plain = {"关注Tessaly微信公众号，奖励5888金豆——微信公众号：Osterfell",
                                            "完成实名认证，奖励3888金豆",
                                            "每日5次分享，总奖励2100-3500金豆",
                                            "每日签到累计奖励，最多奖励10088金豆",
                                            "每日中午和下午领取在线奖励，总奖励2576金豆",
                                            "每日免费轮盘抽奖，最多奖励4888金豆",
                                            "每日输完金豆后，可领取最多3次救济金，总奖励900金豆"};
    auto ways = getgold::ways(RELIEF);
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const std::string des = ways[i].record["des"];
        // The outer font tag sets face, colour and size for the whole line; the highlights nest
        // inside it.
        EXPECT_TRUE(des.starts_with("<font face='font/ccyt.TTF' color='#a06845' size='20'>"));
        // Comparing parsed elements and not the raw markup shows what the player reads: a badly
        // closed tag would lose text or give it the wrong colour.
        auto elements = eng::RichText::parseXML(des);
        ASSERT_TRUE(elements.has_value());
        std::string all;
        std::vector<std::string> red;
        for (const auto& e : *elements) {
            auto* t = dynamic_cast<eng::RichElementText*>(e.get());
            ASSERT_NE(t, nullptr);
            all += t->text;
            const bool isRed = t->color == eng::Color3B{255, 0, 0};
            // Holds both ways: red text has to be bold, and bold text has to be red.
            EXPECT_EQ(isRed, (t->flags & eng::RichElementText::kBoldFlag) != 0) << t->text;
            if (isRed) red.push_back(t->text);
        }
        EXPECT_EQ(all, plain[i]);
        EXPECT_EQ(red, highlighted[i]);
    }
    // The last element of the first row is the account name, which is underlined as well. It is
    // parsed again because the loop's result is gone, and used unchecked because the loop has
    // asserted that this row parses.
    auto elements = eng::RichText::parseXML(ways[0].record["des"].get<std::string>());
    EXPECT_TRUE(dynamic_cast<eng::RichElementText*>(elements->back().get())->flags &
                eng::RichElementText::kUnderlineFlag);
}

namespace {

class GetGold : public rewardstest::Fixture {
protected:
    // Serves both as the expected request and as the key under which the window finds its reply.
    std::string benefitsUrl() const { return std::string(rewardstest::API) + "benefits?playerId=10086"; }
    GetGoldLayer* openWith(const eng::Value& reply) {
        // With the reply supplied under its address the window can build its rows without a
        // request.
        return open<GetGoldLayer>("hall.layer.GetGoldLayer", {{"httpData", {{benefitsUrl(), reply}}}});
    }
    static std::vector<GetGoldItemNode*> rows(GetGoldLayer* layer) {
        std::vector<GetGoldItemNode*> v;
        auto* list = dynamic_cast<eng::ListView*>(layer->_panel_content->getChildByName("list"));
        for (const auto& cell : list->getItems()) {
            // Every list item is a fixed cell of 935 by 100 that holds the row node as a child, so
            // the rows are found one level down.
            EXPECT_EQ(cell->getContentSize(), (eng::Size{935, 100}));
            for (const auto& c : cell->getChildren())
                if (auto* r = dynamic_cast<GetGoldItemNode*>(c.get())) v.push_back(r);
        }
        return v;
    }
};

}  // namespace

TEST_F(GetGold, SixButtonsAskTheLobbyAndTheWindowStays) {
    auto* layer = openWith({{"data", RELIEF}});
    ASSERT_NE(layer, nullptr);
    step(0.5);
    auto r = rows(layer);
    ASSERT_EQ(r.size(), 7u);
    // In the order of the rows. The first two send the same event and differ only in the tab they
    // ask for, 5 to follow the account and 4 for the real-name check, both on page 1. The other
    // four carry no data.
    const std::vector<std::pair<std::string, eng::Value>> expected = {
        {"GET_GOLD_WAY_OPEN_ACTIVE", {{"default_gonggao", 5}, {"default_page", 1}}},
        {"GET_GOLD_WAY_OPEN_ACTIVE", {{"default_gonggao", 4}, {"default_page", 1}}},
        {"GET_GOLD_WAY_OPEN_SHARE", nullptr},
        {"GET_GOLD_WAY_OPEN_SIGN", nullptr},
        {"GET_GOLD_WAY_OPEN_ONLINE_PRIZE", nullptr},
        {"GET_GOLD_WAY_OPEN_TURN", nullptr}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Emptied for every row, so that a count of 1 means this tap sent exactly one event.
        sent.clear();
        auto* btn = r[i]->getResourceNode()->getChildByName("btn_get");
        ASSERT_TRUE(btn->isVisible());
        // Rows below the fold are scrolled into view first, as a player would.
        dynamic_cast<eng::ListView*>(layer->_panel_content->getChildByName("list"))->jumpToItem(int(i));
        tap(btn);
        ASSERT_EQ(sent.size(), 1u) << i;
        EXPECT_EQ(sent[0].cmd, expected[i].first);
        EXPECT_EQ(sent[0].data, expected[i].second);
    }
    EXPECT_FALSE(r[6]->getResourceNode()->getChildByName("btn_get")->isVisible());
    EXPECT_EQ(dynamic_cast<eng::Text*>(r[6]->getResourceNode()->getChildByName("txt_count"))->getString(), "(1/3)");
    // Sending an event does not close the window; it is still the same one after six taps.
    EXPECT_EQ(onScene<GetGoldLayer>(), layer);
}

TEST_F(GetGold, ThePreFetchAnswersWithEveryReplyByItsUrlOrToasts) {
    std::vector<eng::Value> got;
    // The pre-fetch is static and runs before any window exists. Its callback is called on success
    // only, so the length of got counts the successful fetches.
    auto fetch = [&] { GetGoldLayer::getWindowHttpData(nullptr, {}, [&](const eng::Value& v) { got.push_back(v); }); };
    fetch();
    EXPECT_EQ(lastUrl(), benefitsUrl());
    EXPECT_TRUE(spinnerShown());
    answerJson({{"data", RELIEF}});  // no field is tested
    EXPECT_FALSE(spinnerShown());
    ASSERT_EQ(got.size(), 1u);
    // The result has the form the window takes as httpData: each reply under its own address,
    // passed on whole.
    EXPECT_EQ(got[0][benefitsUrl()]["data"]["limitTimes"], 3);
    fetch();
    // A body that is not JSON and a failed transport end alike: one toast each and no callback, so
    // got still holds one entry.
    answer(200, "<html>not json</html>");
    fetch();
    failNewest();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"获取用户数据地址失败!", "获取用户数据地址失败!"}));

    // Opened without httpData the window fetches for itself and builds the seven rows when the
    // reply arrives.
    auto* layer = open<GetGoldLayer>("hall.layer.GetGoldLayer", eng::Value::object());
    answerJson({{"data", RELIEF}});
    EXPECT_EQ(rows(layer).size(), 7u);
}

// The sign-in week: day states and pictures from the reply, signing, the refetch and the pop-up.
#include "client/hall/layer/SignLayer.h"

#include "engine/anim/Armature.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace {

// Day i gets i * 100 and is wrapped the way the week's reply has it, with num inside a datas
// array. The reply to signing in is flatter and holds num directly in each award, so this helper
// does not suit it.
eng::Value awards(int n) {
    eng::Value a = eng::Value::array();
    for (int i = 1; i <= n; ++i) a.push_back({{"datas", eng::Value::array({{{"num", i * 100}}})}});
    return a;
}

// A null argument leaves its field out of the reply altogether, which is how the tests express a
// missing serialNum or isSign.
eng::Value week(const eng::Value& serialNum, const eng::Value& isSign, eng::Value list = awards(7)) {
    eng::Value r = {{"code", 200}, {"awards", std::move(list)}};
    if (!serialNum.is_null()) r["serialNum"] = serialNum;
    if (!isSign.is_null()) r["isSign"] = isSign;
    return r;
}

// Joins the seven day states into one word, s for signed and n for not signed, so that a whole
// week compares as a single string.
std::string states(const sign::Week& w) {
    std::string s;
    for (const auto& d : w.days) s += d.state;
    return s;
}

}  // namespace

TEST(SignWeek, DayStatesFollowTheSignedDaysInARow) {
    struct Case {
        eng::Value serialNum, isSign;
        const char* states;
        bool canSign;
    };
    // A full week stays on show on the day it is completed and empties the day after, so 7 with
    // isSign 1 is all s and 7 with isSign 0 is all n. Longer runs wrap: 10 is 3 days into the
    // second week. Numbers sent as strings count the same.
    const Case cases[] = {
        {3, 0, "sssnnnn", true},     {3, 1, "sssnnnn", false},
        {7, 1, "sssssss", false},  // the day of the seventh sign-in
        {7, 0, "nnnnnnn", true},   // the day after it
        {10, 1, "sssnnnn", false},   {0, 0, "nnnnnnn", true},
        {"5", "0", "sssssnn", true}, {nullptr, nullptr, "sssssss", false},  // nothing known: not offered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serialNum.dump() + "/" + c.isSign.dump());
        auto w = sign::week(week(c.serialNum, c.isSign));
        EXPECT_EQ(states(w), c.states);
        EXPECT_EQ(w.canSign, c.canSign);
    }
}

TEST(SignWeek, EachDayNamesItsFramesAndAward) {
    // The days are counted from 0, so days[2] is day 3. With three days signed it is the last to
    // take the _s pictures, while day 7 still takes _n. The reward text is the award with a slash
    // before it.
    auto w = sign::week(week(3, 0));
    EXPECT_EQ(w.days[2].bgFrame, "hall/image/sign/img_sign_bg_s.png");
    EXPECT_EQ(w.days[2].dayFrame, "hall/image/sign/img_day_3_s.png");
    EXPECT_EQ(w.days[2].goodsFrame, "hall/image/sign/img_item_3_s.png");
    EXPECT_EQ(w.days[2].rewardText, "/300");
    EXPECT_EQ(w.days[6].dayFrame, "hall/image/sign/img_day_7_n.png");
    EXPECT_EQ(w.days[6].rewardText, "/700");
}

// A day without an award shows an empty text, not "/0". The states do not depend on the awards:
// with serialNum 1 the first day is still signed although only two awards came.
TEST(SignWeek, AShortOrMissingAwardListLeavesTheOtherDaysBlank) {
    auto shortList = sign::week(week(1, 0, awards(2)));
    EXPECT_EQ(shortList.days[1].rewardText, "/200");
    for (int i = 2; i < 7; ++i) EXPECT_EQ(shortList.days[std::size_t(i)].rewardText, "") << i;
    EXPECT_EQ(states(shortList), "snnnnnn");
    // Three broken lists are tried: an empty one, a string instead of an array, and an entry whose
    // datas is a number. None may throw, and each leaves all seven texts blank.
    for (const eng::Value& list : {eng::Value::array(), eng::Value("x"), eng::Value::array({{{"datas", 1}}})}) {
        auto w = sign::week(week(2, 0, list));
        for (const auto& d : w.days) EXPECT_EQ(d.rewardText, "") << list.dump();
    }
}

TEST(SignWeek, ThePopUpPictureWrapsWithinTheWeek) {
    // The picture runs from 1 to 7 and then starts over, as (serial - 1) % 7 + 1 does: 8 gives 1
    // and 14 gives 7. A plain serial % 7 would give 0 on the seventh day.
    const std::pair<int, int> cases[] = {{1, 1}, {6, 6}, {7, 7}, {8, 1}, {14, 7}, {15, 1}};
    for (auto [serial, picture] : cases) EXPECT_EQ(sign::pictureIndex(serial), picture) << serial;
    // The count comes from the first award only, so the second one's 1 is ignored. Day 9 wraps to
    // picture 2. With no award the pop-up data is still complete, with a count of 0.
    EXPECT_EQ(sign::rewardPopUp({{"code", 200}, {"serialNum", 9}, {"awards", {{{"num", 888}}, {{"num", 1}}}}}),
              (eng::Value{{"type", 1}, {"idx", 2}, {"count", 888}}));
    EXPECT_EQ(sign::rewardPopUp({{"code", 200}, {"serialNum", 2}, {"awards", eng::Value::array()}})["count"], 0);
}

namespace {

class Sign : public rewardstest::Fixture {
protected:
    // The reply goes in under httpData, as the pre-fetch would hand it over, so the window opens
    // without a request of its own.
    SignLayer* openWith(const eng::Value& reply) {
        return open<SignLayer>("hall.layer.SignLayer", {{"httpData", reply}});
    }
    static eng::Node* day(SignLayer* layer, int i) {
        return layer->_panel_content->getChildByName("daynode_" + std::to_string(i));
    }
    static eng::Button* signButton(SignLayer* layer) {
        return dynamic_cast<eng::Button*>(layer->_panel_content->getChildByName("btn_sign"));
    }
    // The tests compare whole addresses, query included, so the endpoint spelling and the player's
    // id must match what the layer sends.
    const std::string infoUrl = std::string(rewardstest::API) + "getSingInfo?userid=10086";
    const std::string signUrl = std::string(rewardstest::API) + "Sing?userid=10086";
};

}  // namespace

TEST_F(Sign, TheWindowShowsTheWeekItWasOpenedWith) {
    auto* layer = openWith(week(3, 0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(requestCount(), 0u);
    auto* bg = dynamic_cast<eng::ImageView*>(day(layer, 3)->getChildByName("img_bg"));
    EXPECT_EQ(bg->getImage().path, "hall/image/sign/img_sign_bg_s.png");
    auto* goods = dynamic_cast<eng::Sprite*>(day(layer, 4)->getChildByName("sprite_goods"));
    EXPECT_EQ(goods->getSpriteFrame(),
              eng::SpriteFrameCache::instance().getSpriteFrameByName("hall/image/sign/img_item_4_n.png"));
    // If the frame were not loaded, both sides of the comparison above would be null and equal.
    // This check makes sure that a real picture was found.
    EXPECT_NE(goods->getSpriteFrame(), nullptr);
    EXPECT_EQ(dynamic_cast<eng::Text*>(day(layer, 7)->getChildByName("txt_rewardNum"))->getString(), "/700");
    EXPECT_TRUE(signButton(layer)->isEnabled());
    EXPECT_FALSE(signButton(openWith(week(7, 1)))->isEnabled());
}

TEST_F(Sign, SigningFliesGoldRefetchesAndShowsThePopUpTwoSecondsLater) {
    auto* layer = openWith(week(7, 0));
    step(0.5);
    // Drops the sounds made while the window opened, so the last entry checked below belongs to
    // the signing.
    audio->clearJournal();
    tap(signButton(layer));
    EXPECT_EQ(lastUrl(), signUrl);
    EXPECT_TRUE(spinnerShown());
    // This one reply sets off three things: the flying gold with its sound, a new request for the
    // week, and the pop-up after its delay. The pop-up's data comes from here and not from the
    // refetched week.
    answerJson({{"code", 200}, {"serialNum", 8}, {"awards", {{{"num", 500}}}}});
    auto* fly = dynamic_cast<eng::Armature*>(layer->_panel_content->getChildByName("ani_flyGold"));
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->getAnimation()->getCurrentMovementID(), "feijinbi");
    ASSERT_FALSE(audio->journal().empty());
    EXPECT_NE(audio->journal().back().find("hall/sound/getRewardResult.mp3"), std::string::npos);
    EXPECT_EQ(lastUrl(), infoUrl);  // the week again, with the spinner
    EXPECT_TRUE(spinnerShown());
    answerJson(week(8, 1));
    EXPECT_FALSE(spinnerShown());
    EXPECT_FALSE(signButton(layer)->isEnabled());
    // The two steps bracket the delay: nothing at 1.9 seconds, the pop-up by 2.1. Serial number 8
    // begins a new week and so shows picture 1.
    step(1.9);
    EXPECT_TRUE(rewardPopUp().is_null());
    step(0.2);
    EXPECT_EQ(rewardPopUp(), (eng::Value{{"type", 1}, {"idx", 1}, {"count", 500}}));
}

// The pop-up is still pending when the window closes, and it must end with the window. Three
// seconds go well past the two-second delay, so a surviving timer would show itself. The refetch
// is left unanswered here too.
TEST_F(Sign, AWindowClosedBeforeThePopUpShowsNone) {
    auto* layer = openWith(week(2, 0));
    step(0.5);
    tap(signButton(layer));
    answerJson({{"code", 200}, {"serialNum", 3}, {"awards", {{{"num", 500}}}}});
    layer->close();
    step(3);
    EXPECT_EQ(onScene<SignLayer>(), nullptr);
    EXPECT_TRUE(rewardPopUp().is_null());
}

TEST_F(Sign, ARefusedOrFailedSignInToastsAndLeavesTheWindow) {
    struct Case {
        long status;
        const char* body;  // null: transport failure
        const char* toast;
    };
    // The service's own msg is shown when there is one. A missing msg, a body that is not JSON, an
    // HTTP error and a transport failure all fall back to the same general text.
    const Case cases[] = {
        {200, R"({"code": 500, "msg": "今日已签到"})", "今日已签到"},
        {200, R"({"code": 500})", "获取用户数据地址失败!"},
        {200, "<html>", "获取用户数据地址失败!"},
        {404, "", "获取用户数据地址失败!"},
        {0, nullptr, "获取用户数据地址失败!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast + std::string(" ") + (c.body ? c.body : "transport"));
        auto* layer = openWith(week(2, 0));
        step(0.5);
        tap(signButton(layer));
        // Taken after the tap, so the sign-in request is already counted and any increase can only
        // be a refetch.
        const auto before = requestCount();
        if (c.body) answer(c.status, c.body);
        else failNewest();
        EXPECT_EQ(requestCount(), before);  // no refetch
        EXPECT_FALSE(spinnerShown());
        EXPECT_EQ(toasts().back(), c.toast);
        EXPECT_TRUE(signButton(layer)->isEnabled());
        // Waits past the two-second delay, so a pop-up wrongly scheduled by a failed sign-in would
        // be seen. The window is then closed and given time to go before the next round opens its
        // own.
        step(3);
        EXPECT_TRUE(rewardPopUp().is_null());
        layer->close();
        step(2);
    }
}

// The callback runs only for a reply with code 200 and receives all of it, not just the awards.
// After a refusal or a transport failure the caller hears nothing and only a toast appears, so got
// keeps its single entry.
TEST_F(Sign, ThePreFetchHandsOverTheWholeReplyOfCode200Only) {
    std::vector<eng::Value> got;
    auto fetch = [&] { SignLayer::getWindowHttpData(nullptr, {}, [&](const eng::Value& v) { got.push_back(v); }); };
    fetch();
    EXPECT_EQ(lastUrl(), infoUrl);
    EXPECT_TRUE(spinnerShown());
    answerJson(week(4, 0));
    EXPECT_FALSE(spinnerShown());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["serialNum"], 4);
    fetch();
    answerJson({{"code", 201}, {"msg", "账号异常"}});
    fetch();
    failNewest();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"账号异常", "获取用户数据地址失败!"}));
}

TEST_F(Sign, OpenedWithoutDataItFetchesItself) {
    // An empty object holds no httpData, so the layer asks for the week itself. The reply must
    // then fill the window that is already open, its button included.
    auto* layer = open<SignLayer>("hall.layer.SignLayer", eng::Value::object());
    EXPECT_EQ(lastUrl(), infoUrl);
    answerJson(week(1, 1));
    auto* img = dynamic_cast<eng::ImageView*>(day(layer, 1)->getChildByName("img_day"));
    EXPECT_EQ(img->getImage().path, "hall/image/sign/img_day_1_s.png");
    EXPECT_FALSE(signButton(layer)->isEnabled());
}

// The goods tile's road to the pay-way window, and the Apple receipt wait.
#include "client/hall/HallHelpers.h"
#include "client/hall/layer/PayGoodsLayer.h"
#include "client/hall/node/AppleBuyWaitNode.h"
#include "client/hall/node/ShopItemNode.h"
#include "engine/ui/Button.h"
#include "tests/unit/hall/ShopFixture.h"

namespace {

using shoptest::RECHARGE;

// The result has five places, one for each pay type from 1 to 5, and a place holds 1 when that
// type is open. Types and flags may be strings or numbers.
TEST(ShopItemRules, TheFlagsOfPayTypesOneToFive) {
    const struct {
        eng::Value data;
        const char* flags;
    } cases[] = {
        // Types 1, 2 and 4 open, 5 closed, no entry for 3.
        {eng::Value::array({{{"payType", "1"}, {"payIsOpen", "1"}},
                            {{"payType", "2"}, {"payIsOpen", "1"}},
                            {{"payType", 4}, {"payIsOpen", 1}},
                            {{"payType", "5"}, {"payIsOpen", "0"}}}),
         "1_1_0_1_0"},
        // Absent or false counts as 0; a later entry of a type replaces an earlier one.
        {eng::Value::array({{{"payType", "1"}},
                            {{"payType", "2"}, {"payIsOpen", false}},
                            {{"payType", "3"}, {"payIsOpen", "1"}},
                            {{"payType", "3"}, {"payIsOpen", "0"}},
                            {{"payType", "x"}, {"payIsOpen", "1"}}}),
         "0_0_0_0_0"},
        {nullptr, "0_0_0_0_0"},
    };
    // The null case shows that missing data closes all five ways. The entry with type "x" belongs
    // to no place and is ignored.
    for (const auto& c : cases) EXPECT_EQ(shopitem::availablePayWay(c.data), c.flags) << c.data.dump();

    // One entry of type 4 opens the fourth place. Its url, manage id and type go into maps keyed
    // by the pay type as a string.
    auto p = shopitem::payGoodsParam(
        eng::Value::array({{{"payType", "4"}, {"payIsOpen", "1"}, {"url", "http://p"}, {"payManageId", "5"}}}), 10001,
        12);
    // This list stays the same although the data has an entry for type 4 alone. Which ways are
    // open is told by availablePayWay.
    EXPECT_EQ(p["existPayWay"], "1_2_4_5");
    EXPECT_EQ(p["availablePayWay"], "0_0_0_1_0");
    EXPECT_EQ(p["paywayUrl"]["4"], "http://p");
    EXPECT_EQ(p["paywayPayManageId"]["4"], "5");
    EXPECT_EQ(p["paywayPayType"]["4"], "4");
    EXPECT_EQ(p["uid"], 10001);
    EXPECT_EQ(p["goodsid"], 12);
}

TEST(ShopItemRules, TheTileShowsItsGoods) {
    EXPECT_EQ(shopitem::goodsFrame(2, 8), "hall/image/shop/sprite_goods_2_8.png");
    EXPECT_EQ(shopitem::typeFrame("1001"), "hall/image/shop/img_item_type_jd.png");
    EXPECT_EQ(shopitem::typeFrame(1002), "hall/image/shop/img_item_type_zs.png");
    // Types 1001 and 1002 have a picture. Another type gives nullopt, so the caller must handle a
    // tile without one.
    EXPECT_EQ(shopitem::typeFrame("1003"), std::nullopt);
    EXPECT_EQ(shopitem::priceText(6), "/6");
    EXPECT_FALSE(shopitem::showsBonus(0));
    EXPECT_TRUE(shopitem::showsBonus("5"));
    // With code 200 the icode decides the next step: "0" leads to the binding window, "1" to the
    // pay ways. Another code shows the server's msg, and an answer that is no JSON shows a fixed
    // text.
    EXPECT_EQ(shopitem::bindingStep(R"({"code":200,"icode":"0"})").next, shopitem::BindingStep::OpenBinding);
    EXPECT_EQ(shopitem::bindingStep(R"({"code":200,"icode":"1"})").next, shopitem::BindingStep::PayWays);
    EXPECT_EQ(shopitem::bindingStep(R"({"code":500,"msg":"请稍后"})").toast, "请稍后");
    EXPECT_EQ(shopitem::bindingStep("<html>").toast, "获取绑定邀请码检查服务器地址失败!");
    EXPECT_EQ(shopitem::payWayStep(R"({"code":400,"msg":"关闭"})", 1, 1).toast, "关闭");
}

class ShopItem : public shoptest::Fixture {
protected:
    // Makes a tile for goods 12 through the module registry and places it where it can be tapped.
    // The bonus is the one value that varies between tests.
    ShopItemNode* tile(int rewardvla = 0) {
        auto made = eng::ModuleRegistry::instance().create("hall.node.ShopItemNode", std::any(), std::string(),
                                                           {{"goodsid", 12},
                                                            {"funtype", "1002"},
                                                            {"addvla", 300},
                                                            {"price", 30},
                                                            {"rewardvla", rewardvla},
                                                            {"type", 1},
                                                            {"index", 2}});
        auto* t = dynamic_cast<ShopItemNode*>(made.view.get());
        if (t) {
            scene->addChild(made.view);
            t->setPosition(568, 320);
        }
        return t;
    }
    void buy(ShopItemNode* t) { tap(t->getResourceNode()->findByPath("btn_buy")); }
};

TEST_F(ShopItem, ABonusIconOnlyWithABonus) {
    EXPECT_FALSE(visible(tile(0)->getResourceNode(), "img_zs"));
    auto* t = tile(5);
    // The bonus amount sits inside the icon node, so hiding the icon hides the amount with it.
    EXPECT_TRUE(visible(t->getResourceNode(), "img_zs"));
    EXPECT_EQ(textOf(t->getResourceNode(), "img_zs/txt_value"), "5");
    EXPECT_EQ(textOf(t->getResourceNode(), "txt_price"), "/30");
    EXPECT_EQ(textOf(t->getResourceNode(), "txt_count"), "300");
}

TEST_F(ShopItem, WithoutAnInvitationCodeTheBindingWindowOpensInstead) {
    auto* t = tile();
    buy(t);
    // A tap first asks whether the player has bound a code. The spinner covers the wait and must
    // go when the answer comes.
    ASSERT_EQ(asked("checkBinding").size(), 1u);
    EXPECT_EQ(asked("checkBinding")[0]->url, std::string(shoptest::API) + "checkBinding?uid=10001");
    EXPECT_TRUE(spinnerShown());
    answer("checkBinding", 200, R"({"code":200,"icode":"0"})");
    EXPECT_FALSE(spinnerShown());
    auto binding = infosOf("hall/layer/BindingCodeLayer");
    ASSERT_EQ(binding.size(), 1u);
    EXPECT_EQ(binding[0], 1);
    // With icode "0" the purchase stops at the binding window, so the pay ways are never asked
    // for.
    EXPECT_TRUE(asked("getPaywayInfo").empty());
}

TEST_F(ShopItem, WithACodeThePayWaysOpenTheirWindow) {
    auto* t = tile();
    buy(t);
    // The second request goes out as a result of this answer, so the two answers must be given in
    // this order.
    answer("checkBinding", 200, R"({"code":200,"icode":"1"})");
    ASSERT_EQ(asked("getPaywayInfo").size(), 1u);
    EXPECT_EQ(asked("getPaywayInfo")[0]->url, std::string(shoptest::API) + "getPaywayInfo");
    answer("getPaywayInfo", 200,
           R"({"code":200,"data":[{"payType":"1","payIsOpen":"1","url":"http://p","payManageId":"3"}]})");
    auto* pay = onScene<PayGoodsLayer>();
    ASSERT_NE(pay, nullptr);
    // The single open entry of type 1 gives "1_0_0_0_0". The goods id comes from the tile and the
    // uid is the player's.
    EXPECT_EQ(pay->_info["availablePayWay"], "1_0_0_0_0");
    EXPECT_EQ(pay->_info["goodsid"], 12);
    EXPECT_EQ(pay->_info["uid"], 10001);
}

// Four rounds fail at different points: transport and refusal, first for the binding check and
// then for the pay ways. Each round starts with a new tap, so a failure that left the tile locked
// would make the next answer find no request.
TEST_F(ShopItem, FailuresOfEitherStepToastAndLetThePlayerTapAgain) {
    auto* t = tile();
    buy(t);
    failTransport("checkBinding");
    buy(t);
    answer("checkBinding", 200, R"({"code":500,"msg":"服务器忙"})");
    buy(t);
    answer("checkBinding", 200, R"({"code":200,"icode":"1"})");
    failTransport("getPaywayInfo");
    buy(t);
    answer("checkBinding", 200, R"({"code":200,"icode":"1"})");
    answer("getPaywayInfo", 200, R"({"code":300,"msg":"暂停充值"})");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"获取绑定邀请码检查服务器地址失败!", "服务器忙", "获取支付数据失败。",
                                                  "暂停充值"}));
    EXPECT_FALSE(spinnerShown());
    // A tile gone (its tab switched) drops its answer without a toast.
    buy(t);
    // The tile leaves the scene while its request is still open. The late answer must not add a
    // fifth toast.
    t->removeFromParent();
    answer("checkBinding", 200, R"({"code":500,"msg":"服务器忙"})");
    EXPECT_EQ(toasts().size(), 4u);
}

// The receipt wait ----------------------------------------------------------------------------

TEST(AppleWaitRules, WhatEachAnswerLeadsTo) {
    // The tip carries the number of the query. An empty answer and an unreadable one have
    // different texts, and code 500 means that the next query should follow.
    EXPECT_EQ(applewait::tipsText(3), "正在第3次查询充值结果");
    EXPECT_EQ(applewait::answerOf("").toast, "支付异常请重试");
    EXPECT_EQ(applewait::answerOf(R"({"code":200})").toast, "支付成功");
    EXPECT_TRUE(applewait::answerOf(R"({"code":500})").next);
    EXPECT_EQ(applewait::answerOf("<html>").toast, "请求支付数据失败");
}

class AppleWait : public shoptest::Fixture {
protected:
    // Opens the wait window with an order id and a receipt. The receipt contains + and = so that
    // the request body can show how they are sent.
    AppleBuyWaitNode* openWait() {
        return open<AppleBuyWaitNode>("hall/node/AppleBuyWaitNode", {{"_appleOrder", "o-9"}, {"_receiptData", "R+1="}});
    }
};

TEST_F(AppleWait, TenUnansweredQueriesFiveSecondsApartThenTheTimeOut) {
    auto* w = openWait();
    ASSERT_NE(w, nullptr);
    // One round is one query: the tip shows n, nothing is sent after 4.9 seconds, and the query
    // goes out once 5.1 seconds have passed.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(textOf(w->getResourceNode(), "txt_tips"), applewait::tipsText(n));
        step(4.9);
        EXPECT_EQ(asked("appleBuy", RECHARGE).size(), std::size_t(n - 1));
        step(0.2);
        auto posts = asked("appleBuy", RECHARGE);
        ASSERT_EQ(posts.size(), std::size_t(n));
        // The receipt is posted as it stands, with its + and = not escaped.
        EXPECT_EQ(posts.back()->body, "orderId=o-9&verifyData=R+1=&isOnline=false");
        // Seven seconds are longer than the interval, so a timer that ignored the open query would
        // send a second one here.
        step(7);  // one query at a time: nothing more until it answers
        EXPECT_EQ(asked("appleBuy", RECHARGE).size(), std::size_t(n));
        // Code 500 starts the next five-second wait. After the tenth such answer no wait follows:
        // the window closes with the time-out toast.
        answer("appleBuy", 200, R"({"code":500})", RECHARGE);
    }
    EXPECT_EQ(onScene<AppleBuyWaitNode>(), nullptr);
    EXPECT_EQ(toasts(), std::vector<std::string>{"查询超时，支付失败"});
}

TEST_F(AppleWait, AnEmptyAnswerOrTheShellsFailureEndsItAtOnce) {
    openWait();
    // 5.1 seconds carry the window just past its first query, so there is a request to answer.
    step(5.1);
    answer("appleBuy", 200, "", RECHARGE);
    EXPECT_EQ(onScene<AppleBuyWaitNode>(), nullptr);
    EXPECT_EQ(toasts(), std::vector<std::string>{"支付异常请重试"});
    // Ten seconds would be enough for another query if the closed window still had a running
    // timer.
    step(10);
    EXPECT_EQ(asked("appleBuy", RECHARGE).size(), 1u);

    // Clearing the opened windows also drops the toast of the first part, so the empty check below
    // speaks for the second window alone.
    uitest::opened().clear();
    openWait();
    // The event comes before the second window has sent a query. The window closes without a toast
    // of its own, and the request count stays at the 1 from the first part.
    Utils::utils::sendCustomEvt(CMD::SYSTEM::APPLE_BUY_FAILED);
    EXPECT_EQ(onScene<AppleBuyWaitNode>(), nullptr);
    step(10);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(asked("appleBuy", RECHARGE).size(), 1u);
}

TEST_F(AppleWait, NothingBelowCanBeTouchedWhileItWaits) {
    auto button = eng::Button::create();
    button->setContentSize({200, 200});
    button->setPosition({568, 320});
    int taps = 0;
    button->addTouchEventListener([&](eng::Widget*, eng::Widget::TouchEventType t) {
        if (t == eng::Widget::TouchEventType::ENDED) ++taps;
    });
    scene->addChild(button);
    // The tap before the window opens proves that the button can be reached at this spot. Without
    // it, the unchanged count after the second tap would prove nothing.
    tap(button.get());
    EXPECT_EQ(taps, 1);
    openWait();
    tap(button.get());
    EXPECT_EQ(taps, 1);
}

}  // namespace

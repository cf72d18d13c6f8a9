// The shop, its pre-fetch and balances, the Apple receipt, and the payment windows after it:
// the pay-way window, the pay-type list and the first-purchase offer.
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/hall/layer/FirstShoppingLayer.h"
#include "client/hall/layer/PayGoodsLayer.h"
#include "client/hall/layer/PayListLayer.h"
#include "client/hall/layer/ShopLayer.h"
#include "client/hall/node/PayListItemNode.h"
#include "client/hall/node/PayWayItem.h"
#include "client/hall/node/ShopItemNode.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "tests/unit/hall/ShopFixture.h"

namespace {

using shoptest::API;
using shoptest::RECHARGE;

// Builds n goods whose fields all follow from their place in the list, so a test can tell them
// apart: the third has goodsid 103, addvla 30 and price 3. With n at 0 the result is an empty
// array, not null. The funtype is shared by the whole list.
eng::Value goods(int n, const char* funtype = "1002") {
    eng::Value list = eng::Value::array();
    for (int i = 1; i <= n; ++i)
        list.push_back(
            {{"goodsid", 100 + i}, {"funtype", funtype}, {"addvla", i * 10}, {"price", i}, {"rewardvla", 0}});
    return list;
}

// Gives the reply as JSON text, the form in which it arrives over HTTP. With code 201 the goods
// list stays complete, so a test can show that the code alone decides a refusal.
std::string shopReply(const eng::Value& list, int code = 200) {
    return eng::Value{{"code", code}, {"goodsList", list}}.dump();
}

// The tab number passed in is copied to every row as its type. The index starts at 1 and stops at
// 8: row 7 gets 7, row 8 gets 8, and rows 9 to 12 get 8 as well.
TEST(ShopRules, GoodsGetTheirTabAndAnIconIndexCappedAtEight) {
    auto rows = shop::goodsRows({{"goodsList", goods(12)}}, 2);
    ASSERT_EQ(rows.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(rows[i]["type"], 2);
        EXPECT_EQ(rows[i]["index"], std::min(i + 1, 8));
    }
    // A goodsList that is no array, or a null reply, yields an empty list of rows instead of an
    // exception, so callers can loop over the result without checking it first.
    EXPECT_TRUE(shop::goodsRows({{"goodsList", "none"}}, 1).empty());
    EXPECT_TRUE(shop::goodsRows(nullptr, 1).empty());
}

// The code may arrive as the number 200 or as the string "200"; both count as success. One list
// with another code fails the pair, even when the other list is good.
TEST(ShopRules, BothListsMustAnswerCode200) {
    const auto urls = std::vector<std::string>{"u1", "u2"};
    EXPECT_TRUE(shop::prefetchOk({{"u1", {{"code", 200}}}, {"u2", {{"code", "200"}}}}, urls));
    EXPECT_FALSE(shop::prefetchOk({{"u1", {{"code", 200}}}, {"u2", {{"code", 201}}}}, urls));
    // A reply can also be a bare string in place of an object. The check has to cope with that
    // before it looks for a code inside.
    EXPECT_FALSE(shop::prefetchOk({{"u1", {{"code", 200}}}, {"u2", "HTTP_ERROR"}}, urls));
    // The tab number is taken from the end of the check box's node name, so renaming those nodes
    // breaks tab switching. A name that does not end in a number gives nullopt rather than some
    // default tab.
    EXPECT_EQ(shop::tabOf("cb_2"), 2);
    EXPECT_EQ(shop::tabOf("cb_x"), std::nullopt);
}

// Nothing is percent-encoded: the space, the plus, the slash and the equals signs go into the body
// exactly as given. Adding an encoding step here would change what the recharge service receives.
TEST(ShopRules, TheReceiptFormTakesItsValuesAsReceived) {
    EXPECT_EQ(shop::appleBuyBody("ord 1", "a+b/c=="), "orderId=ord 1&verifyData=a+b/c==&isOnline=false");
}

class Shop : public shoptest::Fixture {
protected:
    // Hands the layer both replies under the same URLs that the pre-fetch asks for. The URL is the
    // key by which the layer finds each tab's list, so plain names such as "tab1" would not do.
    // The 0.4 second step lets the window settle before a test looks at it.
    ShopLayer* openWithData(int type, const eng::Value& tab1, const eng::Value& tab2) {
        eng::Value data = {{shop::shopListUrl(1), {{"code", 200}, {"goodsList", tab1}}},
                           {shop::shopListUrl(2), {{"code", 200}, {"goodsList", tab2}}}};
        auto* layer = open<ShopLayer>("hall.layer.ShopLayer", {{"type", type}, {"httpData", data}});
        step(0.4);
        return layer;
    }
    eng::ScrollView* grid(ShopLayer* shop) {
        return dynamic_cast<eng::ScrollView*>(shop->getResourceNode()->findByPath("shop_list"));
    }
    // Returns the tiles in child order, so index 0 is the first of the goods. The cast skips
    // children that are not shop items, which matters for an empty tab, where a filler may sit in
    // the grid.
    std::vector<ShopItemNode*> tiles(ShopLayer* shop) {
        std::vector<ShopItemNode*> v;
        for (const auto& c : grid(shop)->getChildren())
            if (auto* t = dynamic_cast<ShopItemNode*>(c.get())) v.push_back(t);
        return v;
    }
};

// The layer must not appear until both lists are in, and the spinner covers the whole wait. The
// two replies differ in length and funtype, so the tiles show which tab's list is on screen.
TEST_F(Shop, OpenShopFetchesBothTabsAndOpensOnTheTabAsked) {
    UiManager::Instance().openShop(2, nullptr, UIBase::getSendFn());
    ASSERT_EQ(asked("getShopList").size(), 2u);
    EXPECT_TRUE(spinnerShown());
    // The answers go out in the order of the requests: the three goods land on tab 1 and the two
    // of funtype 1001 on tab 2. The count of two tiles checked below depends on this.
    answer("getShopList", 200, shopReply(goods(3)));
    EXPECT_EQ(onScene<ShopLayer>(), nullptr);  // the later reply still outstanding
    answer("getShopList", 200, shopReply(goods(2, "1001")));
    EXPECT_FALSE(spinnerShown());
    ShopLayer* shop = onScene<ShopLayer>();
    ASSERT_NE(shop, nullptr);
    step(0.4);
    EXPECT_EQ(shop->currentTab(), 2);
    eng::Node* root = shop->getResourceNode();
    // Each tab box carries two pictures, node_p for the chosen state and node_n for the other.
    // Exactly one of them may show per tab, so both are checked on both tabs.
    EXPECT_TRUE(visible(root, "cb_2/node_p"));
    EXPECT_FALSE(visible(root, "cb_2/node_n"));
    EXPECT_TRUE(visible(root, "cb_1/node_n"));
    EXPECT_FALSE(visible(root, "cb_1/node_p"));
    auto t = tiles(shop);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(dynamic_cast<eng::ImageView*>(t[0]->getResourceNode()->findByPath("img_item_type"))->getImage().path,
              "hall/image/shop/img_item_type_jd.png");
}

// The first list always succeeds and only the second goes wrong: round 0 sends code 201 with valid
// goods, round 1 a body that is not JSON, round 2 a transport failure. All three must end alike,
// with one toast, no window and no spinner left turning.
TEST_F(Shop, AFailedPrefetchToastsAndOpensNothing) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        // The toasts are compared with a one-element list in every round, so whatever the round
        // before left in the journal has to be dropped first.
        uitest::opened().clear();
        UiManager::Instance().openShop(1, nullptr, UIBase::getSendFn());
        answer("getShopList", 200, shopReply(goods(1)));
        if (which == 0) answer("getShopList", 200, shopReply(goods(1), 201));
        else if (which == 1) answer("getShopList", 200, "<html>not json</html>");
        else failTransport("getShopList");
        EXPECT_EQ(toasts(), std::vector<std::string>{std::string(hallhttp::FETCH_FAILED)});
        EXPECT_EQ(onScene<ShopLayer>(), nullptr);
        EXPECT_FALSE(spinnerShown());
    }
}

// With five tiles to a row, twelve goods need rows of 5, 5 and 2, so the inner height is three
// cells although the last row is not full.
TEST_F(Shop, TwelveGoodsFillThreeRowsOfFiveAndAnEmptyTabNone) {
    ShopLayer* shop = openWithData(1, goods(12), eng::Value::array());
    EXPECT_EQ(grid(shop)->getInnerContainerSize().height, 3 * shop::CELL_HEIGHT);
    EXPECT_EQ(grid(shop)->getInnerContainerSize().width, 5 * shop::CELL_WIDTH);
    auto t = tiles(shop);
    ASSERT_EQ(t.size(), 12u);
    // Tiles 9 to 12 share the eighth picture because the index is capped at 8. The picture name is
    // made of the tab and the index, so without the cap tile 9 would ask for sprite_goods_1_9.png.
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(dynamic_cast<eng::ImageView*>(t[i]->getResourceNode()->findByPath("img_item_icon"))->getImage().path,
                  "hall/image/shop/sprite_goods_1_8.png");
    // Tile 11 is the first of the third row, on the left of the bottom line.
    EXPECT_EQ(t[10]->getPosition(), (eng::Vec2{90, 112.5f}));

    // Switching has to remove the twelve tiles already built, or the goods of tab 1 would stay on
    // show under the empty tab.
    tap(shop->getResourceNode()->findByPath("cb_2"));
    EXPECT_EQ(shop->currentTab(), 2);
    EXPECT_TRUE(tiles(shop).empty());
    // The filler asks for no height at all; the scroll view keeps its content at its own size.
    EXPECT_EQ(grid(shop)->getInnerContainerSize().height, grid(shop)->getContentSize().height);
}

// The push reaches both the window's labels and the stored player. Only the balances it lists
// change: type 1001 sets the gold to 500 and type 1004 the prize cards to 7. The room cards are
// not listed and keep their 18, and the unknown type 9999 must do no harm.
TEST_F(Shop, ABalancePushUpdatesTheLabelsAndThePlayer) {
    ShopLayer* shop = openWithData(1, goods(1), goods(1));
    EXPECT_EQ(textOf(shop->getResourceNode(), "node_jd_info/txt_value"), "52000");
    EXPECT_EQ(textOf(shop->getResourceNode(), "node_zs_info/txt_value"), "18");
    Utils::utils::sendCustomEvt(
        CMD::GATE_SERVER::RES_NOTIFY_SELF_DATA_CHANGE,
        uitest::body("ResNotifySelfDataChange", {{"accountInfo",
                                                  {{"counts", eng::Value::array({{{"type", 1001}, {"count", 500}},
                                                                                 {{"type", 1004}, {"count", 7}},
                                                                                 {{"type", 9999}, {"count", 1}}})}}}}));
    EXPECT_EQ(textOf(shop->getResourceNode(), "node_jd_info/txt_value"), "500");
    auto me = DataManager::Instance().getMySelf();
    EXPECT_EQ(values::asInteger(me->getGold()), 500);
    EXPECT_EQ(values::asInteger(me->getPrizeCard()), 7);
    EXPECT_EQ(values::asInteger(me->getRoomCard()), 18);
}

// The receipt event turns into a single POST whose body is the plain form text, with the plus and
// slash of the receipt left as they are. The spinner is raised by hand here, standing for the wait
// during a purchase.
TEST_F(Shop, AnAppleReceiptIsPostedOnceInTheReceiptForm) {
    openWithData(1, goods(1), goods(1));
    UiManager::Instance().showWaitNode(true);
    Utils::utils::sendCustomEvt(CMD::SYSTEM::APPLE_BUY_DATA, eng::Value{{"orderId", "o-7"}, {"receipt", "MII+a/b=="}});
    auto posts = asked("appleBuy", RECHARGE);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]->method, eng::HttpMethod::Post);
    EXPECT_EQ(posts[0]->body, "orderId=o-7&verifyData=MII+a/b==&isOnline=false");
    // The body is deliberately no JSON: the wait has to end on the answer itself, whatever it
    // says.
    answer("appleBuy", 200, "whatever", RECHARGE);
    EXPECT_FALSE(spinnerShown());

    // The spinner goes up once more because the reply above took it down. The final check comes
    // after both events, so it shows that the wait is over but not which of the two ended it.
    UiManager::Instance().showWaitNode(true);
    Utils::utils::sendCustomEvt(CMD::SYSTEM::APPLE_BUY_FAILED);
    Utils::utils::sendCustomEvt(CMD::SYSTEM::WCHAT_OTHER_SUCCESS);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"苹果内购失败", "请在微信打开链接进行支付。"}));
    EXPECT_FALSE(spinnerShown());
}

// Opened without httpData, the layer asks for both lists on its own and fills the grid once they
// are in. Unlike the route through openShop, the window is already on the scene while the requests
// run.
TEST_F(Shop, WithoutDataItFetchesItselfAndCloseSlidesOut) {
    auto* shop = open<ShopLayer>("hall.layer.ShopLayer", {{"type", 1}});
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(asked("getShopList").size(), 2u);
    answer("getShopList", 200, shopReply(goods(4)));
    answer("getShopList", 200, shopReply(goods(4)));
    step(0.4);
    EXPECT_EQ(tiles(shop).size(), 4u);
    tap(shop->getResourceNode()->findByPath("btn_close"));
    // Closing takes time: after 0.2 seconds the layer is still on the scene, sliding, and by 0.4
    // seconds it is gone. Code that follows a close must not expect the layer to vanish at once.
    step(0.2);
    EXPECT_NE(onScene<ShopLayer>(), nullptr);
    step(0.2);
    EXPECT_EQ(onScene<ShopLayer>(), nullptr);
}

// The pay-way window -------------------------------------------------------------------------

TEST(PayGoodsRules, EachShownTypeTakesTheFlagOfItsOwnNumber) {
    // The first string lists the types to show, the second holds one flag per type number. Type 4
    // therefore takes the fourth flag, "1". Pairing the two by position would give it the third
    // flag, "0", and close an open pay way.
    auto t = paygoods::tiles("1_2_4_5", "1_0_0_1_1");
    ASSERT_EQ(t.size(), 4u);
    const std::pair<const char*, const char*> want[] = {{"1", "1"}, {"2", "0"}, {"4", "1"}, {"5", "1"}};
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].payWayIdx, want[i].first);
        EXPECT_EQ(t[i].payWayAvailable, want[i].second);
    }
    // Type 7 lies beyond the two flags supplied, and a type without a flag counts as closed.
    EXPECT_EQ(paygoods::tiles("1_7", "1_1")[1].payWayAvailable, "0");
    // The tiles share a width of 800: four get 200 each and three get 266.67. Five would get 160,
    // which is below the smallest width, so they stay at 180 and the row grows longer than 800.
    EXPECT_FLOAT_EQ(paygoods::cellWidth(4), 200);
    EXPECT_NEAR(paygoods::cellWidth(3), 266.67, 0.01);
    EXPECT_FLOAT_EQ(paygoods::cellWidth(5), 180);
}

// The handling value is accepted as text or as a number, since replies may carry either. These are
// plain functions, so the addresses and texts are checked here without opening a window.
TEST(PayGoodsRules, LinksPagesAndTheShareText) {
    EXPECT_EQ(paygoods::actionOf("3"), paygoods::PayAction::WechatApp);
    EXPECT_EQ(paygoods::actionOf(8), paygoods::PayAction::ShareLink);
    EXPECT_EQ(paygoods::actionOf("5"), paygoods::PayAction::Browser);
    EXPECT_EQ(paygoods::payPage("http://p/x", "10001", "12", "5", "4"),
              "http://p/x?uid=10001&goodsid=12&goodscount=1&payManageId=5&payType=4");
    // The name is cut to its first four characters, counted as characters and not as UTF-8 bytes,
    // so no Chinese character is split. A shorter name such as "ab" stays whole. The description
    // uses the same shortened name.
    EXPECT_EQ(paygoods::shareTitle("本地玩家名字", "10001"), "本地玩家(10001) 充值链接");
    EXPECT_EQ(paygoods::shareTitle("ab", "1"), "ab(1) 充值链接");
    EXPECT_EQ(paygoods::shareDescription("本地玩家名字", "10001"),
              "该链接为充值链接，金额将充值到 本地玩家(10001) 上，充值前请核对对应账号是否正确");
    // A successful order gives six strings in a fixed order: appid, nonce_str, sign, time_stamp,
    // prepay_id, mch_id. The time stamp may come as a number and is turned into text. The order
    // matters, because an array carries no names to tell the values apart.
    auto ok = paygoods::wechatOrderStep(R"({"result_code":"SUCCESS","appid":"a","nonce_str":"n","sign":"s",
        "time_stamp":1767225600,"prepay_id":"p","mch_id":"m"})");
    ASSERT_TRUE(ok.pay);
    EXPECT_EQ(*ok.pay, (std::array<std::string, 6>{"a", "n", "s", "1767225600", "p", "m"}));
    // A result_code other than SUCCESS is shown within the toast, while a body that cannot be
    // parsed gets a general text because there is no code to show.
    EXPECT_EQ(paygoods::wechatOrderStep(R"({"result_code":"FAIL"})").toast, "支付错误 FAIL");
    EXPECT_EQ(paygoods::wechatOrderStep("oops").toast, "请求支付数据失败");
}

class PayGoods : public shoptest::Fixture {
protected:
    // Shows pay ways 1, 2, 4 and 5, with 2 closed by the default flags and therefore without an
    // address. The manage id decides how each is handled: "3" pays in the WeChat app, "5" opens
    // the browser and "8" shares a link. One pay type is a number, so both forms are exercised.
    PayGoodsLayer* openPayWays(const char* flags = "1_0_0_1_1") {
        eng::Value info = {{"existPayWay", "1_2_4_5"},
                           {"availablePayWay", flags},
                           {"paywayUrl", {{"1", "http://p/wx"}, {"4", "http://p/page"}, {"5", "http://p/link"}}},
                           {"paywayPayManageId", {{"1", "3"}, {"4", "5"}, {"5", "8"}}},
                           {"paywayPayType", {{"1", "1"}, {"4", "4"}, {"5", 5}}},
                           {"uid", 10001},
                           {"goodsid", 12}};
        auto* layer = open<PayGoodsLayer>("hall.layer.PayGoodsLayer", info);
        step(0.5);
        return layer;
    }
    // The tile's name is its position in the row, counted from 1, and not its pay-way number: tile
    // 3 holds pay way 4 and tile 4 holds pay way 5.
    PayWayItem* tile(PayGoodsLayer* layer, int position) {
        return dynamic_cast<PayWayItem*>(
            layer->getResourceNode()->findByPath("sv_pay_way/" + std::to_string(position)));
    }
};

TEST_F(PayGoods, ClosedPayWaysAreMaskedAndCannotBeTicked) {
    auto* layer = openPayWays();
    ASSERT_NE(layer, nullptr);
    // Indexed by position, not by pay way: the flags of types 1, 2, 4 and 5 in "1_0_0_1_1" are 1,
    // 0, 1 and 1.
    const bool open[] = {true, false, true, true};
    for (int i = 1; i <= 4; ++i) {
        PayWayItem* t = tile(layer, i);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(visible(t->getResourceNode(), "img_mask"), !open[i - 1]) << i;
        EXPECT_EQ(t->checkBox()->isEnabled(), open[i - 1]) << i;
        EXPECT_FALSE(t->checkBox()->isSelected());
    }
    EXPECT_EQ(tile(layer, 3)->getPositionX(), 500);  // cells 200 wide
    // A tap on a disabled box must neither send an order nor count as a choice. That is why the OK
    // button then reports -1, its value for nothing chosen.
    tap(tile(layer, 2)->checkBox());
    EXPECT_TRUE(http->requests().empty());
    tap(layer->getResourceNode()->findByPath("btn_ok"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"-1"});
}

// The second tap on a tile finds its box already ticked, yet it has to start a new order, so a
// player whose payment failed can try the same pay way again.
TEST_F(PayGoods, EachTapStartsItsPayWayAgain) {
    auto bridge = useIPhoneShell();
    auto* layer = openPayWays();
    tap(tile(layer, 1)->checkBox());
    tap(tile(layer, 1)->checkBox());
    auto orders = asked("wchatPay", RECHARGE);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0]->url, std::string(RECHARGE) + "wchatPay?uid=10001&goodsid=12&goodscount=1");
    // The two open orders are answered in turn. The failed one only toasts, and the successful one
    // only calls the native side, so one toast and one bridge call show that the outcomes do not
    // mix.
    answer("wchatPay", 200, R"({"result_code":"FAIL"})", RECHARGE);
    answer(
        "wchatPay", 200,
        R"({"result_code":"SUCCESS","appid":"a","nonce_str":"n","sign":"s","time_stamp":"t","prepay_id":"p","mch_id":"m"})",
        RECHARGE);
    EXPECT_EQ(toasts(), std::vector<std::string>{"支付错误 FAIL"});
    EXPECT_EQ(bridge->methods(), std::vector<std::string>{"wchatPay"});

    tap(tile(layer, 3)->checkBox());  // pay page, handling "5"
    // The count of one also shows that the two WeChat orders before it opened no page. The address
    // joins pay way 4's own URL, manage id 5 and pay type 4.
    ASSERT_EQ(eng::SystemShell::instance().openedUrls().size(), 1u);
    EXPECT_EQ(eng::SystemShell::instance().openedUrls()[0],
              "http://p/page?uid=10001&goodsid=12&goodscount=1&payManageId=5&payType=4");
    tap(tile(layer, 4)->checkBox());  // pay link, handling "8"
    // The link is passed to the native share call, so no further page opens in the browser. The
    // method name must match the native side letter for letter.
    EXPECT_EQ(bridge->methods(), (std::vector<std::string>{"wchatPay", "shearLink"}));
    tap(layer->getResourceNode()->findByPath("btn_ok"));
    // The toast gives the position of the chosen tile. Tile 4 stands for pay way 5, so the 4
    // cannot be the pay-way number.
    EXPECT_EQ(toasts().back(), "4");
    EXPECT_NE(onScene<PayGoodsLayer>(), nullptr);  // it stays for further tries
}

// The pay-type list ---------------------------------------------------------------------------

TEST(PayListRules, RowsFromTheServicesRecord) {
    // The msg field is itself JSON held in a string, so the reply is parsed twice. Each type in
    // "1,2,4" becomes a row of its own that also carries the shared URL and manage id.
    auto types = paylist::payTypes(
        R"({"code":200,"msg":"{\"payType\":\"1,2,4\",\"payUrl\":\"http://p/t\",\"payManageId\":\"7\"}"})");
    ASSERT_TRUE(types.rows);
    ASSERT_EQ(types.rows->size(), 3u);
    EXPECT_EQ((*types.rows)[2]["payType"], "4");
    // The index is the row's place in the list and not its pay type: the third row has index 3 and
    // payType 4.
    EXPECT_EQ((*types.rows)[2]["index"], 3);
    EXPECT_EQ(*paylist::payPage((*types.rows)[2], "10001", "12"),
              "http://p/t?uid=10001&goodsid=12&goodscount=1&payType=4&payManageId=7");
    // A row without a payUrl gives no page at all, so callers must test the optional before they
    // open anything.
    EXPECT_EQ(paylist::payPage({{"payType", "0"}}, "1", "2"), std::nullopt);
    EXPECT_EQ(paylist::payTypes(R"({"code":500,"msg":"维护中"})").toast, "维护中");
    EXPECT_EQ(paylist::payTypes("oops").toast, "请求获取支付链接失败！");
}

TEST_F(PayGoods, ThePayTypeListTicksTheChosenRowAndOpensItsPage) {
    auto* layer = open<PayListLayer>("hall/layer/PayListLayer", {{"goodsid", 12}});
    step(0.5);
    ASSERT_EQ(asked("thirdPartyPay", RECHARGE).size(), 1u);
    answer("thirdPartyPay", 200,
           R"({"code":200,"msg":"{\"payType\":\"1,2,4\",\"payUrl\":\"http://p/t\",\"payManageId\":\"7\"}"})", RECHARGE);
    // Looks the row up by name on each call, so it can be used only once the reply has built the
    // rows.
    auto row = [&](int i) {
        return dynamic_cast<PayListItemNode*>(layer->getResourceNode()->findByPath("item_" + std::to_string(i)));
    };
    ASSERT_NE(row(3), nullptr);
    EXPECT_EQ(textOf(row(1)->getResourceNode(), "txt_name"), "微信支付");
    EXPECT_EQ(textOf(row(2)->getResourceNode(), "txt_name"), "支付宝支付");
    EXPECT_EQ(textOf(row(3)->getResourceNode(), "txt_detail"), "推荐QQ用户");
    // The first row starts out ticked, which means the confirm button has a choice ready without
    // any tap. From then on exactly one row is ticked at a time.
    EXPECT_TRUE(row(1)->isSelected());
    tap(row(3)->getResourceNode()->findByPath("checkbox_bingo"));
    EXPECT_FALSE(row(1)->isSelected());
    EXPECT_FALSE(row(2)->isSelected());
    EXPECT_TRUE(row(3)->isSelected());
    tap(row(3)->getResourceNode()->findByPath("checkbox_bingo"));  // unticked by the tap, ticked again
    EXPECT_TRUE(row(3)->isSelected());
    // Confirming opens the page of the ticked row, hence payType=4 from row 3, and closes the
    // window. The pay-way window differs here, as it stays open.
    tap(layer->getResourceNode()->findByPath("btn_sure"));
    ASSERT_EQ(eng::SystemShell::instance().openedUrls().size(), 1u);
    EXPECT_EQ(eng::SystemShell::instance().openedUrls()[0],
              "http://p/t?uid=10001&goodsid=12&goodscount=1&payType=4&payManageId=7");
    EXPECT_EQ(onScene<PayListLayer>(), nullptr);
}

// A refused request shows the service's own message and builds no rows. Confirming then finds
// nothing ticked, asks the player to choose and opens no page.
TEST_F(PayGoods, AFailedPayTypeListLeavesNothingToChoose) {
    auto* layer = open<PayListLayer>("hall/layer/PayListLayer", {{"goodsid", 12}});
    step(0.5);
    answer("thirdPartyPay", 200, R"({"code":500,"msg":"维护中"})", RECHARGE);
    tap(layer->getResourceNode()->findByPath("btn_sure"));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"维护中", "请选择支付方式"}));
    EXPECT_TRUE(eng::SystemShell::instance().openedUrls().empty());
}

// The first-purchase offer ----------------------------------------------------------------------

TEST_F(PayGoods, TheFirstPurchaseOfferAsksForTheStatusOnlyAfterAPayment) {
    // The offer is opened without data, so the goods id 888 in the order comes from the layer
    // itself and the uid from the player.
    auto* layer = open<FirstShoppingLayer>("hall.layer.FirstShoppingLayer");
    step(0.5);
    tap(layer->getResourceNode()->findByPath("btn_rechange"));
    ASSERT_EQ(asked("wchatPay", RECHARGE).size(), 1u);
    EXPECT_EQ(asked("wchatPay", RECHARGE)[0]->url,
              std::string(RECHARGE) + "wchatPay?uid=10001&goodsid=888&goodscount=1");
    // A non-zero errCode means that no payment was made, so the status must not be asked for. Only
    // errCode 0 sends the check, and it sends it once.
    Utils::utils::sendCustomEvt(CMD::SYSTEM::WECHAT_PAY, eng::Value{{"errCode", -2}});
    EXPECT_EQ(count("CHECK_FIRST_SHOPPING"), 0);
    Utils::utils::sendCustomEvt(CMD::SYSTEM::WECHAT_PAY, eng::Value{{"errCode", 0}});
    EXPECT_EQ(count("CHECK_FIRST_SHOPPING"), 1);
    // The window is closed by this event. The short step gives the removal time to happen before
    // the scene is searched.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::CLOSE_FIRST_SHOPPING);
    step(0.1);
    EXPECT_EQ(onScene<FirstShoppingLayer>(), nullptr);
}

}  // namespace

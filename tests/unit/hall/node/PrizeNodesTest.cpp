// Rows of the prize draw and the wheel: won and claimed purchases, the result of each code, the
// claim, and the wheel's history rows.
#include "client/hall/layer/BuyDetailLayer.h"
#include "client/hall/layer/GetPrizeLayer.h"
#include "client/hall/node/BuyDetailItemLayer.h"
#include "client/hall/node/BuyItemNode.h"
#include "client/hall/node/PrizeHistoryItemNode.h"
#include "tests/unit/hall/ShopFixture.h"

namespace {

// A purchase is won when winner equals the player's id, here 10001, and winnerCode is a number
// other than 0. Numeric strings count as numbers, while a status text such as "待开奖" or a missing
// winner means not won.
TEST(PurchaseRules, WonAndClaimedDecideWhatARowShows) {
    const struct {
        eng::Value purchase;
        bool won, claimed;
    } cases[] = {
        {{{"winner", 10001}, {"winnerCode", 25}, {"isExchange", 0}}, true, false},
        {{{"winner", "10001"}, {"winnerCode", "25"}, {"isExchange", 1}}, true, true},
        {{{"winner", 0}, {"winnerCode", 25}, {"isExchange", 0}}, false, false},
        {{{"winnerCode", 25}}, false, false},
        {{{"winner", 10002}, {"winnerCode", 25}}, false, false},
        {{{"winner", 10001}, {"winnerCode", "待开奖"}}, false, false},
        {{{"winner", 10001}, {"winnerCode", "已流局"}, {"isExchange", 1}}, false, true},
        {{{"winner", 10001}, {"winnerCode", 0}}, false, false},
    };
    for (const auto& c : cases) {
        // Claimed follows isExchange alone, so a drawn-off purchase with isExchange 1 is claimed
        // without being won. A missing field counts as unclaimed.
        auto s = buyitem::rowState(c.purchase, 10001);
        EXPECT_EQ(s.won, c.won) << c.purchase.dump();
        EXPECT_EQ(s.claimed, c.claimed) << c.purchase.dump();
    }
    using V = buyitem::RowView;
    // node_n, node_h, btn_getPrize, img_no_prize, img_geted_prize, img_n, img_h
    EXPECT_EQ(buyitem::rowView({true, false}), (V{true, false, true, false, false, true, false}));
    // Claimed picks the _h pair over the _n pair. Won decides between the prize widgets and
    // img_no_prize, and a prize that is won and claimed shows img_geted_prize in place of the
    // button.
    EXPECT_EQ(buyitem::rowView({true, true}), (V{false, true, false, false, true, false, true}));
    EXPECT_EQ(buyitem::rowView({false, false}), (V{true, false, false, true, false, true, false}));
    EXPECT_EQ(buyitem::rowView({false, true}), (V{false, true, false, true, false, false, true}));
}

TEST(PurchaseRules, TheResultOfEachCodeBought) {
    // The first argument is the drawn code and the second the code bought. The result is 0 for a
    // miss, 1 for a hit, 2 while the draw is pending and 3 when it was called off.
    EXPECT_EQ(buydetailitem::codeResult(26, 25), 0);
    EXPECT_EQ(buydetailitem::codeResult(26, 26), 1);
    // The codes are compared by numeric value, so the string "26" matches 26.0.
    EXPECT_EQ(buydetailitem::codeResult("26", 26.0), 1);
    EXPECT_EQ(buydetailitem::codeResult("待开奖", 25), 2);
    EXPECT_EQ(buydetailitem::codeResult("已流局", 26), 3);
    // Without a drawn code the result is a miss, not a pending draw.
    EXPECT_EQ(buydetailitem::codeResult(nullptr, 26), 0);
    EXPECT_EQ(buydetailitem::resultFrame(2), "hall/image/getPrize/img/img_buy_state_2.png");
}

TEST(WheelRows, TheTimeOfAWinIsLocalToTheSecond) {
    std::time_t t = 1767225600;
    std::tm local{};
    // The expected text is made with the machine's own time zone, so the test holds wherever it
    // runs.
    localtime_r(&t, &local);
    char want[32];
    std::strftime(want, sizeof want, "%Y-%m-%d %H:%M:%S", &local);
    // The input is in milliseconds: 1767225600999 divided by 1000 is 1767225600.999, which is cut
    // to the second used above and not rounded up.
    EXPECT_EQ(prizehistory::timeText(1767225600999.0), want);  // the fraction is dropped
    EXPECT_EQ(prizehistory::timeText(nullptr), "");
}

class Purchase : public shoptest::Fixture {
protected:
    BuyItemNode* row(const eng::Value& purchase) {
        // The row is created through the module registry by its dotted name, so the registration
        // is tested along with the node. It joins the scene only if the cast succeeds, otherwise
        // the caller gets null.
        auto made = eng::ModuleRegistry::instance().create("hall.node.BuyItemNode", std::any(), std::string(),
                                                           purchase);
        auto* r = dynamic_cast<BuyItemNode*>(made.view.get());
        if (r) {
            scene->addChild(made.view);
            r->setPosition(568, 320);
        }
        return r;
    }
};

TEST_F(Purchase, AWonPrizeIsClaimedAndTheDrawRefilled) {
    auto* r = row({{"id", 98}, {"num", 2}, {"winner", 10001}, {"winnerCode", 25}, {"isExchange", 0}});
    eng::Node* root = r->getResourceNode();
    EXPECT_EQ(textOf(root, "txt_idx/txt_value"), "98期");
    EXPECT_EQ(textOf(root, "txt_bingoNum/txt_value"), "25");
    EXPECT_TRUE(visible(root, "btn_getPrize"));
    EXPECT_FALSE(visible(root, "img_no_prize"));
    tap(root->findByPath("btn_getPrize"));
    // The request must exist before the next line reads its first entry.
    ASSERT_EQ(asked("exchangeReward").size(), 1u);
    // The purchase's id 98 goes out as stageId, together with the player's id and token.
    EXPECT_EQ(asked("exchangeReward")[0]->url,
              std::string(shoptest::API) + "exchangeReward?playerId=10001&token=tok-1&stageId=98");
    answer("exchangeReward", 200, R"({"status":200})");
    EXPECT_EQ(toasts(), std::vector<std::string>{"兑换成功,请耐心等待发货。"});
    // A successful claim asks for one refill of the draw. The row does not hide its own button,
    // which is why it can be tapped again below.
    EXPECT_EQ(count(getprize::UPDATE_ALL), 1);

    // A refusal shows the server's msg, and a failed transport shows no toast. Neither may raise
    // the refill count above 1.
    tap(root->findByPath("btn_getPrize"));
    answer("exchangeReward", 200, R"({"status":500,"msg":"已领取"})");
    tap(root->findByPath("btn_getPrize"));
    failTransport("exchangeReward");  // nothing but the spinner going
    EXPECT_EQ(toasts(), (std::vector<std::string>{"兑换成功,请耐心等待发货。", "已领取"}));
    EXPECT_EQ(count(getprize::UPDATE_ALL), 1);
    EXPECT_FALSE(spinnerShown());

    // The purchase record is handed on to the window with the codes, which is checked by its id.
    tap(root->findByPath("btn_enter"));
    auto* codes = onScene<BuyDetailLayer>();
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->_info["id"], 98);
}

TEST_F(Purchase, AClaimedPrizeAndANoWinRow) {
    // A won and claimed row: the button gives way to the claimed picture, and the _h variants are
    // shown.
    eng::Node* claimed = row({{"id", 96}, {"winner", 10001}, {"winnerCode", 31}, {"isExchange", 1}})->getResourceNode();
    EXPECT_FALSE(visible(claimed, "btn_getPrize"));
    EXPECT_TRUE(visible(claimed, "img_geted_prize"));
    EXPECT_TRUE(visible(claimed, "node_h"));
    EXPECT_TRUE(visible(claimed, "btn_enter/img_h"));
    // Winner 0 with a real code is a finished draw that this player lost, so there is nothing to
    // claim.
    eng::Node* lost = row({{"id", 95}, {"winner", 0}, {"winnerCode", 7}})->getResourceNode();
    EXPECT_TRUE(visible(lost, "img_no_prize"));
    EXPECT_FALSE(visible(lost, "btn_getPrize"));
}

}  // namespace

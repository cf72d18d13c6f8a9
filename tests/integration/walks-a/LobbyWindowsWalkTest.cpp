// The money, profile and support windows walked from the lobby against the stand-in program:
// the lobby's button (and its pre-fetch) opens the window with the stand-in's data, windows
// opened from another window are walked from there, and each closes back onto the lobby.
// The profile also binds a phone through the phone window and comes back showing the number.
// Screenshots go to <build>/gallery as "<module>@from-lobby.png" and the like.
#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/PhoneLayer.h"
#include "client/hall/HallScene.h"
#include "client/hall/layer/UserInfoLayer.h"
#include "client/rcs/Utils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/ui/ListView.h"
#include "tests/integration/LobbyDriver.h"

namespace {

class LobbyWalk : public lobbydriver::Fixture {
protected:
    // The window of that layout name open on the running scene, or nullptr.
    static eng::Node* window(const std::string& name) {
        auto* running = eng::Director::instance().getRunningScene();
        if (!running) return nullptr;
        for (const auto& c : running->getChildren())
            if (c->getName() == name || c->getChildByName(name)) return c.get();
        return nullptr;
    }
    // The lobby is the scene again and shows its user bar: no window of those names is left.
    void expectBackOnLobby(std::initializer_list<const char*> names) {
        EXPECT_EQ(walk("advance 0.5\nexpect-text txt_userName 本地玩家\n"), "");
        EXPECT_NE(view<HallScene>(), nullptr);
        for (const char* name : names) EXPECT_EQ(window(name), nullptr) << name << " still open";
    }
    void closeOntoLobby(const std::string& name) {
        EXPECT_EQ(walk("tap " + name + "/btn_close\n"), "");
        expectBackOnLobby({name.c_str()});
    }
};

// One window the lobby opens by a button: the taps that reach it, a step that holds once the
// stand-in's data is shown, and its layout name (its close button is "<name>/btn_close").
struct Entry {
    const char* opens;  // taps, one per line
    const char* shows;  // a wait or expect-text step on the window's data
    const char* name;
    const char* shot;
};

TEST_F(LobbyWalk, EachWindowOpenedByALobbyButtonShowsItsDataAndClosesBackOntoTheLobby) {
    const Entry entries[] = {
        {"tap btn_recharge2", "expect-text ShopLayer/shop_list/txt_count 60", "ShopLayer",
         "hall.layer.ShopLayer@from-lobby-tab1.png"},
        {"tap btn_recharge1", "expect-text ShopLayer/shop_list/txt_count 10000", "ShopLayer",
         "hall.layer.ShopLayer@from-lobby-tab2.png"},
        {"tap node_bottom/btn_shop", "expect-text ShopLayer/shop_list/txt_count 10000", "ShopLayer", nullptr},
        {"tap btn_oneGetPrize", "wait GetPrizeLayer/node_1/btn_detail 5", "GetPrizeLayer",
         "hall.layer.GetPrizeLayer@from-lobby.png"},
        {"tap btn_bingo", "expect-text PrizeLayer/list_history/txt_prize 金豆X1000", "PrizeLayer",
         "hall.layer.PrizeLayer@from-lobby.png"},
        {"tap btn_head", "expect-text UserInfoLayer/txt_id ID：10001", "UserInfoLayer",
         "hall.layer.UserInfoLayer@from-lobby.png"},
        {"tap btn_activity", "wait ScrollImageLayer/page_2/check_type_3 5", "ScrollImageLayer",
         "hall.layer.ScrollImageLayer@from-lobby.png"},
        {"tap btn_tuiguang", "expect-text TuiguangLayer/txt_kf 800012345", "TuiguangLayer",
         "hall.layer.TuiguangLayer@from-lobby.png"},
        {"tap node_bottom/btn_share", "expect-text ShareLayer/txt_info 可领取奖励次数 2/5", "ShareLayer",
         "hall.layer.ShareLayer@from-lobby.png"},
        {"tap btn_more\ntap node_more/btn_blacklist",
         "wait ReportLayer/listview_player/txt_id 5\n"
         "expect-text ReportLayer/listview_player/txt_id ID:10004",
         "ReportLayer", "hall.layer.ReportLayer@from-lobby.png"},
        {"tap btn_more\ntap node_more/btn_feedback", "expect-text FeedbackLayer/text_wx_account hall_service",
         "FeedbackLayer", "hall.layer.FeedbackLayer@from-lobby.png"},
        {"wait btn_rank 5\nadvance 1.5\ntap btn_rank", "expect-text NewRankLayer/list_rank/txt_score 234.6万",
         "NewRankLayer", "hall.layer.NewRankLayer@from-lobby.png"},
    };
    enterLobby();
    ASSERT_EQ(walk("advance 1\n"), "");
    for (const auto& e : entries) {
        SCOPED_TRACE(e.opens);
        std::string script = std::string(e.opens) + "\nwait " + e.name + " 10\nadvance 1\n" + e.shows + "\n";
        if (e.shot) script += std::string("shot ") + e.shot + "\n";
        EXPECT_EQ(walk(script + "tap " + e.name + "/btn_close\n"), "");
        expectBackOnLobby({e.name});
        if (window(e.name)) window(e.name)->removeFromParent();
    }
}

}  // namespace

TEST_F(LobbyWalk, TheShopsGoodsTileOpensThePayWindowAndTheFirstPurchaseOfferOpensFromItsButton) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\n"
                   "tap btn_recharge1\n"
                   "wait ShopLayer/shop_list/btn_buy 10\n"
                   "tap ShopLayer/shop_list/btn_buy\n"
                   "wait PayGoodsLayer/sv_pay_way/3/cb_item 10\n"
                   "advance 0.5\n"
                   "shot hall.layer.PayGoodsLayer@from-lobby.png\n"
                   "tap PayGoodsLayer/btn_close\n"
                   "advance 0.5\n"
                   "wait ShopLayer/shop_list/btn_buy\n"),
              "");
    EXPECT_EQ(window("PayGoodsLayer"), nullptr);
    closeOntoLobby("ShopLayer");

    // The offer's button shows once the status check (what a paid first purchase sends) says so.
    auto* offer = view<HallScene>()->getResourceNode()->findByPath("btn_first_shopping");
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->isVisible());
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::CHECK_FIRST_SHOPPING);
    ASSERT_TRUE(pump([&] { return offer->isVisible(); }));
    EXPECT_EQ(window("FirstShoppingLayer"), nullptr);  // not the run's first lobby: no opening by itself
    EXPECT_EQ(walk("tap btn_first_shopping\n"
                   "wait FirstShoppingLayer/btn_rechange 5\n"
                   "advance 0.5\n"
                   "shot hall.layer.FirstShoppingLayer@from-lobby.png\n"
                   "tap FirstShoppingLayer/btn_close\n"),
              "");
    expectBackOnLobby({"FirstShoppingLayer"});
}

TEST_F(LobbyWalk, ThePrizeDrawsStageDetailAddressFormAndCodesFromTheLobby) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\n"
                   "tap btn_oneGetPrize\n"
                   "wait GetPrizeLayer/node_1/btn_detail 10\n"
                   "advance 0.4\n"
                   "tap node_1/btn_detail\n"
                   "wait PrizeDetailLayer/btn_buy 10\n"
                   "advance 1\n"
                   "expect-text PrizeDetailLayer/txt_left 剩余25件\n"
                   "shot hall.layer.PrizeDetailLayer@from-lobby.png\n"
                   "tap PrizeDetailLayer/btn_close\n"
                   "advance 0.5\n"
                   "tap check_type_2\n"
                   "tap node_2/btn_detail\n"
                   "wait PrizeDetailLayer/node_2/txt_nick 10\n"
                   "advance 0.5\n"
                   "expect-text PrizeDetailLayer/node_2/txt_buyNum 购买:2份\n"
                   "shot hall.layer.PrizeDetailLayer@past-from-lobby.png\n"
                   "tap PrizeDetailLayer/btn_close\n"
                   "advance 0.5\n"
                   "tap check_type_3\n"
                   "tap btn_shxx\n"
                   "wait AddressLayer/btn_yes 10\n"
                   "advance 0.5\n"
                   "expect-text AddressLayer/txt_phone 13900000000\n"
                   "shot hall.layer.AddressLayer@from-lobby.png\n"
                   "tap AddressLayer/btn_no\n"
                   "advance 0.5\n"
                   "tap node_3/btn_enter\n"
                   "wait BuyDetailLayer/list 10\n"
                   "advance 0.5\n"
                   "shot hall.layer.BuyDetailLayer@from-lobby.png\n"
                   "tap BuyDetailLayer/btn_close\n"
                   "advance 0.5\n"),
              "");
    for (const char* name : {"PrizeDetailLayer", "AddressLayer", "BuyDetailLayer"})
        EXPECT_EQ(window(name), nullptr) << name;
    EXPECT_NE(window("GetPrizeLayer"), nullptr);
    closeOntoLobby("GetPrizeLayer");
}

TEST_F(LobbyWalk, ThePromotionsAgentFormAndTheRankingsExplanationFromTheLobby) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\n"
                   "tap btn_tuiguang\n"
                   "wait TuiguangLayer/btn_cwdl 10\n"
                   "advance 0.5\n"
                   "tap TuiguangLayer/btn_cwdl\n"
                   "wait BecomeDLLayer/btn_ok 10\n"
                   "advance 0.5\n"
                   "shot hall.layer.BecomeDLLayer@from-lobby.png\n"
                   "tap BecomeDLLayer/btn_close\n"
                   "advance 0.5\n"
                   "tap TuiguangLayer/btn_close\n"
                   "wait btn_rank 5\n"
                   "advance 1.5\n"
                   "tap btn_rank\n"
                   "wait NewRankLayer/btn_detail 10\n"
                   "advance 0.5\n"
                   "tap NewRankLayer/btn_detail\n"
                   "wait ShowDetailLayer/btn_close 10\n"
                   "advance 0.5\n"
                   "shot hall.layer.ShowDetailLayer@from-lobby.png\n"
                   "tap ShowDetailLayer/btn_close\n"
                   "advance 0.5\n"
                   "tap NewRankLayer/btn_close\n"),
              "");
    expectBackOnLobby({"TuiguangLayer", "BecomeDLLayer", "NewRankLayer", "ShowDetailLayer"});

    // Nothing in the client opens the cooperation window; over the lobby, as a caller opens it,
    // its button leads on to the promoter form.
    UiManager::Instance().openWindow("hall/layer/CooperateLayer");
    EXPECT_EQ(walk("wait CooperateLayer/btn_apply_extension 10\n"
                   "expect-text CooperateLayer/text_qq_account 800054321\n"
                   "advance 0.5\n"
                   "tap CooperateLayer/btn_apply_extension\n"
                   "wait ApplyExtensionLayer/btn_apply 10\n"
                   "advance 0.5\n"
                   "shot hall.layer.ApplyExtensionLayer@from-cooperation.png\n"
                   "tap ApplyExtensionLayer/btn_close\n"
                   "advance 0.5\n"
                   "tap CooperateLayer/btn_close\n"),
              "");
    expectBackOnLobby({"CooperateLayer", "ApplyExtensionLayer"});
}

// The profile from the head button binds a phone through the phone window: the SMS code the
// stand-in sent, both passwords, then the binding with the login's player id and gate ticket;
// the phone window's okFunc brings a fresh profile back, which shows the number now bound.
TEST_F(LobbyWalk, APhoneBoundFromTheProfileThroughThePhoneWindowLandsBackOnTheProfile) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\n"
                   "tap btn_head\n"
                   "wait UserInfoLayer/btn_bindingPone 10\n"
                   "advance 0.5\n"
                   "tap UserInfoLayer/btn_bindingPone\n"
                   "wait PhoneLayer/node_bind 5\n"
                   "advance 0.5\n"
                   "type PhoneLayer/node_bind/txt_phone 13812345678\n"
                   "tap PhoneLayer/btn_getcode\n"
                   "wait PhoneTipsNode 5\n"
                   "expect-text PhoneTipsNode/txt_msg 验证码获取成功\n"
                   "type PhoneLayer/node_bind/txt_pwd_1 pw1234\n"
                   "type PhoneLayer/node_bind/txt_pwd_2 pw1234\n"
                   "type PhoneLayer/node_bind/txt_code 739164\n"
                   "shot common.layer.PhoneLayer@bind-from-profile.png\n"
                   "tap PhoneLayer/btn_ok\n"
                   "wait UserInfoLayer/btn_change 10\n"
                   "expect-text UserInfoLayer/txt_phone_num 13812345678\n"
                   "advance 3\n"  // the toasts have gone
                   "shot hall.layer.UserInfoLayer@phone-bound.png\n"),
              "");
    EXPECT_EQ(window("PhoneLayer"), nullptr);
    int profiles = 0;
    for (const auto& c : eng::Director::instance().getRunningScene()->getChildren())
        profiles += dynamic_cast<UserInfoLayer*>(c.get()) != nullptr;
    EXPECT_EQ(profiles, 1);  // okFunc reopened it; closeFunc did not run as well
    const auto binds = asked("/mirelan/i/appinterface/bindPone");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0]["phoneNumber"], "13812345678");
    EXPECT_EQ(binds[0]["password"], "pw1234");
    EXPECT_EQ(binds[0]["checkingCode"], "739164");
    EXPECT_EQ(binds[0]["userId"], DataManager::Instance().getSocketInfos()["uname"].get<std::string>());
    // The change button of the reopened profile offers the bound number; closing the phone
    // window brings the profile back through closeFunc.
    EXPECT_EQ(walk("tap UserInfoLayer/btn_change\n"
                   "wait PhoneLayer/node_change 5\n"
                   "expect-text PhoneLayer/node_change/txt_phone 13812345678\n"
                   "advance 0.5\n"
                   "tap PhoneLayer/btn_close\n"
                   "wait UserInfoLayer/btn_change 10\n"
                   "advance 0.5\n"),
              "");
    EXPECT_EQ(window("PhoneLayer"), nullptr);
    closeOntoLobby("UserInfoLayer");
}

// A ranking row as a game pack's list shows it, over the lobby: its tap opens that player's
// read-only profile with the stand-in's record.
TEST_F(LobbyWalk, ARankingRowOpensThatPlayersProfile) {
    auto* lobby = enterLobby();
    ASSERT_NE(lobby, nullptr);
    auto list = eng::ListView::create();
    list->setContentSize({600, 300});
    list->setDirection(eng::ScrollView::Direction::VERTICAL);
    list->setPosition(268, 170);
    eng::Director::instance().getRunningScene()->addChild(list, 10);
    auto made = eng::ModuleRegistry::instance().create("hall/node/RankItemNode", std::any(static_cast<AppBase*>(&app)),
                                                       "",
                                                       {{"number", 2}, {"playerId", 10002}, {"nick", "第二位玩家"}});
    ASSERT_TRUE(made.ok());
    made.view->setPosition(300, 150);
    list->addChild(made.view);
    EXPECT_EQ(walk("advance 1\n"
                   "tap btn_player\n"
                   "wait UserInfoLayer 10\n"
                   "wait UserInfoLayer/txt_sign 5\n"
                   "expect-text UserInfoLayer/txt_id ID：10002\n"
                   "expect-text UserInfoLayer/txt_sign 今天也要赢\n"
                   "advance 0.5\n"
                   "shot hall.layer.UserInfoLayer@from-ranking-row.png\n"),
              "");
    list->removeFromParent();
    closeOntoLobby("UserInfoLayer");
}

// The ways-to-get-gold window sends its way's event; the lobby opens the window for it above.
TEST_F(LobbyWalk, TheWaysToGetGoldOpenTheActivityShareAndWheelWindowsThroughTheLobby) {
    struct Way {
        int row;            // from 0, in the window's order
        const char* shows;  // the window's data once it is open
        const char* name;
        const char* shot;
    };
    const Way ways[] = {
        {0, "wait ScrollImageLayer/page_1/check_type_5 5", "ScrollImageLayer",
         "hall.layer.ScrollImageLayer@follow-from-get-gold.png"},
        {1, "wait ScrollImageLayer/page_1/check_type_4 5", "ScrollImageLayer",
         "hall.layer.ScrollImageLayer@real-name-from-get-gold.png"},
        {2, "expect-text ShareLayer/txt_info 可领取奖励次数 2/5", "ShareLayer",
         "hall.layer.ShareLayer@from-get-gold.png"},
        {5, "expect-text PrizeLayer/list_history/txt_prize 金豆X1000", "PrizeLayer",
         "hall.layer.PrizeLayer@from-get-gold.png"},
    };
    enterLobby();
    ASSERT_EQ(walk("advance 1\ntap btn_getGold\nwait GetGoldLayer/list/btn_get 10\nadvance 0.5\n"), "");
    auto* list = dynamic_cast<eng::ListView*>(window("GetGoldLayer")->findByPath("GetGoldLayer/list"));
    ASSERT_NE(list, nullptr);
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        list->jumpToItem(w.row);
        ASSERT_EQ(walk("advance 0.2\n"), "");
        tapNode(list->getItem(w.row)->findDescendantByName("btn_get"));
        EXPECT_EQ(walk(std::string("wait ") + w.name + " 10\n" + w.shows + "\nadvance 0.5\nshot " + w.shot + "\ntap " +
                       w.name + "/btn_close\nadvance 0.5\n"),
                  "");
        EXPECT_EQ(window(w.name), nullptr) << w.name << " still open";
        EXPECT_NE(window("GetGoldLayer"), nullptr);
        if (w.row == 0) { EXPECT_EQ(eng::UserDefault::instance().getStringForKey("SEE_FOLLOW_FLAG"), "true"); }
    }
    closeOntoLobby("GetGoldLayer");
}

// A goods tile of a player without an invitation code opens the invitation window instead of
// the pay window; a bound code closes it back onto the shop.
TEST_F(LobbyWalk, AGoodsTileOpensTheInvitationWindowWhenNoCodeIsBound) {
    DataManager::Instance().getMySelf()->setUid(10003);  // the stand-in's player without a code
    enterLobby();
    EXPECT_EQ(walk("advance 1\n"
                   "tap btn_recharge1\n"
                   "wait ShopLayer/shop_list/btn_buy 10\n"
                   "advance 0.5\n"
                   "tap ShopLayer/shop_list/btn_buy\n"
                   "wait BindingCodeLayer/txt_code 10\n"
                   "advance 0.5\n"
                   "type BindingCodeLayer/txt_code 123\n"
                   "shot hall.layer.BindingCodeLayer@from-shop.png\n"
                   "tap BindingCodeLayer/btn_enter\n"
                   "wait MsgTipsNode 5\n"
                   "expect-text MsgTipsNode/txt_msg 绑定邀请码成功\n"
                   "advance 0.5\n"),
              "");
    EXPECT_EQ(window("BindingCodeLayer"), nullptr);
    EXPECT_EQ(window("PayGoodsLayer"), nullptr);
    const auto bound = asked("/mirelan/i/appinterface/bindInviteCode");
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0], (eng::Value{{"uid", "10003"}, {"icode", "123"}}));
    closeOntoLobby("ShopLayer");
}

// A balance change pushed by the hall server while the shop is open over the lobby: the shop's
// labels follow it, and so does the lobby's user bar once the shop is closed.
TEST_F(LobbyWalk, ABalancePushWhileTheShopIsOpenUpdatesTheShopAndTheLobby) {
    enterLobby();
    ASSERT_EQ(walk("advance 1\ntap btn_recharge1\nwait ShopLayer/shop_list/btn_buy 10\nadvance 1\n"
                   "expect-text ShopLayer/node_jd_info/txt_value 52000\n"),
              "");
    hall.control(
        "tcp/push?message=ResNotifySelfDataChange",
        R"({"accountInfo": {"uid": 10001, "counts": [{"type": 1001, "count": 77777}, {"type": 1002, "count": 44}]}})");
    ASSERT_TRUE(pump([] { return DataManager::Instance().getMySelf()->getGold() == 77777; }));
    EXPECT_EQ(walk("advance 0.2\nexpect-text ShopLayer/node_jd_info/txt_value 77777\n"
                   "expect-text ShopLayer/node_zs_info/txt_value 44\n"),
              "");
    closeOntoLobby("ShopLayer");
    EXPECT_EQ(walk("expect-text txt_gold 77777\nexpect-text txt_roomCard 44\n"), "");
}

// The activity centre and the hall's share window on the manual clock.
#include "client/cmd/CMD.h"
#include "client/common/layer/GetThingsLayer.h"
#include "client/hall/layer/ScrollImageLayer.h"
#include "client/hall/layer/ShareLayer.h"
#include "client/hall/node/ShareItemNode.h"
#include "client/rcs/Utils.h"
#include "engine/core/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "tests/unit/hall/layer/HallWindowFixture.h"

namespace {

// Opens the activity centre and reads its two pages of five tab panels by their layout paths. On
// page 1 panel 3 is the phone binding, panel 4 the real-name check and panel 5 the follow tab.
class ActivityCentre : public hallwin::Fixture {
protected:
    ScrollImageLayer* openCentre(const eng::Value& param = eng::Value::object()) {
        auto* w = open<ScrollImageLayer>("hall.layer.ScrollImageLayer", param);
        frame();
        return w;
    }
    // The visible page and, on each page, the visible tab panels.
    static std::string shown(const ScrollImageLayer* w) {
        // Yields text such as "page_1:1 page_2*:3 ". The star marks the visible page and the
        // digits are its visible panels, so two digits would show that a tab failed to hide the
        // other. Panels of the hidden page are listed as well, because isVisible tells a node's
        // own flag and not its parent's. The trailing space is part of the result.
        std::string out;
        for (int p = 1; p <= 2; ++p) {
            eng::Node* page = w->getResourceNode()->findByPath("panel_content/node_page/page_" + std::to_string(p));
            out += "page_" + std::to_string(p) + (page->isVisible() ? "*" : "") + ":";
            for (int t = 1; t <= 5; ++t)
                if (page->findByPath("node_content/node_content_" + std::to_string(t))->isVisible())
                    out += std::to_string(t);
            out += " ";
        }
        return out;
    }
    static std::string phoneTab(const std::string& child) {
        return "panel_content/node_page/page_1/node_content/node_content_3/" + child;
    }
    static std::string idTab(const std::string& child) {
        return "panel_content/node_page/page_1/node_content/node_content_4/" + child;
    }
};

TEST_F(ActivityCentre, OpensOnTheActivityPageUnlessToldAndTurnsTheInvitationOff) {
    // The invitation is switched on first so that both changes can be seen: opening the window
    // turns it off, and closing it turns it on again.
    DataManager::Instance().setShowInvite(true);
    auto* w = openCentre();
    // Without parameters page 2 is in front with its panel 3, and page 1 waits behind with its
    // panel 1.
    EXPECT_EQ(shown(w), "page_1:1 page_2*:3 ");
    EXPECT_FALSE(DataManager::Instance().getShowInvite());
    EXPECT_FALSE(at(w, "panel_content/node_page/page_1/node_check/check_type_3")->isVisible());
    EXPECT_TRUE(at(w, "panel_content/node_page_sel/check_page_2/p")->isVisible());
    EXPECT_FALSE(at(w, "panel_content/node_page_sel/check_page_2/n")->isVisible());
    EXPECT_EQ(textOf(w, phoneTab("txt_time")), "");
    // Opening the window does not set the follow flag by itself; only showing panel 5 of page 1
    // does, as the next test checks.
    EXPECT_TRUE(eng::UserDefault::instance().getStringForKey("SEE_FOLLOW_FLAG").empty());

    tap(at(w, "panel_content/btn_close_1"));
    EXPECT_TRUE(DataManager::Instance().getShowInvite());
}

TEST_F(ActivityCentre, TheFollowTabSetsItsFlagForGood) {
    // default_page chooses the page and default_gonggao the tab on page 1. Page 2 keeps its own
    // panel 3 whatever the second value is.
    auto* w = openCentre({{"default_page", 1}, {"default_gonggao", 5}});
    EXPECT_EQ(shown(w), "page_1*:5 page_2:3 ");
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("SEE_FOLLOW_FLAG"), "true");
    EXPECT_TRUE(sentEvent(CMD::USER_DEFINE::FOLLOW_FLAG_CHANGE));
    // The dot was decided when the window opened.
    EXPECT_TRUE(at(w, "panel_content/node_page/page_1/node_check/check_type_5/img_dot")->isVisible());
    w->removeFromParent();
    // The flag lives in the user defaults and not in the window, so a newly opened window starts
    // without the dot.
    auto* again = openCentre();
    EXPECT_FALSE(at(again, "panel_content/node_page/page_1/node_check/check_type_5/img_dot")->isVisible());

    // A tap on another tab shows it alone.
    tap(at(again, "panel_content/node_page_sel/check_page_1"));
    tap(at(again, "panel_content/node_page/page_1/node_check/check_type_4"));
    EXPECT_EQ(shown(again), "page_1*:4 page_2:3 ");
}

TEST_F(ActivityCentre, CopyingTheAccountOpensWeChatOnceASecondLater) {
    auto* w = openCentre({{"default_page", 1}, {"default_gonggao", 5}});
    bridge->clear();
    eng::Node* copy = at(w, "panel_content/node_page/page_1/node_content/node_content_5/btn_copy");
    tap(copy);
    // The second tap comes at 0.5 seconds and starts the one-second wait again. At 1.4 nothing may
    // have opened, although the first tap's wait would have ended at 1.0, and at 1.6 there is
    // exactly one openApp.
    step(0.5);
    tap(copy);
    // Each tap copies and toasts at once; only the opening of the app is held back and merged.
    EXPECT_EQ(toasts(), std::vector<std::string>(2, "复制成功"));
    step(0.9);
    EXPECT_EQ(nativeMethods(), (std::vector<std::string>{"systemCopy", "systemCopy"}));
    step(0.2);
    EXPECT_EQ(nativeMethods(), (std::vector<std::string>{"systemCopy", "systemCopy", "openApp"}));
    EXPECT_EQ(std::get<eng::AppleCall>(bridge->calls()[0]).args, (eng::Value{{"str", "Osterfell"}}));
}

TEST_F(ActivityCentre, PhoneBindingBySmsCode) {
    auto* w = openCentre({{"default_page", 1}, {"default_gonggao", 3}});
    auto* phone = at<eng::TextField>(w, phoneTab("txt_phone"));
    auto* send = at<eng::Button>(w, phoneTab("btn_sendCode"));
    // This number and the next one have eleven digits and differ only in the second, 6 against 9,
    // so that digit decides the refusal.
    type(phone, "16800000000");
    tap(send);
    EXPECT_EQ(lastToast(), "请输入正确的手机号码");
    type(phone, "19800000000");  // 9 passes here
    tap(send);
    EXPECT_EQ(asked("getPhoneCode"),
              std::vector<std::string>{hallcfg::at("getPhoneCode?playerId=10086&phone=19800000000")});
    answer("getPhoneCode", R"({"code":200})");
    EXPECT_EQ(lastToast(), "验证码已发送");
    // The button is locked by the successful reply, before the first tick of the countdown writes
    // its text.
    EXPECT_FALSE(send->isEnabled());
    // The countdown ticks once a second and tick n shows 61 - n: the first shows 60, and at 59.5
    // seconds the 59th shows 2. The 60th tick, passed at 60.1, clears the text and frees the
    // button instead of showing 1.
    step(1.0);
    EXPECT_EQ(textOf(w, phoneTab("txt_time")), "已发送(60)s");
    step(58.5);
    EXPECT_EQ(textOf(w, phoneTab("txt_time")), "已发送(2)s");
    step(0.6);
    EXPECT_EQ(textOf(w, phoneTab("txt_time")), "");
    EXPECT_TRUE(send->isEnabled());

    // The code field is still empty, so the window answers by itself and sends nothing.
    tap(at(w, phoneTab("btn_enter")));
    EXPECT_EQ(lastToast(), "请输入正确的验证码");
    type(at<eng::TextField>(w, phoneTab("txt_code")), "12&x");
    tap(at(w, phoneTab("btn_enter")));
    // The expected address comes from bindPhoneUrl, so what is checked is that both fields reach
    // it as typed, with the ampersand that would otherwise split the query.
    EXPECT_EQ(asked("bindingPhone").back(), *scrollimage::bindPhoneUrl("19800000000", "12&x"));
    // A refusal shows the server's own msg and leaves the window open with its fields filled, so
    // the next tap can send the same values again.
    answer("bindingPhone", R"({"code":500,"msg":"验证码错误"})");
    EXPECT_EQ(lastToast(), "验证码错误");
    EXPECT_EQ(countOnScene<ScrollImageLayer>(), 1);
    tap(at(w, phoneTab("btn_enter")));
    answer("bindingPhone", R"({"code":200})");
    EXPECT_EQ(lastToast(), "操作成功");
    EXPECT_TRUE(sentEvent(CMD::USER_DEFINE::BIND_STATE_CHANGED));
    // The closed window is counted only after a frame has run.
    frame();
    EXPECT_EQ(countOnScene<ScrollImageLayer>(), 0);
}

TEST_F(ActivityCentre, ABoundAccountOnlyShowsTheNoteButStillGetsCodes) {
    // bBindPhoneFlag tells the window that the account is bound already. Then the enter button
    // shows a note in place of a request, even with both fields filled, and the tab carries no
    // dot.
    auto* w = openCentre({{"default_page", 1}, {"default_gonggao", 3}, {"bBindPhoneFlag", true}});
    EXPECT_FALSE(at(w, "panel_content/node_page/page_1/node_check/check_type_3/img_dot")->isVisible());
    type(at<eng::TextField>(w, phoneTab("txt_phone")), "13800000000");
    type(at<eng::TextField>(w, phoneTab("txt_code")), "1234");
    tap(at(w, phoneTab("btn_enter")));
    EXPECT_TRUE(at(w, phoneTab("txt_notice"))->isVisible());
    EXPECT_TRUE(asked("bindingPhone").empty());
    tap(at(w, phoneTab("btn_sendCode")));
    // The bound flag holds back the binding alone; asking for a code goes through as before.
    EXPECT_EQ(asked("getPhoneCode").size(), 1u);
    // A failed request leaves the button usable.
    failTransport("getPhoneCode");
    EXPECT_EQ(lastToast(), "获取验证码数据失败。");
    EXPECT_TRUE(at<eng::Button>(w, phoneTab("btn_sendCode"))->isEnabled());
}

TEST_F(ActivityCentre, RealNameCheckRefusesOnlyEmptyFields) {
    auto* w = openCentre({{"default_page", 1}, {"default_gonggao", 4}});
    // The name is checked before the number, so two empty fields give only the toast about the
    // name.
    tap(at(w, idTab("btn_enter")));
    EXPECT_EQ(lastToast(), "请输入姓名。");
    type(at<eng::TextField>(w, idTab("txt_name")), "张三");
    tap(at(w, idTab("btn_enter")));
    EXPECT_EQ(lastToast(), "请输入身份证号码。");
    type(at<eng::TextField>(w, idTab("txt_id_card")), "abc 1");
    tap(at(w, idTab("btn_enter")));
    // idCardUrl takes the number first and the name second. The number "abc 1" is sent as it is,
    // since only emptiness is tested here.
    EXPECT_EQ(asked("binding_id_card").back(), *scrollimage::idCardUrl("abc 1", "张三"));
    struct Case {
        const char* body;
        const char* toast;
    };
    for (const Case& c : {Case{"", "http返回登录参数错误！"}, Case{"<html>", "获取服务器地址失败!"},
                          Case{R"({"code":500,"msg":"身份证号码有误"})", "身份证号码有误"}}) {
        // Each answer uses up one request, so every case needs a new tap. The fields keep their
        // values from above, which is why each tap gets as far as sending.
        tap(at(w, idTab("btn_enter")));
        answer("binding_id_card", c.body);
        EXPECT_EQ(lastToast(), c.toast);
    }
    tap(at(w, idTab("btn_enter")));
    answer("binding_id_card", R"({"code":200})");
    EXPECT_EQ(lastToast(), "实名制认证成功。");
    EXPECT_TRUE(sentEvent(CMD::USER_DEFINE::BIND_STATE_CHANGED));
}

// Opens the share window with its data already at hand and plays the two outside parts: the
// server's reply to getShareInfo and the event that reports a finished WeChat share.
class HallShare : public hallwin::Fixture {
protected:
    eng::Value httpData(const eng::Value& logs) {
        // The data is keyed by request address, the same form a pre-fetch delivers. The order of
        // dataUrls matters: the first address is the counter and the second the log.
        auto urls = hallshare::dataUrls();
        return {{urls[0], {{"shareCount", 2}, {"limitCount", 5}}}, {urls[1], {{"data", logs}}}};
    }
    hall::ShareLayer* openShare(const eng::Value& logs = eng::Value::array()) {
        auto* w = open<hall::ShareLayer>("hall.layer.ShareLayer", {{"httpData", httpData(logs)}});
        frame();
        return w;
    }
    void shareFrom(hall::ShareLayer* w, const char* button, const char* info = R"({"code":0,"content":"来玩"})") {
        // The tap only asks for the share text. The native share starts once getShareInfo has been
        // answered, so both steps belong together.
        tap(at(w, std::string("panel_content/") + button));
        answer("getShareInfo", info);
    }
    void wechatFinished() { Utils::utils::sendCustomEvt(CMD::SYSTEM::WCHAT_OTHER_SUCCESS, eng::Value::object()); }
};

TEST_F(HallShare, ShowsTheCounterAndTheLog) {
    // The reward type arrives as text in the first entry and as a number in the others. 1002 is
    // written as diamonds and 1001 as gold beans, and the unknown 9 shows the bare amount "7".
    auto* w = openShare(
        {{{"nick", "本地玩家"},
          {"playerId", 10086},
          {"time", "05-02"},
          {"gameName", "跑得快"},
          {"num", 2},
          {"type", "1002"}},
         {{"nick", "乙"}, {"playerId", 10002}, {"time", "05-03"}, {"gameName", "麻将"}, {"num", 100}, {"type", 1001}},
         {{"nick", "丙"}, {"playerId", 10003}, {"time", "05-04"}, {"gameName", "麻将"}, {"num", 7}, {"type", 9}}});
    EXPECT_TRUE(asked("getShareNumInfo").empty());  // the lobby's data is used
    EXPECT_EQ(textOf(w, "panel_content/txt_info"), "可领取奖励次数 2/5");
    auto* list = at<eng::ListView>(w, "panel_content/list");
    ASSERT_EQ(list->getItems().size(), 3u);
    std::vector<std::string> amounts;
    for (const auto& item : list->getItems())
        amounts.push_back(dynamic_cast<eng::Text*>(item->findDescendantByName("txt_goldNum"))->getString());
    EXPECT_EQ(amounts, (std::vector<std::string>{"钻石:2", "金豆:100", "7"}));
    EXPECT_FALSE(at(w, "panel_content/spr_no_record")->isVisible());

    // An empty log is valid data: the list has no rows and the picture for no records takes its
    // place.
    auto* empty = openShare();
    EXPECT_TRUE(at(empty, "panel_content/spr_no_record")->isVisible());
    EXPECT_TRUE(at<eng::ListView>(empty, "panel_content/list")->getItems().empty());
}

TEST_F(HallShare, WithoutDataItFetchesFirstAndAFailureToasts) {
    open<hall::ShareLayer>("hall.layer.ShareLayer");
    frame();
    ASSERT_EQ(asked("getShareNumInfo").size(), 1u);
    // One of the two replies arrives and the other fails. The fetch as a whole then counts as
    // failed, with a single toast.
    answer("getShareNumInfo", R"({"shareCount":1,"limitCount":3})");
    failTransport("getShareLogs");
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取用户数据地址失败!"});
}

TEST_F(HallShare, TheSharesReachTheNativeShell) {
    auto* w = openShare();
    // Calls made while the window opened are dropped, so that index 0 below is the first share.
    bridge->clear();
    shareFrom(w, "btn_friend", R"({"code":123,"content":"来玩"})");
    shareFrom(w, "btn_xianliao");
    ASSERT_EQ(bridge->calls().size(), 2u);
    auto first = std::get<eng::AppleCall>(bridge->calls()[0]);
    EXPECT_EQ(first.method, "shearLink");
    EXPECT_EQ(first.args["scene"], 1);
    // The code from getShareInfo and the player's id are joined by a comma behind playerid: 123
    // and 10086 give "123,10086".
    EXPECT_EQ(first.args["path"], gameConfig::gameConfig().share.at("shareUrlCode") + "?playerid=123,10086");
    EXPECT_EQ(std::get<eng::AppleCall>(bridge->calls()[1]).method, "xchatShearLink");
    EXPECT_EQ(asked("getShareInfo")[0], hallcfg::at("getShareInfo?type=1&playerId=10086"));
}

TEST_F(HallShare, OnlyAWeChatShareOutsideTheZoneAsksForTheRewardOnce) {
    // Without a hall connection the account request says so in the log.
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    auto* w = openShare();
    // The finish event does not say which share it belongs to, so the window has to remember the
    // button. After the zone button the same event must not ask for a reward.
    shareFrom(w, "btn_zone");
    wechatFinished();
    EXPECT_TRUE(asked("reqShareSuc").empty());

    shareFrom(w, "btn_friend");
    wechatFinished();
    ASSERT_EQ(asked("reqShareSuc"), std::vector<std::string>{hallcfg::at("reqShareSuc?playerid=10086&type=15")});
    answer("reqShareSuc", R"({"code":200,"reward":[{"rewardType":1001,"num":100},{"rewardType":1002,"num":2}]})");
    auto* popUp = onScene<GetThingsLayer>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->_info, (eng::Value{{"type", 2}, {"idx", 1}, {"count", 2}}));
    eng::log::setSink({});
    // The reward leads to one request for the account's new balance. The zone share earlier in the
    // test adds none.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("ReqGetAccountInfo") != std::string::npos; }),
              1);
    // The window was opened with its counter supplied, so this single request can only come from
    // the reward.
    EXPECT_EQ(asked("getShareNumInfo").size(), 1u);  // the counter comes again
    EXPECT_EQ(asked("reqShareSuc").size(), 1u);
}

TEST_F(HallShare, ARewardWithoutEntriesShowsNoPopUpButRefreshes) {
    auto* w = openShare();
    shareFrom(w, "btn_friend");
    wechatFinished();
    // Code 200 with an empty reward list is still a success: there is nothing to show in a pop-up,
    // but the share was counted and the counter is fetched again.
    answer("reqShareSuc", R"({"code":200,"reward":[]})");
    EXPECT_EQ(onScene<GetThingsLayer>(), nullptr);
    EXPECT_EQ(asked("getShareNumInfo").size(), 1u);
    // A refusal changes nothing.
    wechatFinished();
    answer("reqShareSuc", R"({"code":500})");
    // Still the one request from the success above, so the refused share did not refresh the
    // counter.
    EXPECT_EQ(asked("getShareNumInfo").size(), 1u);
}

}  // namespace

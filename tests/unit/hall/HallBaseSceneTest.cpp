// The hall base scene: its rules (nick, balances, what's new, the red dot, the address), the
// start-up order, the hall-wide events, the Back-key lock on the manual clock, the download
// question and the bind-state requests, on a small scene of its own.
#include "client/hall/HallBaseScene.h"

#include "HallScenesFixture.h"
#include "client/common/node/ScrollMsgNode.h"
#include "client/config.h"
#include "client/hall/layer/ShowMsgLayer.h"
#include "engine/event/EventKeyboard.h"
#include "engine/platform/Platform.h"

using hallscenes::API;

// Characters are counted, not bytes, so Chinese and Latin letters weigh the same: "a中b文c" loses
// just its c. Shorter nicks and the empty one pass unchanged.
TEST(HallBaseRules, TheNickIsCutToFourCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"本地玩家昵称", "本地玩家"}, {"四个字呀", "四个字呀"}, {"ab", "ab"},
        {"abcdef", "abcd"},           {"a中b文c", "a中b文"},    {"", ""}};
    for (auto [nick, shown] : cases) EXPECT_EQ(hallbase::nickShown(nick), shown) << nick;
    EXPECT_EQ(hallbase::versionText(5, 3061), "V.5.3061");
}

// Three things must hold: status 1, a reply whose version equals the running small version, and a
// stored version below it, where an empty string counts as below. With 3062 running and 3000
// stored, the reply for 3061 still shows nothing. A reply that is not an object gives nothing as
// well.
TEST(HallBaseRules, WhatsNewOnlyForThisSmallVersionWhenTheStoredOneIsLower) {
    const eng::Value reply = {{"status", 1},
                              {"content", {{"version", "3061"}, {"content", "新玩法"}, {"createTime", "2024-06-01"}}}};
    struct Case {
        eng::Value reply;
        int small;
        const char* stored;
        bool shown;
    };
    eng::Value otherStatus = reply;
    otherStatus["status"] = 0;
    const Case cases[] = {{reply, 3061, "", true},        {reply, 3061, "3060", true},
                          {reply, 3061, "3061", false},   {reply, 3061, "3062", false},
                          {reply, 3060, "", false},       {reply, 3062, "3000", false},
                          {otherStatus, 3061, "", false}, {eng::Value("x"), 3061, "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(hallbase::whatsNewText(c.reply, c.small, c.stored).has_value(), c.shown)
            << c.reply.dump() << " " << c.small << " stored '" << c.stored << "'";
    EXPECT_EQ(hallbase::whatsNewText(reply, 3061, "0").value_or(""), "游戏本次更新\n\n新玩法\n\n 更新时间:2024-06-01");
}

// The dot shows when something is known to be missing: phone false, an ID-card value other than
// true, or a follow text other than "true". Unknown is not missing, so an empty optional or an
// absent Value does not raise it; 0 is a value that is not true, so it shows the dot.
TEST(HallBaseRules, TheRedDot) {
    const eng::Value absent;
    struct Case {
        std::optional<bool> phone;
        eng::Value idCard;
        const char* follow;
        bool visible;
    };
    const Case cases[] = {
        {true, true, "true", false},   {false, true, "true", true}, {true, false, "true", true},
        {true, true, "", true},        {true, true, "false", true}, {std::nullopt, absent, "true", false},
        {true, absent, "true", false}, {true, 0, "true", true},     {std::nullopt, true, "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hallbase::bindDotVisible(c.phone, c.idCard, c.follow), c.visible)
            << (c.phone ? (*c.phone ? "phone" : "no phone") : "phone ?") << " " << c.idCard.dump() << " " << c.follow;
    EXPECT_TRUE(hallbase::phoneBound({{"phone", "13800000001"}}));
    for (const eng::Value& data :
         {eng::Value{{"phone", "0"}}, eng::Value{{"phone", 0}}, eng::Value::object(), eng::Value{{"phone", nullptr}}})
        EXPECT_FALSE(hallbase::phoneBound(data)) << data.dump();
}

// With both province and city the address is the two joined, or written once when they are equal,
// as for "上海市". If either is missing, details is used instead. nxy joins nx and ny with an
// underscore whether they come as numbers or text, and missing ones leave just "_".
TEST(HallBaseRules, TheAddressOfALocation) {
    struct Case {
        eng::Value location;
        const char* details;
        const char* nxy;
    };
    const Case cases[] = {
        {{{"province", "上海市"}, {"city", "上海市"}, {"details", "某路"}, {"nx", 121.4}, {"ny", 31.2}},
         "上海市",
         "121.4_31.2"},
        {{{"province", "湖南省"}, {"city", "长沙市"}, {"details", "某路"}, {"nx", "112"}, {"ny", "28"}},
         "湖南省长沙市",
         "112_28"},
        {{{"city", "长沙市"}, {"details", "五一路"}, {"nx", 1}, {"ny", 2}}, "五一路", "1_2"},
        {{{"province", "湖南省"}, {"details", "五一路"}}, "五一路", "_"},
    };
    for (const auto& c : cases) {
        const eng::Value address = hallbase::addressOf(c.location);
        EXPECT_EQ(address["details"], c.details) << c.location.dump();
        EXPECT_EQ(address["nxy"], c.nxy) << c.location.dump();
    }
}

namespace {

// One list for the whole run, shared by the probe scenes and the tests, so it has to be cleared
// before each test. Returned by reference so that hooks can append and tests can look at the last
// entry.
std::vector<std::string>& hookLog() {
    static std::vector<std::string> v;
    return v;
}

// The base on the gold-coin rooms' layout, with hooks that only record their calls.
class ProbeScene final : public HallBaseScene {
    HALL_VIEW_LAYOUT(ProbeScene, "test/ProbeScene", "hall/scene/GoldTimesScene")
public:
    void doInitUi(const eng::Value& info) override { hookLog().push_back("doInitUi " + info.dump()); }
    void doEnter() override { hookLog().push_back("doEnter"); }
    void showEnterMover() override { hookLog().push_back("showEnterMover"); }
    // Other events can reach this hook as well; recording just the "PROBE" ones keeps them from
    // disturbing checks on the last entry.
    void onExtendEvt(const Command& cmd, const EventData&) override {
        if (cmd.isText() && cmd.text().rfind("PROBE", 0) == 0) hookLog().push_back("onExtendEvt " + cmd.text());
    }
    void returnNext() override { hookLog().push_back("returnNext"); }
    void joinGame(std::int64_t gameId) override { hookLog().push_back("joinGame " + std::to_string(gameId)); }
};

// Opens a ProbeScene on request rather than in SetUp, so a test can set the target and version
// first. The tests then play the servers' part and read labels, toasts or the hook log.
class HallBase : public hallscenes::Fixture {
protected:
    void SetUp() override {
        hallscenes::Fixture::SetUp();
        hookLog().clear();
    }
    std::shared_ptr<ProbeScene> probe(const eng::Value& info = nullptr) { return open<ProbeScene>(info); }
    // Sends press and release as a pair, so the tests do not depend on which of the two the scene
    // acts on.
    static void pressBack() {
        auto& d = eng::Director::instance().getEventDispatcher();
        eng::EventKeyboard down(eng::EventKeyboard::KeyCode::Back, true), up(eng::EventKeyboard::KeyCode::Back, false);
        d.dispatchEvent(down);
        d.dispatchEvent(up);
    }
    static std::string text(const ProbeScene& s, const char* name) {
        return dynamic_cast<eng::Text*>(s.getResourceNode()->findDescendantByName(name))->getString();
    }
    // Returns a copy of the list, or an empty one while no marquee node exists, so take it again
    // after each message.
    static scrollmsg::MsgList marquee() {
        auto* node = dynamic_cast<ScrollMsgNode*>(UiManager::Instance()._scrollMsgNode.get());
        return node ? node->list() : scrollmsg::MsgList{};
    }
};

}  // namespace

TEST_F(HallBase, StartUpRunsItsStepsInOrder) {
    auto s = probe(8847);
    EXPECT_EQ(hookLog(), (std::vector<std::string>{"doInitUi 8847", "doEnter", "showEnterMover"}));
    EXPECT_EQ(text(*s, "txt_vison"), "V.5.3060");
    EXPECT_EQ(text(*s, "txt_userName"), "本地玩家");
    EXPECT_EQ(text(*s, "txt_uid"), "ID:10001");
    EXPECT_EQ(text(*s, "txt_gold"), "52000");
    EXPECT_EQ(asked(), std::vector<std::string>{"getScrollMsg?count=1"});
    auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, CMD::GATE_SERVER::REQ_GET_ACCOUNTINFO);
    EXPECT_EQ(decode("ReqGetAccountInfo", frames[0].second)["playerId"], "10001");

    // The marquee refresh every 60 s, on the scene's own timer.
    step(59.5);
    // 59.5 s is still before the first repeat, and one second more passes 60. After
    // removeFromParent another 61 s bring no request, since the timer ends when the scene leaves.
    EXPECT_EQ(askedCount("getScrollMsg?count=1"), 1);
    step(1);
    EXPECT_EQ(askedCount("getScrollMsg?count=1"), 2);
    s->removeFromParent();
    step(61);
    EXPECT_EQ(askedCount("getScrollMsg?count=1"), 2);
}

TEST_F(HallBase, MarqueeRowsAndPushesEachReplaceTheOneBefore) {
    probe();
    ASSERT_TRUE(
        answer("getScrollMsg", {{"code", 200}, {"platAutoScrollList", {{{"msg", "第一条"}}, {{"msg", "第二条"}}}}}));
    // The rows are applied one after another and each replaces the list, so of two rows the last
    // remains.
    ASSERT_EQ(marquee()._msgTable.size(), 1u);
    EXPECT_EQ(marquee()._msgTable[0].msg, "第二条");
    EXPECT_EQ(UiManager::Instance()._scrollMsgNode->getPosition(), (eng::Vec2{568, 530}));

    publish(CMD::GATE_SERVER::RES_NOTIFY_BROAD_PLAT_MARQUEE, "ResNotifyBroadPlatMarquee",
            {{"msg", "推送"}, {"count", 3}});
    ASSERT_EQ(marquee()._msgTable.size(), 1u);
    EXPECT_EQ(marquee()._msgTable[0].msg, "推送");
    EXPECT_EQ(marquee()._msgTable[0].scrollTimes, 3);

    // Failures: an empty body toasts, anything else shows nothing.
    step(60);
    ASSERT_TRUE(answer("getScrollMsg", "", 200));
    EXPECT_EQ(toasts(), std::vector<std::string>{"http返回登录参数错误！"});
    // Another 60 s make the timer send a fresh request, without which the next answer would have
    // nothing to serve.
    step(60);
    const std::size_t before = marquee()._msgTable.size();
    ASSERT_TRUE(answer("getScrollMsg", {{"code", 500}, {"platAutoScrollList", {{{"msg", "不显示"}}}}}));
    EXPECT_EQ(marquee()._msgTable.size(), before);
    step(60);
    ASSERT_TRUE(failRequest("getScrollMsg"));
    EXPECT_TRUE(toasts().empty());  // the first one has gone by now
}

TEST_F(HallBase, BalancesFromThePushAndTheAccountReply) {
    auto s = probe();
    publish(CMD::GATE_SERVER::RES_NOTIFY_SELF_DATA_CHANGE, "ResNotifySelfDataChange",
            {{"accountInfo",
              {{"uid", 10001}, {"counts", {{{"type", 1001}, {"count", 61000}}, {{"type", 1009}, {"count", 1}}}}}}});
    EXPECT_EQ(DataManager::Instance().getMySelf()->getGold(), 61000);
    EXPECT_EQ(text(*s, "txt_gold"), "61000");

    // A refused reply still carries a count of 1, which must not reach the label; its msg is shown
    // as a toast.
    publish(CMD::GATE_SERVER::RES_GET_ACCOUNTINFO, "ResGetAccountInfo",
            {{"result", {{"success", false}, {"msg", "账号异常"}}},
             {"accountInfo", {{"uid", 10001}, {"counts", {{{"type", 1001}, {"count", 1}}}}}}});
    EXPECT_EQ(text(*s, "txt_gold"), "61000");  // the scene applies nothing of it
    EXPECT_EQ(toasts(), std::vector<std::string>{"账号异常"});

    publish(CMD::GATE_SERVER::RES_GET_ACCOUNTINFO, "ResGetAccountInfo",
            {{"result", {{"success", true}}},
             {"accountInfo",
              {{"uid", 10001}, {"counts", {{{"type", 1002}, {"count", 40}}, {{"type", 1004}, {"count", 9}}}}}}});
    EXPECT_EQ(text(*s, "txt_roomCard"), "40");
    EXPECT_EQ(text(*s, "txt_jiang"), "9");
}

// The first press calls returnNext and sets lastKeyTime to 10, which is back at 0 once the time is
// up. A press at 9.9 s is ignored, one at 10.1 s is taken.
TEST_F(HallBase, TheBackKeyAsksOnceAndIsLockedForTenSeconds) {
    auto s = probe();
    pressBack();
    pressBack();
    EXPECT_EQ(std::count(hookLog().begin(), hookLog().end(), "returnNext"), 1);
    EXPECT_EQ(s->lastKeyTime(), 10);
    step(9.9);
    pressBack();
    EXPECT_EQ(std::count(hookLog().begin(), hookLog().end(), "returnNext"), 1);
    step(0.2);
    EXPECT_EQ(s->lastKeyTime(), 0);
    pressBack();
    EXPECT_EQ(std::count(hookLog().begin(), hookLog().end(), "returnNext"), 2);
}

// isGameExit joins an installed game at once. Otherwise it raises the flag isHallDownload and
// asks, and the finish event joins a game only while that flag is up.
TEST_F(HallBase, TheDownloadQuestionAndItsFinish) {
    auto s = probe();
    installPacks({"match", "club", "tessaly"});
    s->isGameExit(8847);
    EXPECT_EQ(hookLog().back(), "joinGame 8847");
    EXPECT_FALSE(s->isHallDownload());

    // A finish this scene did not ask for enters nothing.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, eng::Value(8852));
    EXPECT_EQ(hookLog().back(), "joinGame 8847");

    s->isGameExit(8852);
    EXPECT_TRUE(s->isHallDownload());
    EXPECT_EQ(alertText(), "未安装游戏，是否确定下载？");
    pressAlert("btn_yes");
    auto* down = onScene<hallfix::DownGame>();
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->gameId(), 8852);
    EXPECT_EQ(countOnScene<hallfix::DownGame>(), 1);  // the hub opens it; the scene does not
    down->finish();
    EXPECT_EQ(hookLog().back(), "joinGame 8852");
    EXPECT_FALSE(s->isHallDownload());

    // Declining keeps the flag: the next finish that reaches the scene enters that game.
    s->isGameExit(8853);
    pressAlert("btn_no");
    EXPECT_TRUE(s->isHallDownload());
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, eng::Value(8856));
    EXPECT_EQ(hookLog().back(), "joinGame 8856");
}

TEST_F(HallBase, OtherEventsGoToTheSceneAndLocationIsKept) {
    probe();
    Utils::utils::sendCustomEvt("PROBE_EVENT");
    EXPECT_EQ(hookLog().back(), "onExtendEvt PROBE_EVENT");
    // The base handles this event itself. There is no details field, as province and city are
    // enough to form the address.
    Utils::utils::sendCustomEvt(CMD::SYSTEM::LOCATION_SUCCESS,
                                eng::Value{{"province", "湖南省"}, {"city", "长沙市"}, {"nx", 1}, {"ny", 2}});
    EXPECT_TRUE(DataManager::Instance().isGetUserLocation());
    EXPECT_EQ(DataManager::Instance().getMySelf()->getAddress(),
              (eng::Value{{"details", "湖南省长沙市"}, {"nxy", "1_2"}}));
}

// updateBindState asks for the user info first and for the ID card only after a good reply, then
// runs the callback once both have answered. Failures on the way end the check without the
// callback, which is why called stays at 1.
TEST_F(HallBase, BindStateAsksPhoneThenIdCard) {
    auto s = probe();
    int called = 0;
    s->updateBindState([&] { ++called; });
    ASSERT_TRUE(answer("getUserInfo?playerId=10001", {{"code", 200}, {"data", {{"phone", "13800000001"}}}}));
    EXPECT_EQ(s->bindPhoneFlag(), std::optional<bool>(true));
    ASSERT_TRUE(answer("check_id_card?playerId=10001", {{"code", 200}, {"isBind", false}}));
    EXPECT_EQ(s->bindIDCardFlag(), false);
    EXPECT_EQ(called, 1);

    // Failures: a refused user info ends the check; the ID card's texts.
    s->updateBindState([&] { ++called; });
    ASSERT_TRUE(answer("getUserInfo", {{"code", 404}}));
    EXPECT_EQ(askedCount("check_id_card?playerId=10001"), 1);
    s->updateBindState();
    ASSERT_TRUE(failRequest("getUserInfo"));
    struct Case {
        std::string body;
        bool transport;
        const char* toast;
    };
    // An empty body and a failed transport have fixed texts, while a reply with another code shows
    // its own msg.
    const Case cases[] = {{"", false, "http返回登录参数错误！"},
                          {R"({"code": 500, "msg": "身份证服务维护中"})", false, "身份证服务维护中"},
                          {"", true, "获取服务器地址失败!"}};
    for (const auto& c : cases) {
        s->updateBindState([&] { ++called; });
        // The user info has to succeed again each time, or the ID-card request is not sent.
        ASSERT_TRUE(answer("getUserInfo", {{"code", 200}, {"data", {{"phone", "0"}}}}));
        ASSERT_TRUE(c.transport ? failRequest("check_id_card") : answer("check_id_card", c.body));
        EXPECT_EQ(toasts().back(), c.toast);
    }
    // The oldest toast is from the failed user-info request, so the 404 before it showed none.
    EXPECT_EQ(toasts().front(), "获取用户数据地址失败!");
    EXPECT_EQ(s->bindPhoneFlag(), std::optional<bool>(false));
    EXPECT_EQ(called, 1);
}

// The reply's version has to match the running one, which is why 3061 is set first. Handling the
// reply stores "3061", so the same reply then no longer finds a lower stored version.
TEST_F(HallBase, WhatsNewIsShownOncePerSmallVersion) {
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    config::setGameSmallVision(3061);
    auto s = probe();
    const eng::Value reply = {{"status", 1},
                              {"content", {{"version", 3061}, {"content", "新玩法"}, {"createTime", "2024-06-01"}}}};
    s->getSeverVision();
    ASSERT_TRUE(answer("gameVersin?plat=2", reply));
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("smallVersion"), "3061");
    EXPECT_NE(onScene<ShowMsgLayer>(), nullptr);
    onScene<ShowMsgLayer>()->removeFromParent();
    s->getSeverVision();
    ASSERT_TRUE(answer("gameVersin?plat=2", reply));
    EXPECT_EQ(onScene<ShowMsgLayer>(), nullptr);
    // Both settings are global and would carry over into later tests.
    eng::Platform::setTarget(eng::TargetPlatform::Desktop);
    config::setGameSmallVision(config::GAME_INSTALL_VISION);
}

// The start-up marquee request is still open when the scene leaves. s keeps the object alive, so
// the reply is dropped because the scene left, not because it was destroyed; an empty body would
// otherwise give a toast.
TEST_F(HallBase, RepliesAfterTheSceneLeftAreDropped) {
    auto s = probe();
    s->removeFromParent();
    ASSERT_TRUE(answer("getScrollMsg", "", 200));
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(UiManager::Instance()._scrollMsgNode, nullptr);
}

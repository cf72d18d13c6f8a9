// The lobby: its rules (clipboard room number, relief text, where a game goes), the entry work
// and its requests, the first entry of a run, the mail badge, the relief fund, the clipboard
// join, the first-purchase offer, the DDS quick game with its download, the ranking, the
// buttons and the animations.
#include "client/hall/HallScene.h"

#include "HallScenesFixture.h"
#include "client/hall/GoldTimesScene.h"
#include "client/hall/control/ScrollImageControl.h"
#include "client/hall/layer/MailListLayer.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "tests/doubles/FakeNativeBridge.h"

// The six characters right after the first mark must all be digits; a seventh digit is ignored, so
// 1234567 gives 123456. " 12345" and "-12345" fill six characters yet are refused. The result
// stays text, which keeps the zeros of 000123.
TEST(LobbyRules, TheClipboardRoomIsSixAsciiDigitsAfterTheMark) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"房间号:123456", "123456"},      {"快来玩！房间号:654321，麻将三缺一", "654321"},
        {"房间号:1234567", "123456"},     {"房间号:000123 房间号:999999", "000123"},
        {"房间号:12a456", std::nullopt},  {"房间号:-12345", std::nullopt},
        {"房间号:1e+05", std::nullopt},   {"房间号: 12345", std::nullopt},
        {"房间号:12345", std::nullopt},   {"房间号:１２３４５６", std::nullopt},  // full-width digits
        {"房间号：123456", std::nullopt},                                         // another colon
        {"123456", std::nullopt},         {"", std::nullopt},
    };
    for (const auto& [text, room] : cases) EXPECT_EQ(lobby::clipboardRoom(text), room) << text;
    EXPECT_EQ(lobby::joinRoomQuestion("123456"), "是否直接加入房间:123456?");
}

// The remaining count is limitTimes minus currentTimes: 3 - 1 gives 2, 3 - 4 is held at 0, and a
// missing currentTimes counts as 0, so 1 - 0 gives 1. The reward type may be a string or a number,
// and 1004 is written without a unit.
TEST(LobbyRules, TheReliefFundText) {
    struct Case {
        eng::Value data;
        const char* text;
    };
    const Case cases[] = {
        {{{"rewardNum", 300}, {"rewardType", "1001"}, {"limitTimes", 3}, {"currentTimes", 1}},
         "已成功领取救济金 300金豆 ，今日还可领取 2 次。"},
        {{{"rewardNum", 5}, {"rewardType", 1002}, {"limitTimes", 2}, {"currentTimes", 2}},
         "已成功领取救济金 5钻石 ，今日还可领取 0 次。"},
        {{{"rewardNum", 300}, {"rewardType", "1001"}, {"limitTimes", 3}, {"currentTimes", 4}},
         "已成功领取救济金 300金豆 ，今日还可领取 0 次。"},
        {{{"rewardNum", 1}, {"rewardType", "1004"}, {"limitTimes", 1}}, "已成功领取救济金 1 ，今日还可领取 1 次。"},
    };
    for (const auto& c : cases) EXPECT_EQ(lobby::reliefText(c.data), c.text) << c.data.dump();
}

// Only the choice of route is checked here; the windows behind the first two are checked through
// joinGame() further down.
TEST(LobbyRules, WhereAGameGoes) {
    EXPECT_EQ(lobby::routeOf(gameConfig::gameId::QMR), lobby::GameRoute::HundredPlayerRooms);
    EXPECT_EQ(lobby::routeOf(gameConfig::gameId::WZQ), lobby::GameRoute::Wzq);
    EXPECT_EQ(lobby::routeOf(gameConfig::gameId::TLY), lobby::GameRoute::GoldRooms);
}

namespace {

// Opens real lobby scenes on the hall scenes fixture. Each test starts as a later entry of the
// run, on the desktop target, and finds nodes by their path in the lobby's layout.
class Lobby : public hallscenes::Fixture {
protected:
    void SetUp() override {
        hallscenes::Fixture::SetUp();
        DataManager::Instance().resetFirstEnterHallScene();
        // Asking is what uses up the first entry: the call after a reset answers yes and later
        // ones no. Tests of the first entry reset it again themselves.
        DataManager::Instance().isFirstEnterHallScene();  // a later entry unless a test says otherwise
    }
    // The shared bridge and the platform target outlive a test, so both are put back here for the
    // tests that changed them.
    void TearDown() override {
        eng::NativeBridge::setShared(nullptr);
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        hallscenes::Fixture::TearDown();
    }
    // Tests that look at the animation itself, or at a state it would run past, call open()
    // instead.
    std::shared_ptr<HallScene> enter() {
        auto lobby = open<HallScene>();
        step(1);  // the entry animation has ended
        return lobby;
    }
    // Nested nodes are written with a slash, as in btn_email/txt_num. A missing node fails the
    // test with its path, but the null pointer is still returned.
    eng::Node* node(const HallScene& lobby, const char* path) const {
        auto* n = lobby.getResourceNode()->findByPath(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    // Runs one frame after the tap, so callers look at the state that follows it.
    void tapNode(const HallScene& lobby, const char* path) {
        tap(node(lobby, path));
        frame();
    }
};

}  // namespace

TEST_F(Lobby, EntryWorkAndItsRequests) {
    auto& data = DataManager::Instance();
    // Sets the state up as if the player had just come out of a game, with its id, its type and a
    // registered socket. Entering the lobby must undo all three.
    data.setGameId(8852);
    data.setGameType(2);
    auto socket = std::make_shared<PbSocket>();
    GameManager::Instance().setSocket(8852, socket);

    auto lobby = enter();
    EXPECT_EQ(data.getGameId(), gameConfig::gameId::HALL);
    EXPECT_EQ(data.getGameType(), gameConfig::gameType::NULL_);
    EXPECT_EQ(GameManager::Instance().getSocket(8852), nullptr);
    // The whole list is compared, so a request too many or a changed order fails as well.
    EXPECT_EQ(asked(), (std::vector<std::string>{"getRankTimeOpenStatus", "getScrollMsg?count=1", "getScrollImageData",
                                                 "getMailList?uid=10001", "getbenefits?playerId=10001",
                                                 "getUserInfo?playerId=10001"}));
    // Only the message ids are kept, in sending order; the bodies do not matter here.
    std::vector<std::uint32_t> ids;
    for (const auto& f : takeFrames()) ids.push_back(f.first);
    EXPECT_EQ(ids,
              (std::vector<std::uint32_t>{CMD::GATE_SERVER::REQ_GET_ACCOUNTINFO, CMD::GATE_SERVER::REQ_CHECK_IN_MATCH,
                                          CMD::LOCATION::REQ_GAME_ONE_MORE}));
    EXPECT_TRUE(audio->music().ends_with("platfrom/sound/hallbg.mp3")) << audio->music();
    EXPECT_TRUE(audio->musicLoops());
    EXPECT_NE(lobby->carousel(), nullptr);
    // These two addresses are not among the entry requests above. The ranking test answers them
    // after a tap on btn_rank.
    EXPECT_EQ(lobby->newRank(),
              (std::vector<std::string>{std::string(hallscenes::API) + "rankList?timeType=1&rankType=3",
                                        std::string(hallscenes::API) + "getIntegralRankImg?type=2"}));
    // Both buttons start hidden and wait for a server reply: getFirstPayStatus for the offer and
    // getRankTimeOpenStatus for the ranking.
    EXPECT_FALSE(node(*lobby, "btn_first_shopping")->isVisible());
    EXPECT_FALSE(node(*lobby, "btn_rank")->isVisible());
    EXPECT_FALSE(lobby->autoOpenFirstShopping());

    // The bind dot after both checks.
    ASSERT_TRUE(answer("getUserInfo", {{"code", 200}, {"data", {{"phone", "13800000001"}}}}));
    // This check is not in the entry list above; it is answered here after the getUserInfo reply.
    ASSERT_TRUE(answer("check_id_card", {{"code", 200}, {"isBind", true}}));
    EXPECT_TRUE(node(*lobby, "btn_activity/img_new")->isVisible());  // the follow page not seen yet
    // The event carries no data, so the flag must be stored before it is sent. With phone and
    // identity card bound and the follow page seen, nothing is left to keep the dot on.
    eng::UserDefault::instance().setStringForKey("SEE_FOLLOW_FLAG", "true");
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::FOLLOW_FLAG_CHANGE);
    EXPECT_FALSE(node(*lobby, "btn_activity/img_new")->isVisible());
}

TEST_F(Lobby, TheFirstEntryOfARunOpensActivityAndNoticeAndArmsTheOffer) {
    // SetUp has used up the first entry, so it is given back before the lobby opens.
    DataManager::Instance().resetFirstEnterHallScene();
    auto first = enter();
    EXPECT_TRUE(first->autoOpenFirstShopping());
    // One request belongs to every entry, and the second comes with the first entry.
    EXPECT_EQ(askedCount("getUserInfo?playerId=10001"), 2);
    // A phone of "0" means none is bound, which is why bBindPhoneFlag is expected to be false
    // below.
    ASSERT_TRUE(answer("getUserInfo", {{"code", 200}, {"data", {{"phone", "0"}}}}));
    ASSERT_TRUE(answer("check_id_card", {{"code", 200}, {"isBind", true}}));
    ASSERT_NE(lastOpened("hall.layer.ScrollImageLayer"), nullptr);
    EXPECT_EQ(lastOpened("hall.layer.ScrollImageLayer")->info,
              (eng::Value{{"bBindPhoneFlag", false}, {"bBindIDCardFlag", true}}));
    EXPECT_EQ(askedCount("getNoticeMsg"), 1);

    // The second lobby of the run adds a single getUserInfo request, from 2 to 3, and does not arm
    // the offer.
    first->removeFromParent();
    auto later = enter();
    EXPECT_FALSE(later->autoOpenFirstShopping());
    EXPECT_EQ(askedCount("getUserInfo?playerId=10001"), 3);
}

TEST_F(Lobby, TheMailBadge) {
    auto lobby = enter();
    auto* num = dynamic_cast<eng::Text*>(node(*lobby, "btn_email/txt_num"));
    ASSERT_TRUE(
        answer("getMailList",
               {{"code", 200}, {"data", {{{"isread", 0}}, {{"isread", 1}}, {{"isread", "0"}}, eng::Value::object()}}}));
    // Of the four mails, the number 0 and the string "0" are unread; the 1 and the entry without
    // isread are not counted.
    EXPECT_EQ(lobby->mailCount(), 2);
    EXPECT_EQ(num->getString(), "2");
    EXPECT_TRUE(num->isVisible());
    EXPECT_TRUE(node(*lobby, "btn_email/sprite_tip_num")->isVisible());
    // The dot on btn_more follows the mail count too.
    EXPECT_TRUE(node(*lobby, "btn_more/img_new")->isVisible());

    // The event sets the count directly, without a request, and 0 hides both the number and the
    // dot.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_UNREAD_NUM, eng::Value(0));
    EXPECT_FALSE(num->isVisible());
    EXPECT_FALSE(node(*lobby, "btn_more/img_new")->isVisible());

    // Every 60 s again; a reply whose data is no list counts none.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_UNREAD_NUM, eng::Value(3));
    // The count was just set to 3, so the 0 seen after this reply can come only from the reply
    // itself.
    step(60);
    ASSERT_TRUE(answer("getMailList", {{"code", 200}, {"data", "none"}}));
    EXPECT_EQ(lobby->mailCount(), 0);
    EXPECT_FALSE(node(*lobby, "btn_email/sprite_tip_num")->isVisible());
    // A failed request is not silent: the player gets one toast.
    step(60);
    ASSERT_TRUE(failRequest("getMailList"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取服务器地址失败!"});
}

TEST_F(Lobby, TheReliefFundAlertAfterBothReplies) {
    enter();
    // The first reply only says that the fund may be claimed. The alert needs the second request,
    // benefits, which carries the amounts.
    ASSERT_TRUE(answer("getbenefits", {{"code", 200}}));
    ASSERT_TRUE(
        answer("benefits?playerId=10001",
               {{"code", 200},
                {"data", {{"rewardNum", 300}, {"rewardType", "1001"}, {"limitTimes", 3}, {"currentTimes", 4}}}}));
    EXPECT_EQ(alertText(), "已成功领取救济金 300金豆 ，今日还可领取 0 次。");

    // The old alert is taken away so that the check at the end can speak only of the second entry.
    alert()->removeFromParent();
    enter();
    ASSERT_TRUE(answer("getbenefits", {{"code", 201}, {"msg", "不能领取"}}));
    // The count is still the one from the first entry, although getbenefits has been asked twice
    // by now. A refusal sends no claim, and its message is not shown.
    EXPECT_EQ(askedCount("benefits?playerId=10001"), 1);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(Lobby, TheClipboardJoinTakesOnlySixDigitsAndEmptiesTheClipboard) {
    // The recording bridge and the Android target are set before the lobby opens, so its native
    // calls are kept as AndroidCall records and can be counted.
    auto bridge = std::make_shared<eng::FakeNativeBridge>();
    eng::NativeBridge::setShared(bridge);
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    enter();
    // Calls and frames from the entry itself are thrown away, so the counts below belong to the
    // clipboard events alone.
    bridge->clear();
    takeFrames();

    for (const char* refused : {"房间号:12a456", "房间号:-12345", "房间号:1e+05", "房间号: 12345", "没有房间"}) {
        Utils::utils::sendCustomEvt(CMD::SYSTEM::GET_SYSTEM_COPY, eng::Value{{"value", refused}});
        EXPECT_EQ(alert(), nullptr) << refused;
    }
    // A text without a valid room number leaves the clipboard as it is: no native call is made.
    EXPECT_TRUE(bridge->methods().empty());

    Utils::utils::sendCustomEvt(CMD::SYSTEM::GET_SYSTEM_COPY, eng::Value{{"value", "来打牌 房间号:012345 等你"}});
    // The clipboard is emptied as soon as a room is recognised, before the player has answered the
    // question.
    EXPECT_EQ(bridge->methods(), std::vector<std::string>{"systemCopy"});
    EXPECT_EQ(std::get<eng::AndroidCall>(bridge->calls()[0]).args.size(), 1u);
    EXPECT_EQ(alertText(), "是否直接加入房间:012345?");
    pressAlert("btn_yes");
    auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, CMD::GATE_SERVER::REQ_JOIN_LOGIC_GAMEROOM);
    // The question shows the room as text, 012345, but the request carries a number, so the
    // leading zero is gone.
    EXPECT_EQ(decode("ReqJoinLogicGameRoom", frames[0].second)["roomId"], 12345);

    // Inside a game only the clipboard is emptied.
    bridge->clear();
    // Any game id other than the lobby's stands for being inside a game. The room text is valid,
    // yet no question appears.
    DataManager::Instance().setGameId(8852);
    Utils::utils::sendCustomEvt(CMD::SYSTEM::GET_SYSTEM_COPY, eng::Value{{"value", "房间号:654321"}});
    EXPECT_EQ(bridge->methods(), std::vector<std::string>{"systemCopy"});
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(Lobby, TheFirstPurchaseOfferOpensByItselfOnlyOnTheFirstLobbyAndOnce) {
    // Only the first lobby of a run is armed to open the offer by itself.
    DataManager::Instance().resetFirstEnterHallScene();
    auto lobby = enter();
    auto* offer = node(*lobby, "btn_first_shopping");
    // One round of the check: the event must first send a single CLOSE_FIRST_SHOPPING, then ask
    // the server, whose reply is given here. The event log is cleared at the start so that earlier
    // rounds are not counted.
    const auto check = [&](const eng::Value& reply) {
        sent.clear();
        Utils::utils::sendCustomEvt(CMD::USER_DEFINE::CHECK_FIRST_SHOPPING);
        const auto names = sentNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "CLOSE_FIRST_SHOPPING"), 1);
        ASSERT_TRUE(answer("getFirstPayStatus?playerId=10001", reply));
    };
    check({{"code", 200}, {"flag", true}});
    EXPECT_TRUE(offer->isVisible());
    EXPECT_EQ(openedPaths(), std::vector<std::string>{"hall.layer.FirstShoppingLayer"});
    // The same reply again keeps the button but opens no second window, because the first opening
    // used up the arming.
    check({{"code", 200}, {"flag", true}});
    EXPECT_EQ(openedPaths().size(), 1u);
    // The flag decides whether the button shows, even after it has been visible.
    check({{"code", 200}, {"flag", false}});
    EXPECT_FALSE(offer->isVisible());
    // A refusal shows the server's own message, while a request that fails outright shows a fixed
    // text.
    check({{"code", 500}, {"msg", "活动未开启"}});
    EXPECT_EQ(toasts().back(), "活动未开启");
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::CHECK_FIRST_SHOPPING);
    ASSERT_TRUE(failRequest("getFirstPayStatus"));
    EXPECT_EQ(toasts().back(), "获取数据失败");

    // In a later lobby the button still appears, but the window count stays at 1.
    lobby->removeFromParent();
    auto later = enter();
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::CHECK_FIRST_SHOPPING);
    ASSERT_TRUE(answer("getFirstPayStatus", {{"code", 200}, {"flag", true}}));
    EXPECT_TRUE(node(*later, "btn_first_shopping")->isVisible());
    EXPECT_EQ(openedPaths().size(), 1u);
}

TEST_F(Lobby, TheDdsQuickGameWaitsForItsDownload) {
    auto lobby = enter();
    // What the wait layer must receive. The lobby keeps such info while the pack downloads and
    // hands it over afterwards.
    const eng::Value info = {
        {"type", 5}, {"goldType", 1}, {"socketId", 8850}, {"socketType", 2}, {"arrSafeIps", eng::Value::array()}};
    // SetUp installs only match and club, so this tap leads to the download question.
    tapNode(*lobby, "btn_dds");
    EXPECT_EQ(alertText(), "未安装游戏，是否确定下载？");
    pressAlert("btn_yes");
    auto* down = onScene<hallfix::DownGame>();
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->gameId(), 8850);
    // Another game's download ends first. Its id, 8852, is not the awaited 8850, so nothing may
    // open.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, eng::Value(8852));
    EXPECT_TRUE(openedPaths().empty());
    // The list is extended before finish() sends its event, so dds already counts as installed
    // when the lobby reacts.
    installPacks({"match", "club", "dds"});
    down->finish();
    ASSERT_EQ(openedPaths(), std::vector<std::string>{"dds.layer.WaitLayer"});
    EXPECT_EQ(uitest::opened()[0].info, info);
    // The kept info is spent by the opening, which is why a repeated finish event for the same
    // game opens nothing more.
    EXPECT_FALSE(lobby->cachedInfo().has_value());
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, eng::Value(8850));
    EXPECT_EQ(openedPaths().size(), 1u);

    tapNode(*lobby, "btn_dds");  // installed now: straight to its wait layer
    EXPECT_EQ(openedPaths().size(), 2u);
}

TEST_F(Lobby, TheRankingButtonAndWindow) {
    // open() is used here because the scale must be seen at 0 and then growing; the button appears
    // with the reply, not with the entry.
    auto lobby = open<HallScene>();
    auto* rank = node(*lobby, "btn_rank");
    ASSERT_TRUE(answer("getRankTimeOpenStatus", {{"status", true}}));
    EXPECT_TRUE(rank->isVisible());
    EXPECT_EQ(rank->getScale(), 0);
    // After 1.6 s the button has reached full size and one whole turn.
    step(1.6);
    EXPECT_FLOAT_EQ(rank->getScale(), 1);
    EXPECT_FLOAT_EQ(rank->getRotation(), 360);

    tapNode(*lobby, "btn_rank");
    // The waiting sign stays up while the two ranking requests are under way.
    EXPECT_TRUE(UiManager::Instance()._waitNode && UiManager::Instance()._waitNode->getParent());
    // The replies come in the reverse order on purpose. One alone opens nothing, and the window's
    // info still follows the order of the requests, rankList first.
    ASSERT_TRUE(answer("getIntegralRankImg?type=2", {{"img", "b"}}));
    EXPECT_TRUE(openedPaths().empty());
    ASSERT_TRUE(answer("rankList?timeType=1&rankType=3", {{"thisWeek", eng::Value::array()}}));
    ASSERT_EQ(openedPaths(), std::vector<std::string>{"hall/layer/NewRankLayer"});
    EXPECT_EQ(uitest::opened()[0].info, eng::Value::array({{{"thisWeek", eng::Value::array()}}, {{"img", "b"}}}));
    EXPECT_FALSE(UiManager::Instance()._waitNode->getParent());

    // One failed request is enough to keep the window shut, even though the other is answered, and
    // it gives a single toast.
    tapNode(*lobby, "btn_rank");
    ASSERT_TRUE(failRequest("rankList"));
    ASSERT_TRUE(answer("getIntegralRankImg", {{"img", "b"}}));
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取服务器地址失败!"});
    tapNode(*lobby, "btn_rank");
    // An empty body with status 200 is no transport failure but still unusable, and it has its own
    // text.
    ASSERT_TRUE(answer("rankList", "", 200));
    ASSERT_TRUE(answer("getIntegralRankImg", {{"img", "b"}}));
    EXPECT_EQ(toasts().back(), "http返回登录参数错误！");
    EXPECT_EQ(openedPaths().size(), 1u);

    // With a closed ranking period the button stays hidden in a fresh lobby.
    auto hidden = open<HallScene>();
    ASSERT_TRUE(answer("getRankTimeOpenStatus", {{"status", false}}));
    EXPECT_FALSE(node(*hidden, "btn_rank")->isVisible());
}

TEST_F(Lobby, ButtonsOpenTheirWindows) {
    auto lobby = enter();
    struct Case {
        const char* button;
        const char* module;
        eng::Value info;
    };
    // The activity flags are null, not false, because this test never answers the bind checks: not
    // known yet differs from not bound.
    const Case opened[] = {
        {"btn_record", "game/layer/HallRecordLayer", 1},
        {"btn_tuiguang", "hall.layer.TuiguangLayer", nullptr},
        {"btn_activity", "hall.layer.ScrollImageLayer", {{"bBindPhoneFlag", nullptr}, {"bBindIDCardFlag", nullptr}}},
        {"btn_create_room", "game/layer/CreateRoomLayer", nullptr},
    };
    for (const auto& c : opened) {
        // Clearing the record before each tap makes the single expected path belong to this
        // button.
        uitest::opened().clear();
        tapNode(*lobby, c.button);
        ASSERT_EQ(openedPaths(), std::vector<std::string>{c.module}) << c.button;
        EXPECT_EQ(uitest::opened()[0].info, c.info) << c.button;
    }

    // The windows opened with their data: each class's pre-fetch first (stood in for here).
    const std::pair<const char*, const char*> fetched[] = {{"btn_getGold", "hall.layer.GetGoldLayer"},
                                                           {"btn_notice", "hall.layer.NoticeLayer"},
                                                           {"btn_share", "hall.layer.ShareLayer"},
                                                           {"btn_sign", "hall.layer.SignLayer"},
                                                           {"btn_bingo", "hall.layer.PrizeLayer"},
                                                           {"btn_oneGetPrize", "hall.layer.GetPrizeLayer"},
                                                           {"btn_onlinePirze", "hall.layer.OnlinePrizeLayer"},
                                                           {"btn_head", "hall.layer.UserInfoLayer"},
                                                           {"btn_email", "hall.layer.MailListLayer"}};
    // Each registered fetch finishes at once with the module's own name, so the check below shows
    // that every window got its own data under httpData. The name is copied into a string that the
    // callback owns.
    for (const auto& [button, module] : fetched)
        UiManager::Instance().registerWindowDataFetch(
            module, [module = std::string(module)](UIBase* caller, const SendFn&, auto done) {
                if (caller) done(eng::Value{{"for", module}});
            });
    tapNode(*lobby, "btn_more");
    EXPECT_TRUE(node(*lobby, "node_more")->isVisible());
    for (const auto& [button, module] : fetched) {
        uitest::opened().clear();
        tapNode(*lobby, button);
        ASSERT_EQ(openedPaths(), std::vector<std::string>{module}) << button;
        // The user window is the exception: it also gets the player's id, as text.
        eng::Value info = {{"httpData", {{"for", module}}}};
        if (std::string(button) == "btn_head") info["userId"] = "10001";
        EXPECT_EQ(uitest::opened()[0].info, info) << button;
    }
    tapNode(*lobby, "btn_close");
    EXPECT_FALSE(node(*lobby, "node_more")->isVisible());

    // SetUp switches the match feature on; switched off, the button only shows a toast.
    UiManager::Instance().MATCH = false;
    tapNode(*lobby, "btn_enter_match");
    EXPECT_EQ(toasts().back(), "比赛功能暂未开放！");
    tapNode(*lobby, "btn_test");  // a module no pack provides: logged, and the lobby stays
    step(0.1);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene.get());

    // Only the two default_ keys are passed on. "other" is dropped, and the bind flags are added
    // as for btn_activity.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::GET_GOLD_WAY_OPEN_ACTIVE,
                                eng::Value{{"default_page", 2}, {"default_gonggao", 1}, {"other", 3}});
    EXPECT_EQ(
        lastOpened("hall.layer.ScrollImageLayer")->info,
        (eng::Value{
            {"default_page", 2}, {"default_gonggao", 1}, {"bBindPhoneFlag", nullptr}, {"bBindIDCardFlag", nullptr}}));
    uitest::opened().clear();
    // This event leads to the same window as btn_bingo.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::GET_GOLD_WAY_OPEN_TURN);
    EXPECT_EQ(openedPaths(), std::vector<std::string>{"hall.layer.PrizeLayer"});
}

TEST_F(Lobby, GamesGoToTheirRoomsAndTheGoldButtonLeavesAfterTheExitAnimation) {
    auto lobby = enter();
    // The room layer gets the bare game id as its info, while the wait layer below gets an object
    // that describes the socket and the game to create.
    lobby->joinGame(gameConfig::gameId::QMR);
    ASSERT_NE(lastOpened("hall/layer/BRRoomLayer"), nullptr);
    EXPECT_EQ(lastOpened("hall/layer/BRRoomLayer")->info, gameConfig::gameId::QMR);
    lobby->joinGame(gameConfig::gameId::WZQ);
    ASSERT_NE(lastOpened("wzq/layer/WzqWaitLayer"), nullptr);
    const auto& wzq = lastOpened("wzq/layer/WzqWaitLayer")->info;
    EXPECT_EQ(wzq["type"], 1);
    EXPECT_EQ(wzq["socketId"], gameConfig::gameId::WZQ);
    EXPECT_EQ(wzq["socketType"], 1);
    EXPECT_EQ(wzq["createInfo"], (eng::Value{{"a", 1}}));

    auto* dds = node(*lobby, "btn_dds");
    // The resting place is taken before the tap, since the exit animation moves the button from
    // there.
    const eng::Vec2 rest = dds->getPosition();
    tapNode(*lobby, "btn_enter_gold");
    EXPECT_FALSE(node(*lobby, "btn_rank")->isVisible());
    // At 0.45 s the button has been moving for only about 0.05 s, so it lies between 100 and 1036
    // past its resting place, and the lobby must still be the running scene.
    step(0.45);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene.get());
    EXPECT_GT(dds->getPositionX(), rest.x + 100);  // it left 0.4 s after the others began
    EXPECT_LT(dds->getPositionX(), rest.x + 1036);
    // Another 0.1 s completes the exit, and only then is the scene replaced by the gold one.
    step(0.1);
    auto* running = eng::Director::instance().getRunningScene();
    ASSERT_NE(running, scene.get());
    EXPECT_NE(dynamic_cast<GoldTimesScene*>(running->getChildren().front().get()), nullptr);
}

TEST_F(Lobby, TheEntryAnimation) {
    auto lobby = open<HallScene>();
    auto* top = node(*lobby, "node_top");
    auto* bottom = node(*lobby, "node_bottom");
    auto* online = node(*lobby, "btn_onlinePirze");
    auto* activity = node(*lobby, "node_activity");
    // The top part starts 200 above its place and the bottom part 200 below; the tolerance of 8
    // leaves room for a little movement since the opening.
    EXPECT_NEAR(top->getPositionY(), 200, 8);
    EXPECT_NEAR(bottom->getPositionY(), -200, 8);
    step(0.2);
    const float startX = online->getPositionX();
    // This brings the time to 0.35 s, still inside the wait, so the button must not have moved at
    // all.
    step(0.15);
    EXPECT_FLOAT_EQ(online->getPositionX(), startX);  // it waits 0.4 s
    // At 0.7 s everything has arrived: both bars are at 0 and the button has travelled 1136 to the
    // left.
    step(0.35);
    EXPECT_FLOAT_EQ(top->getPositionY(), 0);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 0);
    EXPECT_NEAR(online->getPositionX(), startX - 1136, 0.5f);
    EXPECT_NEAR(activity->getPositionX(), 195, 0.5f);
}

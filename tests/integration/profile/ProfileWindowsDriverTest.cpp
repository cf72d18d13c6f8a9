// The profile, activity, share, ranking, record, report and support windows walked by the
// scripted driver against the stand-in hall web server, opened the way the lobby (or a pack)
// opens them. Screenshots of their states go to <build>/gallery as "<module>@<state>.png".
#include <thread>

#include "client/app/manager/GameManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/club/ClubData.h"
#include "client/club/ClubHttp.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallSocket.h"
#include "client/hall/layer/ShareLayer.h"
#include "client/hall/layer/UserInfoLayer.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/Utils.h"
#include "engine/platform/Json.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/UserDefault.h"
#include "tests/integration/HallDriver.h"
#include "tests/support/PeerWait.h"

using testsupport::LocalHall;

namespace {

class Driver : public halldriver::Fixture {
protected:
    // The stand-in's log of the web requests to one endpoint: their decoded queries.
    std::vector<eng::Value> asked(const std::string& endpoint) {
        // Built anew from the server's log on each call, so a later call also sees requests made
        // since the earlier one. Tests rely on this when they count requests over the whole test,
        // not per window. No match gives an empty vector.
        std::vector<eng::Value> v;
        for (const auto& r : hall.control("requests"))
            if (r.value("path", std::string()) == "/mirelan/i/appinterface/" + endpoint) v.push_back(r["query"]);
        return v;
    }
    // Same reading of the log for messages on the hall socket. There the path holds the message
    // name, such as REQ_GET_ACCOUNTINFO, and the peer field tells these entries from web requests.
    std::vector<eng::Value> askedTcp(const std::string& what) {
        std::vector<eng::Value> v;
        for (const auto& r : hall.control("requests"))
            if (r.value("peer", std::string()) == "tcp" && r.value("path", std::string()) == what)
                v.push_back(r["query"]);
        return v;
    }
    // Game time runs with real time while the stand-in answers on its socket, bounded.
    static bool pumpUntil(const std::function<bool()>& done) {
        return peerwait::pumpUntil(done, std::chrono::milliseconds(2), 0.01);
    }
    eng::Value fetchJson(const std::string& pathAndQuery) {
        auto r = LocalHall::fetch("http://" + hall.webHost() + "/mirelan/i/appinterface/" + pathAndQuery);
        return eng::json::parse(r.body).value_or(eng::Value());
    }
};

// The club pack as its own server would answer it: rounds and replays from the stand-in.
class StandInClubHttp final : public ClubHttp {
public:
    // The base must end in a slash, because get joins it to the path with nothing between:
    // ".../appinterface/" and "clubHistoryLog?gameId=8857&roomId=123456".
    explicit StandInClubHttp(std::string base) : _base(std::move(base)) {}
    // Returns nothing to the caller: the rounds arrive later as a RECORD_LOG event. dump writes a
    // number as plain digits, which suits a query, but would leave the quotes on a string, so pass
    // numeric ids as the tests here do.
    void getHistoryLog(const eng::Value& gameId, const eng::Value& roomId) override {
        get("clubHistoryLog?gameId=" + gameId.dump() + "&roomId=" + roomId.dump(), [](const eng::Value& reply) {
            Utils::utils::sendCustomEvt(CMD::USER_DEFINE::RECORD_LOG, eng::Value{{"data", reply["data"]}});
        });
    }
    // Only the room goes to the server. The round number in times is kept aside and joined to the
    // gameId from the reply in the REMARK_MOVE event. Both arguments are captured by value because
    // the reply may come after the caller's references have ended.
    void getRemarkMove(const eng::Value& roomId, const eng::Value& times) override {
        get("clubRemarkMove?roomId=" + roomId.dump(), [roomId, times](const eng::Value& reply) {
            Utils::utils::sendCustomEvt(
                CMD::USER_DEFINE::REMARK_MOVE,
                eng::Value{{"data", {{"gameId", reply["gameId"]}, {"roomId", roomId}, {"times", times}}}});
        });
    }

private:
    // Calls ok just for a successful response whose body parses to a JSON object; anything else is
    // dropped without an event, and a walk waiting for the data then runs into its time limit. The
    // callback holds ok and not this object, so a test may reset the club instance while a reply
    // is still due.
    void get(const std::string& path, std::function<void(const eng::Value&)> ok) {
        eng::HttpClient::instance().get(_base + path, [ok](const eng::HttpResponse& r) {
            auto reply = r.succeeded() ? eng::json::parse(r.body) : std::nullopt;
            if (reply && reply->is_object()) ok(*reply);
        });
    }
    std::string _base;
};
// Minimal club state for the record windows: entering a club or desk does nothing, lookups by id
// find no club, and the entered club is fixed at 12.
struct StandInClubData final : ClubData {
    void enterClub() override {}
    void setEnterDesk(const eng::Value&) override {}
    // Answers at once through done. The callback must be called, or whatever the caller put in it
    // would not run.
    void isGameExit(const eng::Value&, std::function<void()> done) override { done(); }
    std::optional<eng::Value> getClubInfoById(const eng::Value&) override { return std::nullopt; }
    eng::Value getEnterClub() override { return {{"clubId", 12}}; }
};

}  // namespace

TEST_F(Driver, OwnAndOtherProfiles) {
    // The data is fetched first and the window is opened from the callback, so the window does not
    // exist yet when this call returns. The walk therefore starts with a wait.
    UserInfoLayer::getWindowHttpData(
        nullptr, UIBase::getSendFn(),
        [](const eng::Value& data) {
            UiManager::Instance().openWindow("hall.layer.UserInfoLayer", {{"userId", "10001"}, {"httpData", data}});
        },
        {}, "10001");
    // The test takes an empty string from walk as a script that ran through; otherwise the
    // returned text shows in the failure. The signature holds spaces and an ampersand on purpose,
    // since an unencoded ampersand would cut the query value short.
    EXPECT_EQ(walk("wait UserInfoLayer 10\n"
                   "expect-text UserInfoLayer/txt_id ID：10001\n"
                   "expect-text UserInfoLayer/txt_name 昵称：本地玩家的长...\n"
                   "wait UserInfoLayer/btn_bindingPone 5\n"
                   "advance 0.5\n"
                   "shot hall.layer.UserInfoLayer@own.png\n"
                   "type UserInfoLayer/txt_siginInput 今天手气不错 & 继续\n"
                   "tap UserInfoLayer/btn_changeSign\n"
                   "advance 0.5\n"
                   "tap UserInfoLayer/btn_close\n"
                   "advance 0.2\n"),
              "");
    auto sign = asked("changeSign");
    ASSERT_EQ(sign.size(), 1u);
    EXPECT_EQ(sign[0]["sign"], "今天手气不错 & 继续");  // whole, through the encoding
    EXPECT_EQ(sign[0]["playerId"], "10001");

    // The second way in: a bare player id instead of a table with ready data, and the module name
    // written with slashes.
    UiManager::Instance().openWindow("hall/layer/UserInfoLayer", 10002);
    EXPECT_EQ(walk("wait UserInfoLayer 10\n"
                   "expect-text UserInfoLayer/txt_id ID：10002\n"
                   "expect-text UserInfoLayer/txt_sign 今天也要赢\n"
                   "advance 0.5\n"
                   "shot hall.layer.UserInfoLayer@other.png\n"),
              "");
    EXPECT_TRUE(asked("getPlayerPhoneNumber").size() == 1u);  // the own profile's only
}

TEST_F(Driver, EveryActivityTabAndThePhoneBindingBySmsCode) {
    UiManager::Instance().openWindow("hall.layer.ScrollImageLayer", {{"default_page", 1}, {"bBindPhoneFlag", false}});
    // The script grows as one string, so each piece has to end in a newline or the next step would
    // run into it.
    std::string script =
        "wait ScrollImageLayer/page_1 10\nadvance 0.5\nshot hall.layer.ScrollImageLayer@notice-1.png\n";
    // Type 1 is already pictured as the opening state, and content 3, the phone form, gets its own
    // walk after the window is reopened.
    for (int t : {2, 4, 5})
        script += "tap page_1/check_type_" + std::to_string(t) +
                  "\nadvance 0.2\nshot hall.layer.ScrollImageLayer@notice-" + std::to_string(t) + ".png\n";
    // The type tabs exist on both pages under the same names, so the page prefix in the tap paths
    // decides which set is meant. From here on it is page_2.
    script += "tap check_page_2\nadvance 0.2\n";
    for (int t = 1; t <= 5; ++t)
        script += "tap page_2/check_type_" + std::to_string(t) +
                  "\nadvance 0.2\nshot hall.layer.ScrollImageLayer@activity-" + std::to_string(t) + ".png\n";
    EXPECT_EQ(walk(script + "tap ScrollImageLayer/btn_close\nadvance 0.2\n"), "");
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("SEE_FOLLOW_FLAG"), "true");

    // Opened again straight on content 3.
    UiManager::Instance().openWindow("hall.layer.ScrollImageLayer", {{"default_page", 1}, {"default_gonggao", 3}});
    // The countdown text is checked directly after the tap, with no advance between, because it
    // must still read 60. The typed code contains an ampersand to test the query encoding.
    EXPECT_EQ(walk("wait node_content_3/txt_phone 10\n"
                   "advance 0.5\n"
                   "type node_content_3/txt_phone 13800000000\n"
                   "tap node_content_3/btn_sendCode\n"
                   "expect-text node_content_3/txt_time 已发送(60)s\n"
                   "shot hall.layer.ScrollImageLayer@phone-code-sent.png\n"
                   "type node_content_3/txt_code 12&34\n"
                   "tap node_content_3/btn_enter\n"
                   "advance 0.5\n"),
              "");
    auto bound = asked("bindingPhone");
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0]["validateCode"], "12&34");  // one value, not an extra key
    EXPECT_EQ(bound[0]["phone"], "13800000000");
    // Sent unencoded, validateCode=12&34 would be read as validateCode 12 plus a separate key
    // named 34.
    EXPECT_FALSE(bound[0].contains("34"));
    EXPECT_EQ(sentData(std::string(CMD::USER_DEFINE::BIND_STATE_CHANGED)).size(), 1u);
}

TEST_F(Driver, AFinishedWeChatShareAsksForTheRewardOnce) {
    // The hall connection the account request goes out on.
    auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
    ASSERT_TRUE(st.ok) << st.error;
    // Matches the playerId expected in the account request at the end of the test.
    DataManager::Instance().getSocketInfos()["uname"] = "10001";
    HallSocket::Instance().init("127.0.0.1", hall.tcpPort, 0, 0);
    // A positive heart period is the sign that the server's greeting has arrived. The answer comes
    // over a real socket, so game time has to be pumped here before the share begins.
    ASSERT_TRUE(pumpUntil([] { return HallSocket::Instance().heartPeriod() > 0; })) << "no greeting";
    // As with the profile, the window opens from the fetch callback with its data in hand.
    hall::ShareLayer::getWindowHttpData(nullptr, UIBase::getSendFn(), [](const eng::Value& data) {
        UiManager::Instance().openWindow("hall.layer.ShareLayer", {{"httpData", data}});
    });
    EXPECT_EQ(walk("wait ShareLayer 10\n"
                   "expect-text ShareLayer/txt_info 可领取奖励次数 2/5\n"
                   "expect-text ShareLayer/list/txt_goldNum 金豆:100\n"
                   "advance 0.5\n"
                   "shot hall.layer.ShareLayer@log.png\n"
                   "tap ShareLayer/btn_friend\n"
                   "advance 0.5\n"),
              "");
    ASSERT_EQ(asked("getShareInfo").size(), 1u);
    // WeChat's report of the finished share, as the native shell sends it.
    UtilsCall::onAnswer({{"cmd", std::string(CMD::SYSTEM::WCHAT_OTHER_SUCCESS)}});
    EXPECT_EQ(walk("wait GetThingsLayer/txt_count 10\n"
                   "expect-text GetThingsLayer/txt_count /2\n"
                   "advance 1\n"
                   "shot hall.layer.ShareLayer@reward.png\n"),
              "");
    EXPECT_EQ(asked("reqShareSuc").size(), 1u);
    // Compares the whole query, so an extra or missing key fails too. The key here is spelled
    // playerid, all in lower case, and the type is text because query values are strings.
    EXPECT_EQ(asked("reqShareSuc")[0], (eng::Value{{"playerid", "10001"}, {"type", "15"}}));
    EXPECT_EQ(asked("getShareNumInfo").size(), 2u);  // the counter fetched again
    // ... and the new balances asked of the hall server.
    ASSERT_TRUE(pumpUntil([&] { return !askedTcp("REQ_GET_ACCOUNTINFO").empty(); }));
    // Read again after the pump, which stops as soon as one request is logged; the size check then
    // rules out a second one logged by now.
    const auto accounts = askedTcp("REQ_GET_ACCOUNTINFO");
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["playerId"], "10001");
    // The hall socket is a singleton and would otherwise stay connected after this test to a
    // server that belongs to its fixture.
    HallSocket::Instance().distory();
}

TEST_F(Driver, BothRankings) {
    // The window takes both replies by position: the rank list first, then the integral image
    // reply.
    eng::Value replies = eng::Value::array(
        {fetchJson("rankList?timeType=1&rankType=3"), fetchJson("getIntegralRankImg?type=2")});
    UiManager::Instance().openWindow("hall/layer/NewRankLayer", replies);
    // The score label is shortened to units of ten thousand, so 234.6万 stands for about 2,346,000.
    EXPECT_EQ(walk("wait NewRankLayer/list_rank 5\n"
                   "expect-text list_rank/txt_score 234.6万\n"
                   "advance 0.5\n"
                   "shot hall.layer.NewRankLayer@week.png\n"
                   "tap NewRankLayer/btn_close\n"
                   "advance 0.2\n"),
              "");
    // This window is opened without data, so the walk waits for the club name, and for the player
    // name only after the player tab is tapped.
    UiManager::Instance().openWindow("hall/layer/RankLayer");
    EXPECT_EQ(walk("wait RankLayer/img_bg 5\n"
                   "wait RankLayer/text_club_name 5\n"
                   "expect-text RankLayer/text_club_name 岳阳麻将之家\n"
                   "advance 0.2\n"
                   "shot hall.layer.RankLayer@clubs.png\n"
                   "tap RankLayer/btn_player\n"
                   "wait RankLayer/text_player_name 5\n"
                   "expect-text RankLayer/text_player_name 一二三四五六\n"
                   "advance 0.2\n"
                   "shot hall.layer.RankLayer@players.png\n"),
              "");
}

TEST_F(Driver, TheRoundsOfARoomAndTheReplayOfAMissingPack) {
    ClubHttp::setInstance(std::make_shared<StandInClubHttp>("http://" + hall.webHost() + "/mirelan/i/appinterface/"));
    ClubData::setInstance(std::make_shared<StandInClubData>());
    // An empty list means no pack counts as installed. The replay button must then end in an
    // alert; the next test lists yymj for the same game and reaches the scene.
    eng::UserDefault::instance().setStringForKey("strUpdateList", "[]");
    // The window's root node is called RecordInfoLayer although the module is RecordMoreLayer,
    // hence the names in the script.
    UiManager::Instance().openWindow("hall/layer/RecordMoreLayer", {{"gameId", 8857}, {"roomId", 123456}});
    EXPECT_EQ(walk("wait RecordInfoLayer 5\n"
                   "wait RecordInfoLayer/text_room_id 5\n"
                   "expect-text RecordInfoLayer/text_room_id 房间：123456\n"
                   "expect-text RecordInfoLayer/text_win +30\n"
                   "advance 0.5\n"
                   "shot hall.layer.RecordMoreLayer@rounds.png\n"
                   "tap RecordInfoLayer/btn_more\n"
                   "wait AlertLayer 5\n"
                   "advance 0.5\n"
                   "shot hall.layer.RecordMoreLayer@replay-missing-pack.png\n"),
              "");
    ClubHttp::setInstance(nullptr);
    ClubData::setInstance(nullptr);
}

TEST_F(Driver, TheReplayButtonReachesThePacksReplaySceneWithTheWholeParameter) {
    ClubHttp::setInstance(std::make_shared<StandInClubHttp>("http://" + hall.webHost() + "/mirelan/i/appinterface/"));
    ClubData::setInstance(std::make_shared<StandInClubData>());
    // Unlike the test before, the pack is really present: its folder is registered here and its
    // name is listed below.
    eng::ModuleRegistry::instance().setPackFolders({{TEST_PACKS_DIR, eng::ModuleOrigin::Installed}});
    GameManager::Instance().initManager();
    eng::UserDefault::instance().setStringForKey("strUpdateList", R"(["yymj"])");
    // Lives on this test's stack while UiManager keeps a pointer to it, so the pointer is cleared
    // before the test ends.
    AppBase app;
    UiManager::Instance().setApp(&app);
    UiManager::Instance().openWindow("hall/layer/RecordMoreLayer", {{"gameId", 8857}, {"roomId", 123456}});
    EXPECT_EQ(walk("wait RecordInfoLayer/btn_more 5\n"
                   "advance 0.5\n"
                   "tap RecordInfoLayer/btn_more\n"
                   "wait txt_replay 10\n"
                   "advance 0.5\n"
                   "shot hall.layer.RecordMoreLayer@replay-scene.png\n"),
              "");
    auto entered = sentData("REPLAY_ENTERED");
    ASSERT_EQ(entered.size(), 1u);
    // The expected parameter starts from the configured loader for game 8857, type 1, and differs
    // in one field: the scene's package name points to the pack's replay scene.
    eng::Value loader = gameConfig::gameConfig().entry(8857, 1)->loader;
    loader["scene"]["packageName"] = "yymj/RemarkScene";
    EXPECT_EQ(
        entered[0],
        (eng::Value{{"roomId", 123456}, {"times", 1}, {"loadConfig", loader}, {"socketId", 8857}, {"socketType", 1}}));
    // Opening the replay must also make the replayed game the current one, both its id and its
    // type.
    EXPECT_EQ(DataManager::Instance().getGameId(), 8857);
    EXPECT_EQ(DataManager::Instance().getGameType(), 1);
    UiManager::Instance().setApp(nullptr);
    ClubHttp::setInstance(nullptr);
    ClubData::setInstance(nullptr);
}

TEST_F(Driver, AReportFromASearchedPlayer) {
    UiManager::Instance().openWindow("hall/layer/ReportLayer");
    // The list first shows player 10004; searching 10002 puts a different player in the selected
    // node, so the report is shown to follow the search and not the list. The last advance gives
    // the form time to close and the list to be fetched again.
    EXPECT_EQ(walk("wait ReportLayer 5\n"
                   "wait listview_player/txt_id 5\n"
                   "expect-text listview_player/txt_id ID:10004\n"
                   "advance 0.3\n"
                   "shot hall.layer.ReportLayer@list.png\n"
                   "type ReportLayer/textfield_id 10002\n"
                   "tap ReportLayer/btn_search_id\n"
                   "wait node_selected_player/txt_name 5\n"
                   "expect-text node_selected_player/txt_name 第二位玩家\n"
                   "tap node_selected_player/btn_report\n"
                   "advance 0.6\n"
                   "type panel_report_info/textfield_content 他在房间里辱骂其他玩家\n"
                   "shot hall.layer.ReportLayer@form.png\n"
                   "tap panel_report_info/btn_report\n"
                   "advance 1\n"),
              "");
    auto reported = asked("reportPlayer");
    ASSERT_EQ(reported.size(), 1u);
    // The id of the player reported on, not of the one reporting.
    EXPECT_EQ(reported[0]["reportId"], "10002");
    EXPECT_EQ(reported[0]["reason"], "他在房间里辱骂其他玩家");
    EXPECT_EQ(asked("getReportList").size(), 2u);  // asked again once the form had closed
}

TEST_F(Driver, SupportWindowsAndBindings) {
    // One row of the table below: the module to open and the script step that proves it has
    // loaded.
    struct Window {
        const char* module;
        const char* check;  // a step that holds once the window shows its data
    };
    // Windows that show contact data are checked by that text, the rest by waiting for a node.
    // AgentContactLayer is looked up as NoticeLayer, the name its content appears under.
    const Window windows[] = {
        {"hall.layer.TuiguangLayer", "expect-text TuiguangLayer/txt_kf 800012345"},
        {"hall/layer/FeedbackLayer", "expect-text FeedbackLayer/text_wx_account hall_service"},
        {"hall/layer/CooperateLayer", "expect-text CooperateLayer/text_qq_account 800054321"},
        {"hall/layer/AgentContactLayer", "wait NoticeLayer/scroll_notice 5"},
        {"hall.layer.BecomeDLLayer", "wait BecomeDLLayer/btn_ok 5"},
        {"hall/layer/ApplyExtensionLayer", "wait ApplyExtensionLayer/btn_apply 5"},
        {"hall/layer/BindingPhoneLayer", "wait BindingPhoneLayer/btn_sendCode 5"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.module);
        auto window = UiManager::Instance().openWindow(w.module);
        // The table mixes dots and slashes in module names; normalise brings them to one form for
        // the picture's file name.
        const std::string shot = eng::ModuleRegistry::normalise(w.module) + "@localhall.png";
        EXPECT_EQ(walk(std::string(w.check) + "\nadvance 0.6\nshot " + shot + "\n"), "");
        // Taken down before the next round, so the windows do not pile up and cover one another in
        // the pictures.
        window->removeFromParent();
    }
    UiManager::Instance().openWindow("hall/layer/BindingCodeLayer", 1);
    EXPECT_EQ(walk("wait BindingCodeLayer/txt_code 5\n"
                   "advance 0.5\n"
                   "type BindingCodeLayer/txt_code 123\n"
                   "shot hall.layer.BindingCodeLayer@typed.png\n"
                   "tap BindingCodeLayer/btn_enter\n"
                   "advance 0.5\n"),
              "");
    ASSERT_EQ(asked("bindInviteCode").size(), 1u);
    // The typed digits arrive as the string 123 under icode, with the player under uid, and
    // nothing else in the query.
    EXPECT_EQ(asked("bindInviteCode")[0], (eng::Value{{"uid", "10001"}, {"icode", "123"}}));
}

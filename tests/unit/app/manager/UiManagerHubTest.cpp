/*
 * Drives the UI manager by sending custom events and checks what it opens, stores, logs or passes
 * on. The fixture registers recording modules, so opened() lists the requested paths with their
 * info, while a listener of its own collects the CUSTOM events. One table covers commands that
 * need a single event; the later cases follow longer flows such as the play-again invitation and
 * the push queue. The managers, store and configuration are process-wide, so SetUp puts them in a
 * known state and TearDown restores the configuration. Scene changes and focus-delayed work show
 * up after step() has run a frame.
 */
#include <chrono>
#include <filesystem>

#include "client/app/MyApp.h"
#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/models/UserEntity.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/cmd/CMD.h"
#include "client/common/other/PbSocket.h"
#include "engine/core/Log.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemShell.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/UiTestFixture.h"

using namespace uitest;
using Utils::utils::sendCustomEvt;
namespace U = CMD::USER_DEFINE;
namespace S = CMD::SYSTEM;

namespace {

constexpr int kGame = 8851;  // a game with a configured wait layer in these tests
constexpr int kType = 1;

class Hub : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // A file of its own per process, kept on disk so that the logout case can open it a second
        // time and see what was really written.
        storeFile =
            (std::filesystem::temp_directory_path() / ("hubtest_" + std::to_string(::getpid()) + ".json")).string();
        eng::UserDefault::instance().open(storeFile);
        // The paths mix slashes and dots on purpose: last() compares the whole string, so a module
        // has to be registered and looked up in the spelling the hub uses.
        for (const char* p : {"pdk/layer/PdkWaitLayer", "hall/HallScene", "app.views.LoginScene", "match.MatchScene"})
            registerRecording(p);
        auto entry = std::make_shared<gameConfig::GameTypeEntry>();
        entry->waitLayer = "pdk/layer/PdkWaitLayer";
        auto& cfg = gameConfig::gameConfig();
        // Copied before the first change, because rows of the table below add entries too.
        // TearDown puts the copy back for the tests that follow.
        saved = cfg.entries;
        savedUrl = cfg.url;
        cfg.entries[gameConfig::gameTypeKey(kGame, kType)] = entry;
        // Guarantees that game 12345 of type 1 has no entry, which the rows about unconfigured
        // games depend on.
        cfg.entries.erase(gameConfig::gameTypeKey(12345, 1));
        app = std::make_unique<MyApp>();
        UiManager::Instance().setApp(app.get());
        GameManager::Instance().initManager();
        auto& dm = DataManager::Instance();
        dm.setGameId(gameConfig::gameId::HALL);
        dm.setFocusStatus(true);
        // 33 is the player's own uid throughout: the balance case compares against it, play again
        // leaves it out of the user list, and the push request sends it as playerId.
        dm.getMySelf()->setUid("33");
        // Starts with an empty object so that server addresses and the ticket from an earlier case
        // cannot leak in.
        dm.getSocketInfos() = eng::Value::object();
        opened().clear();
        // Events that carry no CustomEvt give null and are skipped. Commands are kept by their
        // printed name, so a numeric one appears as its digits.
        recorder = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
            if (const CustomEvt* evt = Utils::utils::customEvtOf(e))
                sentEvents.emplace_back(evt->_cmd.toString(), evt->_usedata.value());
        });
        eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(recorder, 2);
    }
    void TearDown() override {
        // The callback captures `this`, so it has to leave the dispatcher before the fixture goes
        // away.
        eng::Director::instance().getEventDispatcher().removeEventListener(recorder);
        auto& cfg = gameConfig::gameConfig();
        cfg.entries = saved;
        cfg.url = savedUrl;
        // The manager was given a raw pointer to `app`, which is destroyed together with the
        // fixture.
        UiManager::Instance().setApp(nullptr);
        // The exit and push id cases switch the platform, so it is put back to the desktop for
        // whatever runs next.
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        std::filesystem::remove(storeFile);
        Fixture::TearDown();
    }
    // Searches from the newest entry, so a path opened twice yields the later opening. The pointer
    // refers into opened() and must not be used after that list is cleared.
    const Opened* last(const std::string& path) const {
        for (auto it = opened().rbegin(); it != opened().rend(); ++it)
            if (it->path == path) return &*it;
        return nullptr;
    }
    // The texts of the tip nodes in the order they were opened, which lets a case prove both that
    // a toast came and that no other did.
    std::vector<std::string> toasts() const {
        std::vector<std::string> v;
        for (const auto& o : opened())
            if (o.path == "common/node/MsgTipsNode") v.push_back(o.info.get<std::string>());
        return v;
    }

public:
    // One server record with a single address in its detail list. The members from here on are
    // public because the table's callbacks reach them through a Hub&, and a derived test class has
    // no access to protected members by that route.
    eng::Value server(eng::Value safeIp) {
        return {{"isOpen", true}, {"safeIpAndPortDetails", {{{"safeIp", safeIp}}}}};
    }

    // The data of every "CUSTOM" event of that name, in order.
    std::vector<eng::Value> sentData(const std::string& cmd) const {
        std::vector<eng::Value> v;
        for (const auto& [name, data] : sentEvents)
            if (name == cmd) v.push_back(data);
        return v;
    }
    // Every "CUSTOM" event with its data, the hub's own sends among them.
    std::vector<std::pair<std::string, eng::Value>> sentEvents;
    std::shared_ptr<eng::EventListenerCustom> recorder;
    // Filled while the table loop has its log sink installed, that is during the send of one row.
    std::vector<std::string> logged;
    std::string storeFile;
    gameConfig::Entries saved;
    gameConfig::TextTable savedUrl;
    std::unique_ptr<MyApp> app;
};

}  // namespace

TEST_F(Hub, BranchesOpenWhatTheCommandAsks) {
    // One row of the table. `state` runs first and prepares the singletons, then `data` builds the
    // payload, which may use the Hub. Once the event is sent and a frame has passed, `after` runs,
    // then `opens` is compared and `check` receives the info of the matching window.
    struct Case {
        const char* name;
        Command cmd;
        std::function<EventData(Hub&)> data;
        std::function<void()> state;
        const char* opens;  // module path, or "" for nothing
        std::function<void(const eng::Value&)> check;
        std::function<void(Hub&)> after = nullptr;  // what else the branch must have done
    };
    auto none = [](Hub&) { return EventData(); };
    auto inGame = [] { DataManager::Instance().setGameId(kGame); };
    auto inHall = [] { DataManager::Instance().setGameId(gameConfig::gameId::HALL); };
    // The rows share one fixture, so what they put into the socket table, the store or the
    // configuration is still there for the rows below. The loop resets just the window list, game
    // id, collected events and log.
    const std::vector<Case> cases = {
        {"lost hall connection", CMD::SOCKET::CONNECTION_LOST,
         [](Hub&) {
             return EventData(eng::Value{{"id", 0}, {"type", 0}});
         },
         [] {
             // The key is built from id 0 and type 0, the same pair the event carries. The stored
             // list has to come out as arrSafeIps.
             DataManager::Instance().getSocketInfos()["game_0_0"] = eng::Value::array({{{"ip", "1.2.3.4"}}});
         },
         "hall/HallWaitLayer",
         [](const eng::Value& i) {
             // The wait layer learns its task from `type`. These cases expect 3 for a lost
             // connection, 7 for entering a match, 4 for going back to an old room, 2 for joining
             // by number and 1 for play again.
             EXPECT_EQ(i["type"], 3);
             EXPECT_EQ(i["socketId"], 0);
             EXPECT_EQ(i["arrSafeIps"][0]["ip"], "1.2.3.4");
         }},
        {"lost connection of the current game", CMD::SOCKET::CONNECTION_LOST,
         [](Hub&) {
             return EventData(eng::Value{{"id", kGame}, {"type", kType}});
         },
         [] {
             DataManager::Instance().setGameId(kGame);
             DataManager::Instance().getGameInfo()["playKey"] = "pk";
             // A socket that was never connected will do, since the row just watches whether the
             // manager lets go of it.
             GameManager::Instance().setSocket(kGame, std::make_shared<PbSocket>());
         },
         "pdk/layer/PdkWaitLayer",
         [](const eng::Value& i) {
             EXPECT_EQ(i["type"], 3);
             EXPECT_EQ(i["socketId"], kGame);
             EXPECT_EQ(i["socketType"], kType);
             EXPECT_EQ(i["playKey"], "pk");
             // This row stores no addresses for the game, yet the layer must still receive an
             // array and not null.
             EXPECT_TRUE(i["arrSafeIps"].is_array());
         },
         [](Hub&) { EXPECT_EQ(GameManager::Instance().getSocket(kGame), nullptr); }},
        {"lost connection of another game",
         CMD::SOCKET::CONNECTION_LOST,
         [](Hub&) {
             return EventData(eng::Value{{"id", kGame}, {"type", kType}});
         },
         [] {
             // The player is in the hall while another game's connection drops. No window may
             // cover the hall, but the dead socket has to be released all the same.
             DataManager::Instance().setGameId(gameConfig::gameId::HALL);
             GameManager::Instance().setSocket(kGame, std::make_shared<PbSocket>());
         },
         "",
         {},
         [](Hub&) { EXPECT_EQ(GameManager::Instance().getSocket(kGame), nullptr); }},
        {"lost connection of a game without configuration",
         CMD::SOCKET::CONNECTION_LOST,
         [](Hub&) {
             return EventData(eng::Value{{"id", 12345}, {"type", 1}});
         },
         [] { DataManager::Instance().setGameId(12345); },
         "",
         {}},
        {"return to the hall", U::RETURN_HALL, none, inGame, "hall/HallScene",
         [](const eng::Value& i) { EXPECT_TRUE(i.is_null()); }},
        {"kicked out",
         CMD::COMMON::RES_NOTIFY_BE_KICK_OUT,
         [](Hub&) { return EventData(RawBytes{}); },
         {},
         "common/layer/AlertLayer",
         [](const eng::Value& i) {
             // The body was empty, so this text comes from the client itself. Both buttons carry
             // the logout command, which leaves no way to stay on the page.
             EXPECT_EQ(i["msg"], "你已被挤下线？");
             EXPECT_EQ(i["cmdYes"], "USER_CANCLE");
             EXPECT_EQ(i["cmdNo"], "USER_CANCLE");
         }},
        {"server alert 1001",
         CMD::COMMON::RES_NOTIFY_ALERT,
         [](Hub&) {
             return EventData(body("ResNotifyAlert", {{"msg", "m"}, {"extendStr", "1001"}}));
         },
         {},
         "common/layer/AlertLayer",
         [](const eng::Value& i) {
             // The extra string "1001" makes both buttons lead back to the hall. The next row
             // sends "7" and expects an alert whose buttons carry no command.
             EXPECT_EQ(i["cmdYes"], "RETURN_HALL");
             EXPECT_EQ(i["cmdNo"], "RETURN_HALL");
         }},
        {"server alert other",
         CMD::COMMON::RES_NOTIFY_ALERT,
         [](Hub&) {
             return EventData(body("ResNotifyAlert", {{"msg", "m"}, {"extendStr", "7"}}));
         },
         {},
         "common/layer/AlertLayer",
         [](const eng::Value& i) {
             EXPECT_TRUE(i["cmdYes"].is_null());
             EXPECT_TRUE(i["cmdNo"].is_null());
         }},
        {"dissolution other type",
         CMD::COMMON::RES_NOTIFY_DISSOLUTION_CONNECT,
         [](Hub&) {
             // Type 3 stands for the types the packs do not handle: the hub shows the alert itself
             // and must not send KICK_GAME. Types 1 and 2, further down, do the reverse.
             return EventData(body("ResNotifyDissolutionConnect", {{"type", 3}, {"msg", "bye"}}));
         },
         {},
         "common/layer/AlertLayer",
         [](const eng::Value& i) { EXPECT_EQ(i["cmdYes"], "RETURN_HALL"); },
         [](Hub& h) { EXPECT_TRUE(h.sentData("KICK_GAME").empty()); }},
        {"server error",
         CMD::COMMON::RES_EXCEPTION_CATCH,
         [](Hub&) {
             return EventData(body("ResExceptionCatch", {{"msg", "数据库异常"}}));
         },
         {},
         "",
         {},
         [](Hub& h) { EXPECT_EQ(h.logged, std::vector<std::string>{"server error: 数据库异常"}); }},
        {"dissolution type 1 goes to the packs",
         CMD::COMMON::RES_NOTIFY_DISSOLUTION_CONNECT,
         [](Hub&) {
             return EventData(body("ResNotifyDissolutionConnect", {{"type", 1}}));
         },
         {},
         "",
         {},
         [](Hub& h) { EXPECT_EQ(h.sentData("KICK_GAME"), std::vector<eng::Value>{1}); }},
        {"dissolution type 2 goes to the packs",
         CMD::COMMON::RES_NOTIFY_DISSOLUTION_CONNECT,
         [](Hub&) {
             return EventData(body("ResNotifyDissolutionConnect", {{"type", 2}, {"msg", "bye"}}));
         },
         {},
         "",
         {},
         [](Hub& h) { EXPECT_EQ(h.sentData("KICK_GAME"), std::vector<eng::Value>{2}); }},
        {"enter match room",
         CMD::MATCH_SERVER::RES_NOTIFY_ENTER_MATCH,
         [](Hub& h) {
             return EventData(
                 body("ResNotifyEnterMatch",
                      {{"gameId", kGame}, {"roomType", kType}, {"roomId", 77}, {"serverInfo", h.server("9.9.9.9")}}));
         },
         {},
         "pdk/layer/PdkWaitLayer",
         [](const eng::Value& i) {
             EXPECT_EQ(i["type"], 7);
             EXPECT_EQ(i["roomId"], 77);
             // The single serverInfo record is wrapped into a list, hence the two indexes: first
             // the server, then the address within its details.
             EXPECT_EQ(i["arrSafeIps"][0]["safeIpAndPortDetails"][0]["safeIp"], "9.9.9.9");
         }},
        {"back to the old room",
         CMD::LOGIC_SERVER::RES_NOTIFY_CHANGE_TO_OLDROOM,
         [](Hub& h) {
             // The same kind of record as in the match row, but under bestServerInfo and with a
             // different type for the wait layer.
             return EventData(body(
                 "ResNotifyChangeToOldRoom",
                 {{"gameId", kGame}, {"roomType", kType}, {"roomId", 5}, {"bestServerInfo", h.server("1.1.1.1")}}));
         },
         {},
         "pdk/layer/PdkWaitLayer",
         [](const eng::Value& i) { EXPECT_EQ(i["type"], 4); }},
        {"old room of an unconfigured game",
         CMD::LOGIC_SERVER::RES_NOTIFY_CHANGE_TO_OLDROOM,
         [](Hub&) {
             // Game 12345 has no entry, so the message is dropped without a window even though it
             // decodes.
             return EventData(body("ResNotifyChangeToOldRoom", {{"gameId", 12345}, {"roomType", 1}}));
         },
         {},
         "",
         {}},
        {"a body that does not decode",
         CMD::LOGIC_SERVER::RES_NOTIFY_CHANGE_TO_OLDROOM,
         [](Hub&) { return EventData(RawBytes{"\xff\xff\xff"}); },
         {},
         "",
         {}},
        {"scene asked by a pack",
         U::GOTO_SCENE,
         [](Hub&) {
             // sceneName is used as the module path as it stands, and `data` becomes the info of
             // that scene.
             return EventData(eng::Value{{"sceneName", "match.MatchScene"}, {"data", {{"a", 1}}}});
         },
         {},
         "match.MatchScene",
         [](const eng::Value& i) { EXPECT_EQ(i["a"], 1); }},
        {"clipboard link in the hall", S::GET_SYSTEM_COPY,
         [](Hub&) {
             // The link is split at the underscores: "mlink_8851_123456" gives game 8851 and room
             // 123456.
             return EventData(eng::Value{{"value", "mlink_8851_123456"}});
         },
         inHall, "game/layer/MWJoinRoom",
         [](const eng::Value& i) {
             // The game id arrives as a number, while the room id stays text.
             EXPECT_EQ(i["gameId"], 8851);
             EXPECT_EQ(i["roomId"], "123456");
         }},
        {"clipboard link in a game",
         S::GET_SYSTEM_COPY,
         [](Hub&) {
             // The very same link is ignored while a game is running, so a copied text cannot pull
             // a player away from the table.
             return EventData(eng::Value{{"value", "mlink_8851_123456"}});
         },
         inGame,
         "",
         {}},
        {"clipboard link without a room",
         S::GET_SYSTEM_COPY,
         [](Hub&) {
             // With the room part missing there is nothing to join, so the join window stays
             // closed.
             return EventData(eng::Value{{"value", "mlink_8851"}});
         },
         inHall,
         "",
         {}},
        {"deep link",
         S::MW_MSG,
         [](Hub&) {
             return EventData(eng::Value{{"gameId", 8851}, {"roomId", "42"}});
         },
         [] { DataManager::Instance().setGameId(gameConfig::gameId::NULL_); },
         "game/layer/MWJoinRoom",
         {}},
        {"download request",
         U::DOWNLOAD_GAME,
         [](Hub&) { return EventData(eng::Value(8852)); },
         {},
         "common/layer/DownGameLayer",
         [](const eng::Value& i) { EXPECT_EQ(i, 8852); }},
        {"join by number without a club pack, game installed", CMD::GATE_SERVER::RES_JOIN_LOGIC_GAMEROOM,
         [](Hub& h) {
             return EventData(body("ResJoinLogicGameRoom", {{"result", {{"success", true}}},
                                                            {"gameId", 8848},
                                                            {"roomType", 1},
                                                            {"roomId", 9},
                                                            {"bestServerInfo", h.server("2.2.2.2")}}));
         },
         [] {
             // The list of installed packs is stored as JSON text. Its zaroderozuz entry is what
             // this row relies on to have game 8848 count as installed.
             eng::UserDefault::instance().setStringForKey("strUpdateList", R"(["app","zaroderozuz"])");
             auto e = std::make_shared<gameConfig::GameTypeEntry>();
             e->waitLayer = "pdk/layer/PdkWaitLayer";
             // SetUp configures just game 8851, so the row supplies the entry for 8848 and points
             // it at a recorded wait layer. The key holds game id and room type.
             gameConfig::gameConfig().entries["game_8848_1"] = e;
         },
         "pdk/layer/PdkWaitLayer",
         [](const eng::Value& i) {
             EXPECT_EQ(i["type"], 2);
             EXPECT_EQ(i["socketId"], 8848);
             EXPECT_EQ(i["roomId"], 9);
         }},
        {"join refused",
         CMD::GATE_SERVER::RES_JOIN_LOGIC_GAMEROOM,
         [](Hub&) {
             // A refusal has no room data; the message nested in `result` is what the player gets
             // to see.
             return EventData(body("ResJoinLogicGameRoom", {{"result", {{"success", false}, {"msg", "no"}}}}));
         },
         {},
         "common/node/MsgTipsNode",
         [](const eng::Value& i) { EXPECT_EQ(i, "no"); }},
        {"wechat error with a text",
         S::WCHAT_ERROR,
         [](Hub&) {
             // The shell reports an error by name and the hub translates the names it knows. One
             // it does not know, as in the next row, shows nothing.
             return EventData(eng::Value{{"data", "ERROR_UNSUPPORT"}});
         },
         {},
         "common/node/MsgTipsNode",
         [](const eng::Value& i) { EXPECT_EQ(i, "微信不支持"); }},
        {"wechat error without a text",
         S::WCHAT_ERROR,
         [](Hub&) {
             return EventData(eng::Value{{"data", "NOPE"}});
         },
         {},
         "",
         {}},
        {"pay success",
         S::WECHAT_PAY,
         [](Hub&) {
             return EventData(eng::Value{{"errCode", 0}});
         },
         {},
         "common/node/MsgTipsNode",
         [](const eng::Value& i) { EXPECT_EQ(i, "支付成功"); }},
        {"pay error",
         S::WECHAT_PAY,
         [](Hub&) {
             return EventData(eng::Value{{"errCode", -2}});
         },
         {},
         "common/node/MsgTipsNode",
         [](const eng::Value& i) { EXPECT_EQ(i, "支付出错：code--2"); }},
        {"pay error without code",
         S::WECHAT_PAY,
         [](Hub&) { return EventData(eng::Value::object()); },
         {},
         "common/node/MsgTipsNode",
         [](const eng::Value& i) { EXPECT_EQ(i, "支付出错：code-unknown"); }},
        {"match start without the match pack",
         CMD::MATCH_SERVER_EX::RES_NOTIFY_FRAME_MATCH_START,
         [](Hub&) {
             // No match pack is hooked in here, so there is no one to ask for the match's name and
             // no alert appears. MatchPackGetsEveryEventAfterTheHub sends the same command with a
             // pack.
             return EventData(body("ResNotifyFrameMatchStart", {{"matchId", 1}}));
         },
         {},
         "",
         {}},
        {"unknown command", Command("SOMETHING_ELSE"), none, {}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened().clear();
        // Set before `state` runs, so that a row can override the game id and a row without
        // `state` starts in the hall.
        DataManager::Instance().setGameId(gameConfig::gameId::HALL);
        if (c.state) c.state();
        // Cleared after `state`, so that whatever the preparation sent or logged is not counted
        // for the command under test.
        sentEvents.clear();
        logged.clear();
        eng::log::setSink([this](eng::log::Level, std::string_view l) { logged.emplace_back(l); });
        sendCustomEvt(c.cmd, c.data(*this));
        // The sink captures `this`, so it is removed straight after the send and does not pick up
        // messages from the frame below.
        eng::log::setSink(nullptr);
        step(1.0 / 60);  // scene changes take effect at the end of a frame
        if (c.after) c.after(*this);
        if (std::string(c.opens).empty()) {
            EXPECT_TRUE(opened().empty()) << (opened().empty() ? "" : opened().front().path);
            // Rows that open nothing end here; their other effects were already checked by
            // `after`.
            continue;
        }
        const Opened* o = last(c.opens);
        // An ASSERT leaves the whole test, so the rows after a missing window do not run. Without
        // it the next line would read through a null pointer.
        ASSERT_NE(o, nullptr) << c.opens;
        if (c.check) c.check(o->info);
    }
}

// Android ends the main loop; the Apple shells also end the process; the desktop build stays.
TEST_F(Hub, ExitGameEndsTheLoopByPlatform) {
    using P = eng::TargetPlatform;
    struct Case {
        P platform;
        bool ends, exitsProcess;
    };
    const Case cases[] = {{P::Android, true, false},
                          {P::IPhone, true, true},
                          {P::IPad, true, true},
                          {P::Mac, true, true},
                          {P::Desktop, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(eng::Platform::name(c.platform));
        // The ending flag and the exit request must not carry over from the platform before, or
        // the desktop row would see what the Mac row left. Hence both singletons are reset before
        // the event.
        eng::Director::resetForTests();
        eng::Director::instance().runWithScene(eng::Scene::create());
        UiManager::Instance().resetForTests();
        eng::Platform::setTarget(c.platform);
        sendCustomEvt(U::EXIT_GAME);
        EXPECT_EQ(eng::Director::instance().isEnding(), c.ends);
        // Reads the request as a flag, which lets the test process live on to report the result.
        EXPECT_EQ(UiManager::Instance().exitProcessRequested(), c.exitsProcess);
    }
}

// The shell's answer is stored when it carries `open`; an answer without it changes nothing.
TEST_F(Hub, LocationAnswerIsStoredWhenItCarriesOpen) {
    UtilsCall::setInstallVersion(3060);
    auto& dm = DataManager::Instance();
    dm.setUserLocationTag(false);
    EXPECT_FALSE(dm.isGetUserLocation());
    sendCustomEvt(S::LOCATION_IS_OPEN, eng::Value{{"open", true}});
    EXPECT_TRUE(dm.isGetUserLocation());
    // Sent while the stored value is true. Had it been false, an answer without `open` that was
    // wrongly stored as false would go unnoticed.
    sendCustomEvt(S::LOCATION_IS_OPEN, eng::Value::object());
    EXPECT_TRUE(dm.isGetUserLocation());
    sendCustomEvt(S::LOCATION_IS_OPEN, eng::Value{{"open", false}});
    EXPECT_FALSE(dm.isGetUserLocation());
}

TEST_F(Hub, LogoutForgetsTheCachedLoginAndShowsTheLoginScene) {
    eng::UserDefault::instance().setStringForKey("strLogin", R"({"name":"1"})");
    sendCustomEvt(U::USER_CANCLE);
    step(1.0 / 60);
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("strLogin"), "");
    // A second store on the same file shows that the change reached the disk and not just the
    // memory of the first. The key itself stays; its value is what gets overwritten.
    eng::UserDefault fromDisk(storeFile);
    EXPECT_TRUE(fromDisk.hasKey("strLogin"));
    EXPECT_EQ(fromDisk.getStringForKey("strLogin"), "");
    ASSERT_NE(last("app.views.LoginScene"), nullptr);
    // The opened list proves that the login module was created, and the director proves that it
    // really became the running scene. The name is the last part of the module path.
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "LoginScene");
}

TEST_F(Hub, BalanceRefreshOnlyForTheOwnUidButAlwaysTellsThePacks) {
    // A listening window notes each event it gets under its tag, so it plays the part of a pack
    // here.
    auto window = UiManager::Instance().openWindow("test/Window", {{"tag", "pack"}, {"listen", true}});
    auto me = DataManager::Instance().getMySelf();
    me->setGold(0);
    me->setRoomCard(0);
    // Builds an account reply for a uid of choice. Count type 1001 is expected to end up as gold
    // and 1002 as room cards; 1003 is extra data.
    auto account = [](long long uid) {
        return body(
            "ResGetAccountInfo",
            {{"accountInfo",
              {{"uid", uid},
               {"counts",
                {{{"type", 1001}, {"count", 500}}, {{"type", 1002}, {"count", 7}}, {{"type", 1003}, {"count", 9}}}}}}});
    };
    // Drops what the window recorded while it was being opened, since the comparison below covers
    // the whole list.
    events().clear();
    sendCustomEvt(CMD::GATE_SERVER::RES_GET_ACCOUNTINFO, account(44));
    // Uid 44 is not the player's 33, so the 500 gold in the reply must not be taken over. The
    // window still gets both the reply, 200002, and the update notice.
    EXPECT_EQ(me->getGold(), 0);
    EXPECT_EQ(events(), (std::vector<std::string>{"pack 200002", "pack UPDATE_SELF_INFO"}));
    sendCustomEvt(CMD::GATE_SERVER::RES_GET_ACCOUNTINFO, account(33));
    EXPECT_EQ(me->getGold(), 500);
    EXPECT_EQ(me->getRoomCard(), 7);
}

namespace {
RawBytes oneMore(eng::Value record) { return body("ResGameOneMore", record); }
// A fixed clock in seconds. The messages carry createTime in milliseconds, so nowMs() multiplies
// by 1000, which needs 64 bits.
constexpr std::int64_t kNow = 1'700'000'000;
std::int64_t nowMs() { return kNow * 1000; }
}  // namespace

TEST_F(Hub, PlayAgainRecreatesTheTableWithTheOtherPlayers) {
    // extStr travels as JSON text inside the reply, and jsonParam is JSON text once more inside
    // that. The table is rebuilt after two rounds of decoding.
    eng::Value ext = {{"jsonParam", R"({"rule":2})"},
                      {"maxPlayerNum", 3},
                      {"payType", 1},
                      {"gameId", 8848},
                      {"roomType", 1},
                      {"totalTimes", 8},
                      {"timesType", 0},
                      {"playerList", {{{"playerId", 11}}, {{"playerId", 22}}, {{"playerId", 33}}}},
                      {"clubId", ""}};
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE, oneMore({{"code", 0}, {"reqType", 8}, {"extStr", ext.dump()}}));
    const Opened* o = last("zaroderozuz/layer/TLYWaitLayer");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->info["type"], 1);
    // Of the players 11, 22 and 33 the own uid 33 is left out and the rest are joined with a
    // comma.
    EXPECT_EQ(o->info["createInfo"]["userlist"], "11,22");
    // `rule` comes from the inner jsonParam and lies directly in createInfo, beside the fields the
    // hub adds.
    EXPECT_EQ(o->info["createInfo"]["rule"], 2);
    EXPECT_EQ(o->info["socketId"], 8848);
    EXPECT_EQ(o->info["times"], 8);
    EXPECT_FALSE(o->info.contains("clubInfo"));

    // A table of a club asks the club pack; a broken extStr opens nothing.
    UiManager::Instance().hooks.clubPack = ClubPackHooks{{}, [](const eng::Value& id) {
                                                             // Echoes the id back, so the check on clubInfo
                                                             // proves both that the pack was asked with "c7" and
                                                             // that its answer was passed on.
                                                             return eng::Value{{"club", id}};
                                                         }};
    ext["clubId"] = "c7";
    ext["clubTableNum"] = 4;
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE, oneMore({{"code", 0}, {"reqType", 8}, {"extStr", ext.dump()}}));
    // Looked up again because the first table opened the same path; last() returns the newer of
    // the two.
    o = last("zaroderozuz/layer/TLYWaitLayer");
    EXPECT_EQ(o->info["clubInfo"]["club"], "c7");
    EXPECT_EQ(o->info["deskNum"], 4);
    opened().clear();
    // "{" is not complete JSON. The reply itself is well-formed, so this tests the decoding of the
    // inner text.
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE, oneMore({{"code", 0}, {"reqType", 8}, {"extStr", "{"}}));
    EXPECT_TRUE(opened().empty());
}

TEST_F(Hub, PlayAgainInvitationKeepsThirtySecondsAndAWeakWindow) {
    // Pins the manager's clock to kNow, which makes the age of an invitation exact and independent
    // of how long the test takes.
    UiManager::Instance().hooks.wallClockSeconds = [] { return kNow; };
    auto players = eng::Value::array({{{"agree", 1}, {"nick", "a"}, {"playerId", 11}}});
    // 31 s old: nothing.
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE,
                  oneMore({{"code", 0}, {"reqType", 1}, {"players", players}, {"createTime", nowMs() - 31000}}));
    EXPECT_EQ(last("game.layer.GameAgainLayer"), nullptr);
    // 10 s old: the window with lastTime 20, named and remembered, and handed the players.
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE,
                  oneMore({{"code", 0}, {"reqType", 1}, {"players", players}, {"createTime", nowMs() - 10000}}));
    const Opened* o = last("game.layer.GameAgainLayer");
    ASSERT_NE(o, nullptr);
    // An invitation lives for 30 seconds: at 10 seconds old it has 20 left, and the one 31 seconds
    // old above was already over.
    EXPECT_EQ(o->info["lastTime"], 20);
    // The manager holds a weak handle. lock() makes an owning pointer that keeps the window alive,
    // so it has to be given up before the refusal below can be tested.
    auto layer = UiManager::Instance()._gameAgainLayer.lock();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getName(), "GameAgainLayer");
    auto* w = dynamic_cast<RecordingWindow*>(layer.get());
    // The list of the very message that opened the window is delivered to it as well, so the first
    // answer is not lost.
    ASSERT_EQ(w->agreeLists.size(), 1u);
    // A later answer goes to the open window.
    opened().clear();
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE,
                  oneMore({{"code", 0}, {"reqType", 1}, {"players", players}, {"createTime", nowMs()}}));
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(w->agreeLists.size(), 2u);
    // Someone refuses: toast, and the window is gone; the manager's handle does not keep it.
    auto refused = eng::Value::array({{{"agree", 1}, {"nick", "a"}}, {{"agree", 2}, {"nick", "b"}}});
    // `w` owns nothing and would dangle once the window is removed. The owning `layer` is released
    // too, as otherwise expired() below would stay false.
    w = nullptr;
    layer.reset();
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE, oneMore({{"code", 0}, {"reqType", 4}, {"players", refused}}));
    // The toast names b, whose `agree` is 2. Player a with `agree` 1 is not mentioned.
    EXPECT_EQ(toasts(), (std::vector<std::string>{"玩家[b]拒绝再来一局"}));
    EXPECT_EQ(scene->getChildByName("GameAgainLayer"), nullptr);
    EXPECT_TRUE(UiManager::Instance()._gameAgainLayer.expired());
    // A window closed by its pack leaves no dangling handle either.
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE,
                  oneMore({{"code", 0}, {"reqType", 1}, {"players", players}, {"createTime", nowMs()}}));
    // Taken out of the scene without telling the manager. The next invitation must notice the
    // expired handle and open a new window instead of treating the old one as still open.
    scene->removeChildByName("GameAgainLayer");
    opened().clear();
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE,
                  oneMore({{"code", 0}, {"reqType", 1}, {"players", players}, {"createTime", nowMs()}}));
    EXPECT_NE(last("game.layer.GameAgainLayer"), nullptr);
}

TEST_F(Hub, PlayAgainRefusalsAndJoin) {
    // With reqType 1 the failure text is shown, its word 房卡 replaced by 钻石. The same code with
    // reqType 2 stays silent, so exactly one toast is expected.
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE, oneMore({{"code", 3}, {"reqType", 1}, {"msg", "房卡不足"}}));
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE, oneMore({{"code", 3}, {"reqType", 2}, {"msg", "quiet"}}));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"钻石不足"}));
    eng::Value joined;
    // Catches the room id the hub passes on, so the case needs no real join.
    UiManager::Instance().hooks.joinGameRoomById = [&](const eng::Value& room) { joined = room; };
    sendCustomEvt(CMD::LOCATION::RES_GAME_ONE_MORE, oneMore({{"code", 0}, {"reqType", 6}, {"roomId", 99}}));
    EXPECT_EQ(joined, 99);
}

TEST_F(Hub, PushMessagesWaitForFocusAndOpenOnlyWebAddresses) {
    auto& dm = DataManager::Instance();
    // Without focus the messages are queued and not acted on at once.
    dm.setFocusStatus(false);
    // The message proper is JSON text inside `payload`, so it is decoded separately from the event
    // that carries it.
    auto payload = [](int code, const char* data) {
        return eng::Value{{"payload", eng::Value{{"code", code}, {"title", "T"}, {"text", "X"}, {"data", data}}.dump()},
                          {"isFromNotification", true}};
    };
    sendCustomEvt(S::RECEIVED_PAYLOAD, payload(1, "https://example.org/a"));
    sendCustomEvt(S::RECEIVED_PAYLOAD, payload(1, "file:///etc/passwd"));
    sendCustomEvt(S::RECEIVED_PAYLOAD, eng::Value{{"payload", "not json"}});
    // The third payload cannot be parsed and is dropped on arrival. The file address does get into
    // the queue, since addresses are judged when the action runs.
    EXPECT_EQ(UiManager::Instance()._queueFocus.size(), 2u);
    eng::SystemShell::instance().reset();
    sendCustomEvt(S::FOCUS_CHANGED, eng::Value{{"focus_status", true}});
    EXPECT_TRUE(eng::SystemShell::instance().openedUrls().empty());  // one frame later
    step(2.0 / 60);
    // Both queued messages were taken out, but just the web address was opened; the file one was
    // discarded.
    EXPECT_EQ(eng::SystemShell::instance().openedUrls(), (std::vector<std::string>{"https://example.org/a"}));
    EXPECT_TRUE(UiManager::Instance()._queueFocus.empty());

    // Shown as a banner when not from a notification; a scope-2 action inside a game is dropped.
    dm.setGameId(kGame);
    opened().clear();
    auto banner = payload(1, "https://example.org/b");
    banner["isFromNotification"] = false;
    // Replaces the inner text as a whole, now with scope 2, while the outer flag already says that
    // it did not come from a notification.
    banner["payload"] =
        eng::Value{{"code", 1}, {"scope", 2}, {"title", "T"}, {"text", "X"}, {"data", "https://x"}}.dump();
    sendCustomEvt(S::RECEIVED_PAYLOAD, banner);
    const Opened* o = last("common.node.NotificationNode");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->info["title"], "T");
    // Finds a banner by what was set on it, not by its path. With several matches the last one
    // wins, and null means that no window was given a notification.
    auto bannerWindow = [this] {
        RecordingWindow* w = nullptr;
        for (auto* r : windows())
            if (r->notificationClick || r->notificationSet) w = r;
        return w;
    };
    ASSERT_NE(bannerWindow(), nullptr);
    // Inside a game the scope-2 message still shows its text, but a click has nothing to run.
    EXPECT_FALSE(bannerWindow()->notificationClick);  // shown without a click action

    // The same message for every scope has its action on the banner's click.
    scene->removeChild(bannerWindow());
    banner["payload"] =
        eng::Value{{"code", 1}, {"scope", 0}, {"title", "T"}, {"text", "X"}, {"data", "https://x/c"}}.dump();
    sendCustomEvt(S::RECEIVED_PAYLOAD, banner);
    ASSERT_NE(bannerWindow(), nullptr);
    ASSERT_TRUE(bannerWindow()->notificationClick);
    // Forgets the addresses opened so far, so the list checked below holds what the click itself
    // opened.
    eng::SystemShell::instance().reset();
    bannerWindow()->notificationClick();
    EXPECT_EQ(eng::SystemShell::instance().openedUrls(), (std::vector<std::string>{"https://x/c"}));
}

TEST_F(Hub, PushClientIdGoesToTheHallServer) {
    gameConfig::gameConfig().url["hall_getui_update_client_id"] = "http://hall/getui";
    // The stored `pwd` is what the request sends as its ticket.
    DataManager::Instance().getSocketInfos()["pwd"] = "ticket-1";
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    sendCustomEvt(S::GETUI_CLIENT_ID_CHANGED, eng::Value{{"client_id", "cid 1"}});
    ASSERT_NE(http->last(), nullptr);
    // The query is put together from the own uid, the ticket, the platform name and the push id.
    // The space in "cid 1" has to be escaped as %20.
    EXPECT_EQ(http->last()->url, "http://hall/getui?playerId=33&ticket=ticket-1&osName=android&pushClientId=cid%201");
    gameConfig::gameConfig().url.erase("hall_getui_update_client_id");
    auto before = http->requests().size();
    UiManager::Instance().sendGetuiCliendIdToServer("x");
    // With the address gone from the configuration no request is made at all, so the count stays
    // where it was.
    EXPECT_EQ(http->requests().size(), before);
}

TEST_F(Hub, MatchPackGetsEveryEventAfterTheHub) {
    std::vector<std::string> seen;
    eng::Value joined;
    UiManager::Instance().MATCH = true;
    UiManager::Instance().hooks.matchPack = MatchPackHooks{
        [](const eng::Value&) {
            return eng::Value{{"name", "周赛"}};
        },
        [&](const eng::Value& id) { joined = id; },
        [&](const Command& c, const EventData&) {
            // Notes how many windows were open when the pack was called, which turns the order of
            // hub and pack into something the test can compare.
            seen.push_back(c.toString() + " after " + std::to_string(opened().size()));
        }};
    sendCustomEvt(CMD::MATCH_SERVER_EX::RES_NOTIFY_FRAME_MATCH_START,
                  body("ResNotifyFrameMatchStart", {{"matchId", 5}}));
    const Opened* o = last("common/layer/AlertLayer");
    ASSERT_NE(o, nullptr);
    // The name in the alert is the one the pack's first hook returned for this match.
    EXPECT_EQ(o->info["msg"], "比赛 周赛 已经开始，请立即加入吧！");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "500000 after 1");  // the alert was opened before the pack saw it
    auto* alert = dynamic_cast<RecordingWindow*>(UiManager::Instance().openWindow("test/Window", {}).get());
    (void)alert;
    // The yes command joins the match.
    for (const auto& c : scene->getChildren())
        if (auto* w = dynamic_cast<RecordingWindow*>(c.get()); w && w->yes.index() == 2)
            std::get<2>(w->yes)(eng::Value());
    // The loop calls the function held by a window's `yes` variant, as a press of the button
    // would. The matchId 5 from the start message must then reach the pack's join hook.
    EXPECT_EQ(joined, 5);
    // Entry to a frame match asks the hall connection.
    std::uint32_t sentId = 0;
    eng::Value sent;
    UiManager::Instance().hooks.sendToHall = [&](std::uint32_t id, const std::string&, const eng::Value& r) {
        // Keeps the message id and the record, so the request can be checked without a connection
        // to the hall.
        sentId = id;
        sent = r;
    };
    sendCustomEvt(CMD::MATCH_SERVER_EX::RES_ENTRY_FRAME_MATCH,
                  body("ResEntryFrameMatch", {{"result", {{"code", 200}}}, {"roomId", 31}}));
    // A successful entry, code 200, does not open the room by itself: the hub sends a join request
    // with the room id 31 to the hall first.
    EXPECT_EQ(sentId, CMD::GATE_SERVER::REQ_JOIN_LOGIC_GAMEROOM);
    EXPECT_EQ(sent["roomId"], 31);
}

// The pack contract through small test packs built as shared libraries: the club, match and a
// game pack are loaded by module path, and the hall's calls reach them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManager.h"
#include "client/club/ClubData.h"
#include "client/club/ClubHttp.h"
#include "client/club/ClubInit.h"
#include "client/club/ClubInterface.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/SocketWaitHooks.h"
#include "client/common/other/PbSocket.h"
#include "client/game/GameBase.h"
#include "client/game/GameTools.h"
#include "client/match/MatchData.h"
#include "client/match/MatchInit.h"
#include "client/match/MatchSocket.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/scene/Scene.h"
#include "tests/doubles/FakeHttpClient.h"
#include "tests/support/SceneFixture.h"

namespace fs = std::filesystem;

namespace {

// The third value is webPort, which the packs put in their base URLs. That is why the expected
// requests go to 8081 and not to 7001.
const IpAndPort kServer{"127.0.0.1", 7001, 8081};

// Puts a fake HTTP client in place, points the module registry at the test packs and records the
// "CUSTOM" events. The packs report mostly by sending such events, so the tests look for results
// with lastEvent and feed server replies in by hand through http.
class PackContract : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        http = std::make_shared<eng::FakeHttpClient>();
        eng::HttpClient::setShared(http);
        eng::ModuleRegistry::instance().setPackFolders({{TEST_PACKS_DIR, eng::ModuleOrigin::Installed}});
        // The real hub passes every event on to the match pack once it is loaded.
        UiManager::Instance().resetForTests();
        // The hub hands events to the match pack only while this is set; the match test switches
        // it off to see the flow stop.
        UiManager::Instance().MATCH = true;
        // Stores a copy of the event, so its payload can still be read once the dispatch is over.
        // Events that carry no CustomEvt are skipped.
        auto recorder = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
            if (const CustomEvt* evt = Utils::utils::customEvtOf(e)) events.push_back(*evt);
        });
        eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(recorder, 1);
    }
    void TearDown() override {
        // Packs are dropped after each test because MissingPackIsReportedAndInstallsNothing
        // expects isLoaded() to be false, whichever test ran before it.
        ClubInit::reset();
        MatchInit::reset();
        UiManager::Instance().resetForTests();
        eng::HttpClient::setShared(nullptr);
        SceneFixture::TearDown();
    }
    // Searches from the newest event back, so a command sent twice yields its latest payload. The
    // pointer leads into events and holds only until another event is recorded or the vector is
    // cleared.
    const CustomEvt* lastEvent(std::string_view cmd) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->_cmd == cmd) return &*it;
        }
        return nullptr;
    }

    // The same object is given to HttpClient::setShared, so requests made by the packs show up
    // here.
    std::shared_ptr<eng::FakeHttpClient> http;
    std::vector<CustomEvt> events;
};

}  // namespace

TEST_F(PackContract, MissingPackIsReportedAndInstallsNothing) {
    const fs::path empty = fs::temp_directory_path() / ("nopacks_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    // Replaces the folders from SetUp with one that exists but is empty, so it is the missing pack
    // that makes load() fail and not a missing folder.
    eng::ModuleRegistry::instance().setPackFolders({{empty.string(), eng::ModuleOrigin::Installed}});
    auto club = ClubInit::load();
    EXPECT_FALSE(club.ok);
    EXPECT_FALSE(club.error.empty());
    EXPECT_FALSE(ClubInit::isLoaded());
    EXPECT_EQ(ClubData::getInstance(), nullptr);
    EXPECT_FALSE(MatchInit::load().ok);
    EXPECT_FALSE(MatchInit::isLoaded());
    MatchSocket::passOn("ANY", {});  // no pack: nothing to hand on to
    fs::remove_all(empty);
}

TEST_F(PackContract, ClubPackAnswersTheHallsCalls) {
    ASSERT_TRUE(ClubInit::load().ok);
    ASSERT_TRUE(ClubInit::isLoaded());
    EXPECT_TRUE(ClubInit::load().ok);  // loading again keeps the same objects
    ClubData* data = ClubData::getInstance();
    ASSERT_NE(data, nullptr);

    // Has to come before the first request: the pack's ClubHttp sends nothing while it has no base
    // URL.
    ClubInterface::Instance()->initUrlClub(kServer);
    ClubHttp::Instance()->getHistoryLog(7, 123456);
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(http->requests()[0].url, "http://127.0.0.1:8081/club/history?gameId=7&roomId=123456");
    http->reply(http->oldestPending(), 200, R"({"data":[{"personScores":[{"winScore":5},{"winScore":-5}]}]})");
    http->poll();
    const CustomEvt* log = lastEvent(CMD::USER_DEFINE::RECORD_LOG);
    ASSERT_NE(log, nullptr);
    // The pack takes "data" out of the reply and wraps it in a new object under the same name, so
    // the path starts at "data". Index 1 is the second player's score.
    EXPECT_EQ(log->_usedata.value()["data"][0]["personScores"][1]["winScore"], -5);

    ClubHttp::Instance()->getRemarkMove(123456, 3);
    http->reply(http->oldestPending(), 200, R"({"gameId":7})");
    http->poll();
    const CustomEvt* move = lastEvent(CMD::USER_DEFINE::REMARK_MOVE);
    ASSERT_NE(move, nullptr);
    // Only gameId comes from the reply. The pack kept roomId and times from the call and adds them
    // to the event.
    EXPECT_EQ(move->_usedata.value()["data"], (eng::Value{{"gameId", 7}, {"roomId", 123456}, {"times", 3}}));

    // A reply that is not JSON answers nothing.
    events.clear();
    ClubHttp::Instance()->getHistoryLog(7, 1);
    http->reply(http->oldestPending(), 200, "<html>");
    http->poll();
    // The earlier RECORD_LOG was cleared above, so null here means that this reply caused none.
    EXPECT_EQ(lastEvent(CMD::USER_DEFINE::RECORD_LOG), nullptr);

    data->enterClub();
    data->setEnterDesk();
    EXPECT_EQ(data->getEnterClub()["entries"], 1);
    EXPECT_EQ(data->getEnterClub()["deskResets"], 1);
    EXPECT_EQ((*data->getClubInfoById(12))["name"], "测试俱乐部");
    EXPECT_FALSE(data->getClubInfoById(13).has_value());

    ClubInterface::Instance()->gotoClubScene();
    // One frame is run before looking, so a scene change that waits for the next frame has taken
    // place.
    eng::Director::instance().stepManual(1.0 / 60);
    ASSERT_NE(eng::Director::instance().getRunningScene(), nullptr);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "ClubScene");
}

TEST_F(PackContract, MatchPackHearsTheChannelAfterTheHub) {
    ASSERT_TRUE(MatchInit::load().ok);
    ASSERT_TRUE(MatchInit::isLoaded());
    // Loading also tells the hub that the pack is there, and MatchInit::reset() takes that back at
    // the end of this test.
    EXPECT_TRUE(UiManager::Instance().isMatchPackLoaded());
    ASSERT_NE(MatchData::getInstance(), nullptr);
    EXPECT_FALSE(MatchData::getInstance()->getMatchById(5).has_value());

    // The pack's recvMsg files the record under its id as text. Both that and the lookup below
    // turn 5 into "5", so they meet on the same key.
    Utils::utils::sendCustomEvt("MATCH_LIST", eng::Value{{"list", eng::Value::array({{{"id", 5}, {"name", "周赛"}}})}});
    auto match = MatchData::getInstance()->getMatchById(5);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ((*match)["name"], "周赛");

    // Server messages arrive with their raw body.
    Utils::utils::sendCustomEvt(CMD::MATCH_SERVER::RES_NOTIFY_ENTER_MATCH, RawBytes{std::string("go\0!", 4)});
    auto notice = MatchData::getInstance()->getMatchById("notice");
    ASSERT_TRUE(notice.has_value());
    // The length is given because the body contains a zero byte; built from the bare literal, the
    // string would end after "go". The pack files this message under the fixed id "notice".
    EXPECT_EQ((*notice)["name"], std::string("go\0!", 4));

    // Without this the pack's jionMatch returns before sending a request.
    MatchInit::Instance()->initUrl(kServer);
    MatchSocket::Instance()->jionMatch(5);
    ASSERT_NE(http->last(), nullptr);
    EXPECT_EQ(http->last()->url, "http://127.0.0.1:8081/match/join?matchId=5");

    AppBase app;
    // SCENE is the second module the match pack registers; its maker builds a view and not a plain
    // node.
    auto entered = app.enterAnyScene(MatchInit::SCENE);
    EXPECT_TRUE(entered.error.empty()) << entered.error;
    EXPECT_NE(entered.view, nullptr);

    // Without MATCH the hub keeps the channel to itself.
    UiManager::Instance().MATCH = false;
    Utils::utils::sendCustomEvt("MATCH_LIST", eng::Value{{"list", eng::Value::array({{{"id", 6}, {"name", "x"}}})}});
    // The pack is still loaded at this point, so id 6 stays unknown because the hub did not pass
    // the event on.
    EXPECT_FALSE(MatchData::getInstance()->getMatchById(6).has_value());

    MatchInit::reset();
    EXPECT_FALSE(UiManager::Instance().isMatchPackLoaded());
}

TEST_F(PackContract, GameWaitLayerSuppliesItsSocketAndAddresses) {
    // Type 4 takes its addresses straight from arrSafeIps. The copy with type 1 further down has
    // the same list but must ignore it.
    const eng::Value info = {{"type", 4},
                             {"socketId", 7},
                             {"socketType", 1},
                             {"arrSafeIps",
                              {{{"ip", "127.0.0.1"}, {"port", 9001}},
                               {{"ip", ""}, {"port", 9002}},  // unusable: left out
                               {{"ip", "127.0.0.2"}, {"port", "9003"}, {"webPort", 80}}}}};
    // The pack registers this module with slashes and it is asked for with dots here, so both
    // spellings must reach the same entry.
    auto made = eng::ModuleRegistry::instance().create("tgame.layer.TGameWaitLayer", {}, info);
    ASSERT_TRUE(made.ok()) << made.error;
    // The registry hands out a Node. The layer derives from both Node and SocketWaitHooks, so a
    // dynamic_cast can cross from one base to the other.
    auto* hooks = dynamic_cast<SocketWaitHooks*>(made.view.get());
    ASSERT_NE(hooks, nullptr);
    EXPECT_EQ(hooks->socketId(), 7);
    EXPECT_EQ(hooks->socketType(), 1);
    // Three entries go in and two come out: the one with an empty ip is dropped, the text port
    // "9003" becomes the number 9003, and a webPort that is not given becomes 0.
    EXPECT_EQ(hooks->arrIpAndPort(), (std::vector<IpAndPort>{{"127.0.0.1", 9001, 0}, {"127.0.0.2", 9003, 80}}));
    ASSERT_NE(hooks->pbSocket(), nullptr);
    // The layer put its socket into GameManager under its socketId during creation, so both sides
    // hold the same object.
    EXPECT_EQ(GameManager::Instance().getSocket(7), hooks->pbSocket());

    // The calls the client makes on a game's socket reach the pack's overrides.
    auto socket = GameManager::Instance().getSocket(7);
    socket->changeDisk(WaitLayerInfo::matchingParam(7, 2));
    ASSERT_NE(lastEvent("TGAME_CHANGE_DISK"), nullptr);
    // matchingParam joins its two numbers around "playKey", and the pack sends the text on
    // unchanged.
    EXPECT_EQ(lastEvent("TGAME_CHANGE_DISK")->_usedata.value(), "7_playKey_2");
    socket->sendChatMsg(1, "你好", 2);
    ASSERT_NE(lastEvent("TGAME_CHAT"), nullptr);
    EXPECT_EQ(lastEvent("TGAME_CHAT")->_usedata.value()["msg"], "你好");
    hooks->loginServer();
    ASSERT_NE(lastEvent("TGAME_LOGIN"), nullptr);
    EXPECT_EQ(lastEvent("TGAME_LOGIN")->_usedata.value(), 7);

    // init and distory are the client's own: the pack's socket connects and is torn down.
    socket->init("127.0.0.1", 1, 7, 1);
    socket->distory();
    EXPECT_TRUE(socket->isIdle());
    // Frees id 7, because the layer created below registers a socket of its own under the same id.
    GameManager::Instance().removeSocket(7);

    // A mode that asks the hall server first takes no addresses from the parameter.
    eng::Value create = info;
    create["type"] = 1;
    auto created = eng::ModuleRegistry::instance().create("tgame/layer/TGameWaitLayer", {}, create);
    ASSERT_TRUE(created.ok());
    EXPECT_TRUE(dynamic_cast<SocketWaitHooks*>(created.view.get())->arrIpAndPort().empty());
    GameManager::Instance().removeSocket(7);
}

TEST_F(PackContract, GameTableRunsItsHooksInOrderAndMapsSeats) {
    auto made = eng::ModuleRegistry::instance().create("tgame/TGameTable", {}, eng::Value::object());
    ASSERT_TRUE(made.ok()) << made.error;
    auto* table = dynamic_cast<GameBase*>(made.view.get());
    ASSERT_NE(table, nullptr);
    std::vector<std::string> hooks;
    // The hooks ran inside create(), so their events are already recorded. The last one shows that
    // a new table is also cleared once, after its controls are registered.
    for (const auto& e : events) {
        if (e._cmd == "TGAME_HOOK") hooks.push_back(e._usedata.value().get<std::string>());
    }
    EXPECT_EQ(hooks, (std::vector<std::string>{"doInitUi", "doRegisterControl", "doClearDisk"}));
    events.clear();
    // The public call has to lead to the pack's protected doClearDisk.
    table->clearDisk();
    ASSERT_NE(lastEvent("TGAME_HOOK"), nullptr);
    EXPECT_EQ(lastEvent("TGAME_HOOK")->_usedata.value(), "doClearDisk");

    // -1 stands for an own seat that is not known yet; one of the cases below depends on it.
    EXPECT_EQ(table->_selfPos, -1);
    struct Case {
        // Server and view seats count from 1; view is the result expected from transformPos.
        int players, self, server, view;
    };
    // The own seat maps to view 1 and the others follow in turn: with 4 players and own seat 3,
    // server seat 1 gives (1 - 3 + 4) % 4 + 1 = 3. With 2 players the other one is placed at 3
    // instead of 2. Seats 0 and 5 at a table of four give 0.
    const std::vector<Case> cases = {
        {4, 3, 3, 1}, {4, 3, 4, 2},  {4, 3, 1, 3}, {4, 3, 2, 4},
        {3, 2, 1, 3}, {2, 2, 1, 3},  {2, 1, 1, 1}, {4, -1, 1, 1},  // own seat not known yet
        {4, 1, 5, 0}, {4, 1, 0, 0},
    };
    for (const auto& c : cases) {
        table->_playerNum = c.players;
        table->_selfPos = c.self;
        EXPECT_EQ(table->transformPos(c.server), c.view) << c.players << " " << c.self << " " << c.server;
    }

    // The pack fills keys 1 to USER_NUM, so key 3 is seat 3 itself and not the fourth entry, as
    // the "seat" value below confirms.
    ASSERT_EQ(table->_arrUserInfoControl.size(), 4u);
    table->_arrUserInfoControl.at(3)->playSound(2, 5);
    ASSERT_NE(lastEvent("TGAME_SOUND"), nullptr);
    EXPECT_EQ(lastEvent("TGAME_SOUND")->_usedata.value(), (eng::Value{{"seat", 3}, {"kind", 2}, {"n", 5}}));
}

// The file is written under src/pb but asked for as "pb/game.pb", so names are taken relative to
// the root's src folder.
TEST(GameToolsRead, SchemaBytesByPathInsideTheRoots) {
    const fs::path root = fs::temp_directory_path() / ("gametools_" + std::to_string(::getpid()));
    fs::create_directories(root / "src" / "pb");
    // The length of 9 is three leading bytes plus the six letters of "schema". It has to be given
    // because the second byte is zero and would otherwise end the string.
    const std::string bytes("\x0a\x00\x01schema", 9);
    std::ofstream(root / "src" / "pb" / "game.pb", std::ios::binary) << bytes;
    // This file exists right beside src, where "../secret.txt" points, so an empty result below is
    // a refusal and not just a file that was not found.
    std::ofstream(root / "secret.txt") << "outside";
    auto& files = eng::FileUtils::instance();
    files.setWritablePath("");
    files.setInstalledRoot(root.string());

    EXPECT_EQ(GameTools::getFileData("pb/game.pb"), bytes);
    EXPECT_FALSE(GameTools::getFileData("pb/missing.pb").has_value());
    for (const char* refused : {"../secret.txt", "pb/../../secret.txt", "/etc/passwd", ""}) {
        EXPECT_FALSE(GameTools::getFileData(refused).has_value()) << refused;
    }
    files.setInstalledRoot("");
    fs::remove_all(root);
}

// The connection waiting layer through a game wait layer of the test's own: the mode texts and
// dots, the server filter and its saved list, the reconnect rule of mode 3, the gold-coin
// result of both replies, and which layer a reply reaches.
#include "client/common/layer/LoadAndSocketLayer.h"

#include "SharedUiFixture.h"
#include "client/app/manager/DataManager.h"
#include "client/common/layer/AlertLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/common/other/PbSocket.h"
#include "client/hall/HallSocket.h"
#include "client/packages/mvc/AppBase.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/ui/Text.h"
#include "tests/unit/base/ScriptedConnection.h"

namespace {

using CMD::SOCKET::CONNECTION_FAIL;
using CMD::SOCKET::CONNECTION_LOST;
using Step = socketwait::GoldRoomResult::Step;

// What the game wait layer of the test did, by hook.
struct Calls {
    int logins = 0;
    // An empty optional is recorded as an entry of its own, so joining without a room number can
    // be told from not joining at all.
    std::vector<std::optional<std::int64_t>> goldJoins;
    std::vector<std::string> extended;
};
// The layers are created by name through UiManager and cannot be handed an object, so they report
// to this shared record. SetUp clears it.
Calls& calls() {
    static Calls c;
    return c;
}

class TestSocket final : public PbSocket {
public:
    // Records the parameter instead of sending it, so a table change can be checked without a
    // connected game socket.
    void changeDisk(const std::string& param) override { changes.push_back(param); }
    std::vector<std::string> changes;
};
// One socket serves all layers that a test opens, as in a game. It outlives them, so whether a
// closing layer ended it can be checked afterwards.
std::shared_ptr<TestSocket>& gameSocket() {
    static std::shared_ptr<TestSocket> s;
    return s;
}

// A game's wait layer as a pack writes one.
class TestWaitLayer final : public LoadAndSocketLayer {
    HALL_VIEW_RESOURCE(TestWaitLayer, "common/layer/WaitLayer")
public:
    void getArrIpAndPorts(const WaitLayerInfo& info) override {
        // The socket is set in every mode, the addresses only when the layer connects at once.
        // Otherwise the list stays as it is until a reply brings servers.
        _pbSocket = gameSocket();
        if (info.connectsAtOnce()) _arrIpAndPort = addressesOf(info.arrSafeIps);
    }
    void loginServer() override { ++calls().logins; }
    // Stores the room number as it stands at the moment of the call, empty when the reply named
    // none to use.
    void joinGoldRoom() override { calls().goldJoins.push_back(_goldRoomId); }
    void onExtendEvt(const Command& cmd, const EventData&) override { calls().extended.push_back(cmd.toString()); }
};

// The gold-coin room scene the layer falls back to.
eng::Value& goldSceneInfo() {
    // SetUp sets this to null, so a null value after a test step means that the scene was not
    // opened.
    static eng::Value v;
    return v;
}
class GoldScene final : public ViewBase {
protected:
    void onCreate(const eng::Value& info) override { goldSceneInfo() = info; }
};

// Encodes a record as the named message. The descriptor file has to be registered first, which
// SetUp does, so call this from inside a fixture test.
std::string body(const std::string& message, const eng::Value& record) {
    auto r = eng::ProtoCodec::instance().encode("ProtoNet." + message, record);
    // An expectation rather than an assertion, because a function that returns a value cannot use
    // the latter. The bytes are returned in either case.
    EXPECT_TRUE(r.ok) << message << ": " << r.error;
    return r.bytes;
}

// One server record as the hall sends it, with an environment, ip and port for each address.
eng::Value server(bool open, std::vector<std::tuple<std::string, std::string, int>> addresses) {
    eng::Value list = eng::Value::array();
    for (const auto& [env, ip, port] : addresses)
        list.push_back({{"evironment", env}, {"safeIp", ip}, {"safePort", port}});
    return {{"isOpen", open}, {"safeIpAndPortDetails", list}};
}

// The ids of the whole frames in a sent stream, with their bodies.
std::vector<std::pair<std::uint32_t, std::string>> frames(const std::string& stream) {
    std::vector<std::pair<std::uint32_t, std::string>> out;
    std::size_t at = 0;
    // A frame starts with 8 bytes, the id and the total length, which includes these 8. A 5-byte
    // body has a total of 13: the body is the 5 bytes from offset 8, and the next frame starts 13
    // bytes on.
    while (stream.size() - at >= 8) {
        const auto total = socketframe::getU32(std::string_view(stream).substr(at + 4, 4));
        // A total below 8 would wrap the body length and could keep the loop in place. An
        // unfinished frame at the end is left out. With both ruled out `at` never passes the end,
        // so the subtraction in the loop condition cannot wrap either.
        if (total < 8 || stream.size() - at < total) break;
        out.emplace_back(socketframe::getU32(std::string_view(stream).substr(at, 4)), stream.substr(at + 8, total - 8));
        at += total;
    }
    return out;
}

class WaitLayerTest : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        // Comes before anything is encoded or decoded, since both look the messages up by name.
        auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        ASSERT_TRUE(st.ok) << st.error;
        // openWindow finds a view by its registered path, so the test's layer and scene have to be
        // registered before a layer is opened.
        registerView<TestWaitLayer>("test/layer/TestWaitLayer");
        registerView<GoldScene>("hall/GoldTimesScene");
        UiManager::Instance().setApp(&app);
        // The record, the scene info, the socket and the saved server lists live in statics or
        // singletons and would carry over from the test before.
        calls() = {};
        goldSceneInfo() = nullptr;
        gameSocket() = std::make_shared<TestSocket>();
        DataManager::Instance().getSocketInfos() = eng::Value::object();
    }
    void TearDown() override {
        // Both sockets are ended while the director and the scripted transport still exist; the
        // transport is a member and goes only after TearDown.
        gameSocket()->distory();
        gameSocket().reset();
        HallSocket::Instance().distory();  // its timer belongs to this test's director
        // The app is a member of the fixture too, so UiManager may not keep its address past this
        // test.
        UiManager::Instance().setApp(nullptr);
        sharedui::Fixture::TearDown();
    }

    // Opens the layer with game 8852 and type 2 unless the test names others. Together these two
    // make the key "game_8852_2" under which servers are saved.
    std::shared_ptr<TestWaitLayer> open(WaitMode mode, eng::Value extra = eng::Value::object()) {
        extra["type"] = static_cast<int>(mode);
        if (!extra.contains("socketId")) extra["socketId"] = 8852;
        if (!extra.contains("socketType")) extra["socketType"] = 2;
        return std::dynamic_pointer_cast<TestWaitLayer>(
            UiManager::Instance().openWindow("test/layer/TestWaitLayer", extra));
    }
    static eng::Value oneAddress(const std::string& ip = "10.0.0.8", int port = 7100) {
        return eng::Value::array({{{"ip", ip}, {"port", port}}});
    }
    // Sends the reply as an event, past any connection, so a test can deliver one that nobody
    // asked for.
    void reply(std::uint32_t id, const std::string& message, const eng::Value& record) {
        Utils::utils::sendCustomEvt(id, RawBytes{body(message, record)});
    }
    std::string text(const std::shared_ptr<TestWaitLayer>& layer, const char* name) const {
        return dynamic_cast<eng::Text*>(layer->getResourceNode()->getChildByName(name))->getString();
    }
    // The hall and the game socket use the same scripted pipe, so `connects` counts both: 1 after
    // the hall's connection, 2 once the game's follows.
    ScriptedPipe& pipe() { return *transport.pipe; }

    // Members are built before SetUp runs, so the scripted transport is in place before any socket
    // is created.
    ScriptedTransportScope transport;
    AppBase app;
};

}  // namespace

TEST(WaitLayerLogic, ModeTextsAndDots) {
    // Only the login text is listed with two ids: 0 means entering the hall, a game's id means
    // going back into that game.
    const std::vector<std::tuple<WaitMode, std::int64_t, std::string>> cases = {
        {WaitMode::CreateRoom, 8852, "正在创建房间"},
        {WaitMode::JoinRoom, 8852, "雷达全开,房间搜索中"},
        {WaitMode::Reconnect, 0, "网络怎么这么差,正在努力恢复链接"},
        {WaitMode::Login, 0, "欢迎来到Velmora,正在登录游戏大厅"},
        {WaitMode::Login, 8852, "您还在游戏中,系统正在帮您恢复"},
        {WaitMode::QuickGold, 8852, "正在匹配房间,祝您好运连连"},
        {WaitMode::ChangeDisk, 8852, "正在匹配新的牌友"},
        {WaitMode::EnterMatch, 8852, "正在进入比赛"},
        {WaitMode::EnterRoom, 8852, "正在进入房间,请做好大杀四方的准备吧"},
    };
    for (const auto& [mode, id, want] : cases) EXPECT_EQ(socketwait::modeText(mode, id), want);
    // The dots repeat after three steps, so step 3 shows one dot like step 0.
    EXPECT_EQ((std::vector<std::string>{socketwait::dotsAt(0), socketwait::dotsAt(1), socketwait::dotsAt(2),
                                        socketwait::dotsAt(3)}),
              (std::vector<std::string>{".", "..", "...", "."}));
}

TEST(WaitLayerLogic, ServerFilterKeepsOpenServersOfThisEnvironmentInOrder) {
    const eng::Value list = eng::Value::array({
        server(true, {{"product", "1.1.1.1", 1}, {"test", "2.2.2.2", 2}, {"product", "3.3.3.3", 3}}),
        server(false, {{"product", "4.4.4.4", 4}}),
        {{"safeIpAndPortDetails", eng::Value::array({{{"evironment", "product"}, {"safeIp", "5.5.5.5"}}})}},
        server(true, {{"product", "6.6.6.6", 6}}),
        "not a server",
    });
    EXPECT_EQ(socketwait::filterServers(list),
              (std::vector<IpAndPort>{{"1.1.1.1", 1, 0}, {"3.3.3.3", 3, 0}, {"6.6.6.6", 6, 0}}));
    EXPECT_TRUE(socketwait::filterServers(eng::Value::array({server(false, {{"product", "1.1.1.1", 1}})})).empty());
    // A missing list gives no servers rather than an error.
    EXPECT_TRUE(socketwait::filterServers(nullptr).empty());
}

TEST(WaitLayerLogic, GoldRoomResultOfBothReplies) {
    const eng::Value best = server(true, {{"product", "9.9.9.9", 9}});
    // The same server twice, so that the number of entries shows which field was used: two come
    // from `logicDetails`, one from `bestServerInfo`.
    const eng::Value details = eng::Value::array({best, best});
    auto ok = [](eng::Value more) {
        more["result"] = {{"success", true}};
        return more;
    };
    struct Case {
        eng::Value reply;
        Step step;
        std::optional<std::int64_t> roomId;
        eng::Value servers;
    };
    // `changeServer` chooses between joining here and connecting, `operate` whether the reply's
    // room and best server count. With `operate` 0 the room 5 is ignored and both listed servers
    // are taken; with 1 the room is kept and only the best server is used. An empty reply is read
    // as a failure.
    const std::vector<Case> cases = {
        {ok({{"changeServer", 0}, {"operate", 0}, {"roomId", 5}}), Step::JoinHere, std::nullopt, eng::Value::array()},
        {ok({{"changeServer", 0}, {"operate", 1}, {"roomId", 5}}), Step::JoinHere, 5, eng::Value::array()},
        {ok({{"changeServer", 1}, {"operate", 0}, {"logicDetails", details}, {"bestServerInfo", best}}), Step::Connect,
         std::nullopt, details},
        {ok({{"changeServer", 1}, {"operate", 1}, {"roomId", 77}, {"logicDetails", details}, {"bestServerInfo", best}}),
         Step::Connect, 77, eng::Value::array({best})},
        {{{"result", {{"success", false}, {"code", 405}, {"msg", "金豆不足"}}}},
         Step::Refused,
         std::nullopt,
         eng::Value::array()},
        {{{"result", {{"success", false}, {"code", 500}, {"msg", "匹配失败"}}}},
         Step::Failed,
         std::nullopt,
         eng::Value::array()},
        {eng::Value::object(), Step::Failed, std::nullopt, eng::Value::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        auto r = socketwait::readGoldRoomReply(c.reply);
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(r.roomId, c.roomId);
        EXPECT_EQ(r.servers, c.servers);
    }
    // The server's own message is passed on, because the layer shows it as its toast.
    EXPECT_EQ(socketwait::readGoldRoomReply({{"result", {{"success", false}, {"code", 409}, {"msg", "m"}}}}).msg, "m");
}

// The mode's text, "..." right of the centred text, then ".", "..", "..." every 0.5 s.
TEST_F(WaitLayerTest, ShowsItsTextAndTheWaitingDots) {
    auto layer = open(WaitMode::EnterRoom, {{"arrSafeIps", oneAddress()}});
    ASSERT_TRUE(layer);
    EXPECT_EQ(text(layer, "txt_msg"), "正在进入房间,请做好大杀四方的准备吧");
    auto* msg = layer->getResourceNode()->getChildByName("txt_msg");
    auto* point = layer->getResourceNode()->getChildByName("txt_point");
    // The position is that of the text's middle, so half the width leads to its right edge: with x
    // 300 and width 200 the dots start at 400.
    EXPECT_FLOAT_EQ(point->getPositionX(), msg->getPositionX() + msg->getContentSize().width / 2);
    // The first entry is read before any tick and shows the three dots the layer starts with. The
    // counted sequence begins with one dot at the first tick, and the fourth tick starts it over.
    std::vector<std::string> seen{text(layer, "txt_point")};
    for (int i = 0; i < 4; ++i) {
        step(0.5);
        seen.push_back(text(layer, "txt_point"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"...", ".", "..", "...", "."}));
}

// Mode 1 asks the hall for the game's servers; its reply is filtered, saved under the game's
// key and connected; a failed or empty reply ends the layer with a toast.
TEST_F(WaitLayerTest, CreateRoomAsksTheHallThenConnectsToAFilteredServer) {
    // The request goes out through the hall socket, so this has to be set up before the layer
    // opens.
    HallSocket::Instance().init("10.0.0.1", 7000, 0, 0);
    auto layer = open(WaitMode::CreateRoom);
    // Gives the hall socket time to connect and send what was queued.
    step(0.3);
    auto sent = frames(pipe().sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CMD::GATE_SERVER::REQ_GET_GAMEZONE_DETAIL);
    // Decoded before comparing, so the test depends on the fields and not on their encoding. The
    // room type is the layer's socket type.
    EXPECT_EQ(eng::ProtoCodec::instance().decode("ProtoNet.ReqGetGameZoneDetail", sent[0].second).value,
              (eng::Value{{"gameId", 8852}, {"roomType", 2}}));

    // Another game's zone detail (the gold-coin levels ask for those too) is not this layer's.
    reply(CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL, "ResGetGameZoneDetail",
          {{"result", {{"success", true}}},
           {"gameId", 8857},
           {"logicDetails", eng::Value::array({server(true, {{"product", "7.7.7.7", 7}})})}});
    // Still the hall's own connection alone: the reply for 8857 led to none.
    EXPECT_EQ(pipe().connects, 1);
    // The first server is closed, so the address has to come from the second one.
    reply(CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL, "ResGetGameZoneDetail",
          {{"result", {{"success", true}}},
           {"gameId", 8852},
           {"logicDetails", eng::Value::array({server(false, {{"product", "1.1.1.1", 1}}),
                                               server(true, {{"product", "10.0.0.9", 7200}})})}});
    EXPECT_EQ(pipe().connects, 2);
    EXPECT_EQ(pipe().ip, "10.0.0.9");
    EXPECT_EQ(pipe().port, 7200);
    EXPECT_EQ(DataManager::Instance().getSocketInfos()["game_8852_2"],
              eng::Value::array({{{"ip", "10.0.0.9"}, {"port", 7200}, {"webPort", 0}}}));
    // Connecting does not close the layer; it goes on waiting for the greeting.
    EXPECT_TRUE(layer->getParent());

    struct Failure {
        eng::Value reply;
        std::string toast;
    };
    // The first reply is refused and its own message is shown. The second succeeds, but its only
    // address is for another environment, so nothing is left after filtering and the layer uses
    // its own text.
    const std::vector<Failure> failures = {
        {{{"result", {{"success", false}, {"msg", "创建失败"}}}, {"gameId", 8852}}, "创建失败"},
        {{{"result", {{"success", true}}},
          {"gameId", 8852},
          {"logicDetails", eng::Value::array({server(true, {{"test", "1.1.1.1", 1}})})}},
         "无可用链接"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.toast);
        // Started by hand, so that an idle socket afterwards shows that the layer ended it, not
        // that it never ran.
        gameSocket()->init("10.0.0.2", 7300, 8852, 2);
        auto again = open(WaitMode::CreateRoom);
        reply(CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL, "ResGetGameZoneDetail", f.reply);
        EXPECT_EQ(again->getParent(), nullptr);
        EXPECT_TRUE(gameSocket()->isIdle());
        ASSERT_FALSE(toasts().empty());
        EXPECT_EQ(toasts().back(), f.toast);
    }
}

// A reply reaches only the layer that asked: zone details only mode 1, the quick-join and
// table-change replies only modes 5 and 6.
TEST_F(WaitLayerTest, RepliesReachOnlyTheModeThatAskedForThem) {
    // Both replies would be good ones for a layer that had asked: same game, open server, right
    // environment. Only the mode can keep them out.
    const eng::Value detail = {{"result", {{"success", true}}},
                               {"gameId", 8852},
                               {"logicDetails", eng::Value::array({server(true, {{"product", "7.7.7.7", 7}})})}};
    const eng::Value quick = {{"result", {{"success", true}}},
                              {"changeServer", 1},
                              {"operate", 0},
                              {"logicDetails", eng::Value::array({server(true, {{"product", "7.7.7.7", 7}})})}};
    for (WaitMode mode : {WaitMode::JoinRoom, WaitMode::Reconnect, WaitMode::Login, WaitMode::EnterRoom}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Cleared for each mode, so that a saved list could only come from the replies below.
        DataManager::Instance().getSocketInfos() = eng::Value::object();
        auto layer = open(mode, {{"arrSafeIps", oneAddress()}});
        // Taken after opening, because some of these modes connect at once and that connection
        // should not count.
        const int connects = pipe().connects;
        reply(CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL, "ResGetGameZoneDetail", detail);
        reply(CMD::GATE_SERVER::RES_QUICK_JOIN_GAMEROOM, "ResQuickJoinGameRoom", quick);
        reply(CMD::LOGIC_SERVER::RES_QUICK_CHANGE_ROOM, "ResQuickChangeRoom", quick);
        EXPECT_EQ(pipe().connects, connects);
        EXPECT_FALSE(DataManager::Instance().getSocketInfos().contains("game_8852_2"));
        EXPECT_TRUE(layer->getParent());
        // Closed before the next mode, so that each round has a single listener.
        layer->close();
    }
    auto create = open(WaitMode::CreateRoom);
    reply(CMD::GATE_SERVER::RES_QUICK_JOIN_GAMEROOM, "ResQuickJoinGameRoom", quick);
    EXPECT_EQ(pipe().ip, "10.0.0.8");  // the address of the last layer above, not 7.7.7.7
    EXPECT_TRUE(create->getParent());
    // Other commands go to the subclass.
    Utils::utils::sendCustomEvt("SOME_EVENT", eng::Value());
    // The whole list is compared, which also shows that the ignored replies above were not passed
    // on to the subclass.
    EXPECT_EQ(calls().extended, std::vector<std::string>{"SOME_EVENT"});
}

// Mode 5 asks with its level and matching parameter, mode 6 through the game socket; both
// take the gold-coin result of either reply.
TEST_F(WaitLayerTest, GoldCoinResults) {
    HallSocket::Instance().init("10.0.0.1", 7000, 0, 0);
    auto quick = open(WaitMode::QuickGold, {{"goldType", 3}, {"playKey", 2}});
    step(0.3);
    auto sent = frames(pipe().sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CMD::GATE_SERVER::REQ_QUICK_JOIN_GAMEROOM);
    // `goldType` 3 is sent as `timesType`, and `playKey` 2 together with the game id becomes
    // "8852_playKey_2".
    EXPECT_EQ(eng::ProtoCodec::instance().decode("ProtoNet.ReqQuickJoinGameRoom", sent[0].second).value,
              (eng::Value{{"gameId", 8852}, {"roomType", 2}, {"timesType", 3}, {"pipeiParam", "8852_playKey_2"}}));
    auto change = open(WaitMode::ChangeDisk, {{"playKey", 5}});
    // The table change is asked for on opening, and by the game socket rather than the hall.
    EXPECT_EQ(gameSocket()->changes, std::vector<std::string>{"8852_playKey_5"});
    // Closed before the replies below. Both modes accept them, so a second open layer would join
    // as well and the count of one would fail.
    change->close();

    // Stay on the server: the subclass enters the room, any room when `operate` is 0.
    reply(CMD::GATE_SERVER::RES_QUICK_JOIN_GAMEROOM, "ResQuickJoinGameRoom",
          {{"result", {{"success", true}}}, {"changeServer", 0}, {"operate", 0}});
    ASSERT_EQ(calls().goldJoins.size(), 1u);
    EXPECT_EQ(calls().goldJoins[0], std::nullopt);
    // Staying on the server leaves this true; the change of server further down turns it false.
    EXPECT_TRUE(quick->isChangeDisk());

    // Change server: only the best server's addresses of this environment, and its room.
    const int connects = pipe().connects;
    reply(CMD::LOGIC_SERVER::RES_QUICK_CHANGE_ROOM, "ResQuickChangeRoom",
          {{"result", {{"success", true}}},
           {"changeServer", 1},
           {"operate", 1},
           {"roomId", 300123},
           {"logicDetails", eng::Value::array({server(true, {{"product", "1.1.1.1", 1}})})},
           {"bestServerInfo", server(true, {{"test", "2.2.2.2", 2}, {"product", "10.0.0.5", 7500}})}});
    EXPECT_EQ(pipe().connects, connects + 1);
    EXPECT_EQ(pipe().ip, "10.0.0.5");
    EXPECT_EQ(quick->goldRoomId(), 300123);
    EXPECT_FALSE(quick->isChangeDisk());
    EXPECT_EQ(DataManager::Instance().getSocketInfos()["game_8852_2"],
              eng::Value::array({{{"ip", "10.0.0.5"}, {"port", 7500}, {"webPort", 0}}}));

    // A refusal 403/405/409 toasts and closes, leaving the socket and the scene alone.
    reply(CMD::GATE_SERVER::RES_QUICK_JOIN_GAMEROOM, "ResQuickJoinGameRoom",
          {{"result", {{"success", false}, {"code", 405}, {"msg", "金豆不足"}}}});
    EXPECT_EQ(quick->getParent(), nullptr);
    EXPECT_FALSE(gameSocket()->isIdle());
    EXPECT_EQ(toasts().back(), "金豆不足");
    // A scene change would need a moment to show, so the check for no scene comes after a short
    // step.
    step(0.1);
    EXPECT_TRUE(goldSceneInfo().is_null());

    // Any other failure: the gold-coin room scene of the game, the toast, the socket ended.
    auto again = open(WaitMode::QuickGold, {{"goldType", 3}, {"playKey", 2}});
    reply(CMD::GATE_SERVER::RES_QUICK_JOIN_GAMEROOM, "ResQuickJoinGameRoom",
          {{"result", {{"success", false}, {"code", 500}, {"msg", "匹配失败"}}}});
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_TRUE(gameSocket()->isIdle());
    EXPECT_EQ(toasts().back(), "匹配失败");
    step(0.1);
    // The scene gets the plain game id as its info.
    EXPECT_EQ(goldSceneInfo(), 8852);
}

// Mode 3: the first attempt 0.5 s after entering, the next 0.5 s after each failure (no greeting
// within 5 s); the fourth failure alerts "网络异常" (both buttons log out) and ends the layer.
TEST_F(WaitLayerTest, ReconnectTriesFourTimesThenAlerts) {
    // Counts the failure events recorded so far. They come from the socket, so their times are
    // independent of the layer's own counter.
    auto fails = [this] {
        return std::count_if(sent.begin(), sent.end(),
                             [](const sharedui::Sent& e) { return e.cmd == CONNECTION_FAIL; });
    };
    auto layer = open(WaitMode::Reconnect, {{"arrSafeIps", oneAddress()}});
    std::vector<double> connectsAt, failsAt;
    const double start = d().now();
    // Runs well past the last expected failure at 22 s, so a fifth attempt would be caught.
    while (d().now() - start < 30) {
        // Both counts are read before the step, so a change is dated to the frame in which it
        // happened. At 60 frames a second the tolerance of 0.05 s is three frames.
        const int connects = pipe().connects;
        const auto failed = fails();
        step(1.0 / 60);
        if (pipe().connects > connects) connectsAt.push_back(d().now() - start);
        if (fails() > failed) failsAt.push_back(d().now() - start);
    }
    // An attempt at 0.5 s fails at 5.5 s, and the next starts at 6.0 s, so the cycle is 5.5 s
    // long. The fourth starts at 17.0 s and fails at 22.0 s.
    const std::vector<double> wantConnects = {0.5, 6.0, 11.5, 17.0}, wantFails = {5.5, 11.0, 16.5, 22.0};
    // The sizes are asserted first because the loop below reads both lists by the expected length.
    ASSERT_EQ(connectsAt.size(), wantConnects.size());
    ASSERT_EQ(failsAt.size(), wantFails.size());
    for (std::size_t i = 0; i < wantConnects.size(); ++i) {
        EXPECT_NEAR(connectsAt[i], wantConnects[i], 0.05) << i;
        EXPECT_NEAR(failsAt[i], wantFails[i], 0.05) << i;
    }
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(layer->connectTimes(), LoadAndSocketLayer::RECONNECT_END_COUNT);
    EXPECT_EQ(alertText(), "网络异常");
    onScene<AlertLayer>()->onNo();
    EXPECT_EQ(sentNames().back(), "USER_CANCLE");
}

// A whole frame as the server sends it after a connection is made. Until it arrives an attempt
// counts as not greeted, however well the connection itself went.
std::string greeting() {
    return socketframe::encode(CMD::COMMON::RES_CONNECT_CREATE, body("ResConnectCreat", {{"heartbeartTime", 10000}}));
}

// An attempt that is greeted goes on with the subclass's login; one that breaks is a loss that
// closes the layer (the hub opens the next one); another socket's events are not this layer's.
TEST_F(WaitLayerTest, ReconnectGoesOnAfterAGreetingAndEndsOnALoss) {
    auto layer = open(WaitMode::Reconnect, {{"arrSafeIps", oneAddress()}});
    while (pipe().connects < 3) step(0.1);
    Utils::utils::sendCustomEvt(CONNECTION_FAIL, eng::Value{{"id", 9999}, {"type", 2}});
    // The foreign event has the same type and another id, and the layer is on its third attempt:
    // had it been counted, a retry would have followed.
    EXPECT_EQ(layer->connectTimes(), 3);
    // The third attempt has only just begun, so the greeting arrives inside its 5 s.
    pipe().inbox += greeting();
    step(0.3);
    EXPECT_EQ(calls().logins, 1);
    // Longer than the 5 s limit and the 0.5 s pause together: a timer left running after the
    // greeting would show as a fourth connection.
    step(8);
    EXPECT_EQ(pipe().connects, 3);
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(layer->getParent());
    layer->close();

    auto lost = open(WaitMode::Reconnect, {{"arrSafeIps", oneAddress()}});
    // Just past the first attempt at 0.5 s, so the error hits a connection that is made but not
    // yet greeted.
    step(0.55);
    pipe().recvError = "Connection refused";
    step(0.3);
    EXPECT_EQ(lost->getParent(), nullptr);
    // A loss is not retried by this layer, so the count stays at the one attempt.
    EXPECT_EQ(lost->connectTimes(), 1);
    // Long enough for all four attempts to fail, had the closed layer gone on trying.
    step(30);
    EXPECT_EQ(alertText(), "");
}

// In every other mode a failed connection gives up at once: toast, socket ended, layer closed.
TEST_F(WaitLayerTest, OtherModesGiveUpOnAFailedConnection) {
    auto layer = open(WaitMode::Login, {{"arrSafeIps", oneAddress()}});
    EXPECT_EQ(text(layer, "txt_msg"), "您还在游戏中,系统正在帮您恢复");
    EXPECT_EQ(pipe().connects, 1);
    // A little over the 5 s in which a greeting has to come.
    step(5.3);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_TRUE(gameSocket()->isIdle());
    EXPECT_EQ(toasts().back(), "8852 服务器链接失败，等待再次尝试");
    // Time enough for a retry, and the count of connections still does not move.
    step(10);
    EXPECT_EQ(pipe().connects, 1);

    // Opened without addresses, so there is nothing to connect to and the layer closes itself
    // while it is being opened. The window call still returns it, which lets the test look at its
    // parent.
    auto none = open(WaitMode::JoinRoom);
    EXPECT_EQ(none->getParent(), nullptr);
    EXPECT_EQ(toasts().back(), "无可用链接");
}

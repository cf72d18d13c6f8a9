// Every hall request under its CMD id with its fields, the hub's ways to the hall connection,
// and a request with no connection.
#include "client/hall/HallSocket.h"

#include "HallFixture.h"
#include "client/cmd/CMD.h"
#include "engine/core/Log.h"

namespace {

// Each test begins with a player uid in place and a connect already made, so a request can go out
// at once. Test bodies make a call and then compare the frame id and the decoded record
// separately.
class HallSocketTest : public hallfix::Fixture {
protected:
    void SetUp() override {
        hallfix::Fixture::SetUp();
        DataManager::Instance().getMySelf()->setUid("10001");
        HallSocket::Instance().init("10.0.0.1", 7000, 0, 0);
        step(0.25);  // the desktop build's timer starts 0.2 s after the connect call
    }
    // What one request put on the wire: its id and its decoded record.
    std::pair<std::uint32_t, eng::Value> sentBy(const std::function<void()>& request, const std::string& message) {
        // Bytes left by an earlier request would be parsed as extra frames and break the count of
        // one below.
        pipe().sent.clear();
        request();
        // The pipe is read only after the clock has moved on, so a request written on a later tick
        // is still caught.
        step(0.02);
        auto frames = sentFrames();
        EXPECT_EQ(frames.size(), 1u);
        // The count check above does not stop the test, so this guard keeps frames[0] off an empty
        // vector. Id 0 and a null record then fail the caller's comparisons too.
        if (frames.empty()) return {0, nullptr};
        // The caller names the type to decode as, without the "ProtoNet." prefix; the frame's id
        // plays no part here and has to be compared by the caller.
        auto decoded = eng::ProtoCodec::instance().decode("ProtoNet." + message, frames[0].second);
        EXPECT_TRUE(decoded.ok) << decoded.error;
        return {frames[0].first, decoded.value};
    }
};

}  // namespace

TEST_F(HallSocketTest, EveryRequestUnderItsIdWithItsFields) {
    auto& hall = HallSocket::Instance();
    namespace G = CMD::GATE_SERVER;
    namespace M = CMD::MATCH_SERVER;
    struct Case {
        const char* name;
        std::function<void()> request;
        std::uint32_t id;
        const char* message;
        eng::Value record;
    };
    // Expected values follow the wire fields, not the C++ arguments. login takes the number 10001
    // but playerId is the text "10001", while joinGameRoomById turns "123456" into a number.
    // signUp(9, 5) means randId 9 and matchId 5, so swapped arguments show up. A null room leaves
    // roomId out, yet an empty extStr is still present.
    const std::vector<Case> cases = {
        {"login",
         [&] { hall.login(10001, "ticket-1"); },
         G::REQ_GATE_LOGIN,
         "ReqGateLogin",
         {{"playerId", "10001"}, {"ticket", "ticket-1"}, {"evironment", "product"}}},
        {"getUserInfo of socketInfos",
         [&] { hall.getUserInfo(); },
         G::REQ_GET_ACCOUNTINFO,
         "ReqGetAccountInfo",
         {{"playerId", "10001"}}},
        {"getUserInfo of a player",
         [&] { hall.getUserInfo("10002"); },
         G::REQ_GET_ACCOUNTINFO,
         "ReqGetAccountInfo",
         {{"playerId", "10002"}}},
        {"getGameLlit", [&] { hall.getGameLlit(); }, G::REQ_GET_GAMEZONEINFO_LIST, "ReqGetGameZoneInfoList",
         eng::Value::object()},
        {"getGameServer",
         [&] { hall.getGameServer(8852, 2); },
         G::REQ_GET_GAMEZONE_DETAIL,
         "ReqGetGameZoneDetail",
         {{"gameId", 8852}, {"roomType", 2}}},
        {"joinGameRoomById",
         [&] { hall.joinGameRoomById("123456"); },
         G::REQ_JOIN_LOGIC_GAMEROOM,
         "ReqJoinLogicGameRoom",
         {{"roomId", 123456}}},
        {"quickGoldGame",
         [&] { hall.quickGoldGame(8852, 2, 3, "8852_playKey_2"); },
         G::REQ_QUICK_JOIN_GAMEROOM,
         "ReqQuickJoinGameRoom",
         {{"gameId", 8852}, {"roomType", 2}, {"timesType", 3}, {"pipeiParam", "8852_playKey_2"}}},
        {"getGoldList",
         [&] { hall.getGoldList(8852, 3, 1); },
         G::REQ_GAME_ROOM_LIST,
         "ReqGameRoomList",
         {{"gameId", 8852}, {"timesType", 3}, {"fangkaJinbi", 1}}},
        {"voice clip",
         [&] { hall.sendChatMsg(4, "clip-7", 3); },
         CMD::COMMON::REQ_CHAT,
         "ReqChat",
         {{"msgType", 4}, {"msg", "clip-7"}, {"chanel", 3}}},
        {"sendChatMsg",
         [&] { hall.sendChatMsg(1, "你好", 2, 10002, 300123); },
         CMD::COMMON::REQ_CHAT,
         "ReqChat",
         {{"msgType", 1}, {"msg", "你好"}, {"chanel", 2}, {"toUniqueId", 10002}, {"roomId", 300123}}},
        {"getMatchList", [&] { hall.getMatchList(8852); }, M::REQ_GET_MATCH_LIST, "ReqGetMatchList", {{"gameId", 8852}}},
        {"signUp", [&] { hall.signUp(9, 5); }, M::REQ_SIGNUP_MATCH, "ReqSignUpMatch", {{"matchId", 5}, {"randId", 9}}},
        {"cancelSignUp",
         [&] { hall.cancelSignUp(9, 5); },
         M::REQ_CANLE_SIGN_MATCH,
         "ReqCanleSignMatch",
         {{"matchId", 5}, {"randId", 9}}},
        {"readyNextTruns",
         [&] { hall.readyNextTruns(9, 12, 8852); },
         M::REQ_CONTINUE_MATCH,
         "ReqContinueMatch",
         {{"matchConfigId", 12}, {"randId", 9}, {"gameId", 8852}}},
        {"checkInMath", [&] { hall.checkInMath(); }, G::REQ_CHECK_IN_MATCH, "ReqCheckInMatch", eng::Value::object()},
        {"reqGameOneMore",
         [&] { hall.reqGameOneMore(300123, 6, "{}"); },
         CMD::LOCATION::REQ_GAME_ONE_MORE,
         "ReqGameOneMore",
         {{"playerId", 10001}, {"roomId", 300123}, {"reqType", 6}, {"extStr", "{}"}}},
        {"reqGameOneMore for the state",
         [&] { hall.reqGameOneMore(nullptr, 2, ""); },
         CMD::LOCATION::REQ_GAME_ONE_MORE,
         "ReqGameOneMore",
         {{"playerId", 10001}, {"reqType", 2}, {"extStr", ""}}},
    };
    // The cases run in order on one connection, and the trace tells which one failed. Whole
    // records are compared, so an unexpected extra field fails as well as a missing one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [id, record] = sentBy(c.request, c.message);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(record, c.record);
    }
    // Empty messages are empty frames.
    pipe().sent.clear();
    hall.checkInMath();
    step(0.02);
    // Eight bytes are the frame with no body at all, which the decoded record alone could not
    // show.
    EXPECT_EQ(pipe().sent.size(), 8u);
}

// The hub reaches the hall connection through its hooks: the match room and the play-again join.
TEST_F(HallSocketTest, TheHubsHooksSendOnTheHallConnection) {
    auto& hooks = UiManager::Instance().hooks;
    // Fatal checks, because the calls below depend on both hooks being set.
    ASSERT_TRUE(hooks.sendToHall);
    ASSERT_TRUE(hooks.joinGameRoomById);
    // No request is made directly here: a play-again reply with code 0, reqType 6 and room 42 is
    // published as an event, and the join for room 42 must follow from it.
    auto [id, record] = sentBy(
        [&] {
            Utils::utils::sendCustomEvt(
                CMD::LOCATION::RES_GAME_ONE_MORE,
                RawBytes{encode("ResGameOneMore", {{"code", 0}, {"reqType", 6}, {"roomId", 42}})});
        },
        "ReqJoinLogicGameRoom");
    EXPECT_EQ(id, CMD::GATE_SERVER::REQ_JOIN_LOGIC_GAMEROOM);
    EXPECT_EQ(record, (eng::Value{{"roomId", 42}}));
    auto sent = sentBy(
        [&] { hooks.sendToHall(CMD::GATE_SERVER::REQ_CHECK_IN_MATCH, "ReqCheckInMatch", eng::Value::object()); },
        "ReqCheckInMatch");
    EXPECT_EQ(sent.first, CMD::GATE_SERVER::REQ_CHECK_IN_MATCH);
}

// Without a connection nothing is queued and the log names the message, never its fields.
TEST_F(HallSocketTest, NoConnectionSendsNothing) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it is removed before the first ASSERT
    // that could leave the test early.
    eng::log::setSink([&](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    // Ends the connection SetUp made; the pipe is cleared afterwards so that only later writes
    // count.
    HallSocket::Instance().distory();
    pipe().sent.clear();
    HallSocket::Instance().login("10001", "ticket-10001-secret");
    EXPECT_FALSE(HallSocket::Instance().sendRecord(1, "NoSuchMessage", {}));
    // Longer than the 0.2 s timer delay, so a delayed send would have reached the pipe by now.
    step(0.3);
    eng::log::setSink({});
    EXPECT_TRUE(pipe().sent.empty());
    ASSERT_FALSE(lines.empty());
    // The sink was already in place during distory, so this also requires that closing logs
    // nothing ahead of the login line.
    EXPECT_NE(lines[0].find("ReqGateLogin"), std::string::npos);
    for (const auto& l : lines) EXPECT_EQ(l.find("ticket-10001-secret"), std::string::npos) << l;
}

/*
 * Builds the hall's requests and hands them to the connection. A request method fills a record
 * through putInt and putText and passes it to sendRecord with a CMD id and a message name;
 * sendRecord alone checks the connection, encodes and queues. The request methods drop its result,
 * so a request that could not go out shows in the log and not at the caller. Code that knows only
 * UiManager gets here through the two hooks that wireHub sets.
 */
#include "client/hall/HallSocket.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/cmd/CMD.h"
#include "client/config.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/ProtoCodec.h"

namespace {

// Request fields: a value that does not read as the field's kind is left out, as an unset field.
void putInt(eng::Value& record, const char* key, const eng::Value& v) {
    // When the value gives no integer the key is never created, so the encoder meets a record
    // without it and not one holding null or zero.
    if (auto i = values::asInteger(v)) record[key] = *i;
}
void putText(eng::Value& record, const char* key, const eng::Value& v) {
    if (auto t = values::asText(v)) record[key] = *t;
}

}  // namespace

// The object has to be owned by a shared_ptr from the start, because asPbSocket relies on
// shared_from_this. The constructor is private, so the pointer is made with new here and not with
// make_shared.
HallSocket& HallSocket::Instance() {
    static const std::shared_ptr<HallSocket> one(new HallSocket);
    one->wireHub();
    return *one;
}

// Shares ownership with the static pointer in Instance(), so a holder that lets go of its copy
// does not end the object.
std::shared_ptr<PbSocket> HallSocket::asPbSocket() { return shared_from_this(); }

void HallSocket::wireHub() {
    auto& hooks = UiManager::Instance().hooks;
    // Tested one by one: a hook that is already set stays as it is, and the other is still filled.
    if (!hooks.sendToHall)
        hooks.sendToHall = [](std::uint32_t id, const std::string& messageName, const eng::Value& record) {
            // Looks the socket up when the hook is called and captures nothing, so the hook holds
            // no pointer of its own. The result of sendRecord is lost on this path.
            Instance().sendRecord(id, messageName, record);
        };
    if (!hooks.joinGameRoomById)
        hooks.joinGameRoomById = [](const eng::Value& roomId) { Instance().joinGameRoomById(roomId); };
}

bool HallSocket::sendRecord(std::uint32_t id, std::string_view messageName, const eng::Value& record) {
    const std::string name(messageName);
    // Tested before the encoding, so without a connection a badly filled record is reported as
    // unsent and not as an encoding error.
    if (!_socketBase) {
        eng::log::warn("hall socket: " + name + " not sent, no connection");
        return false;
    }
    // Callers pass the short name: "ReqChat" is encoded as "ProtoNet.ReqChat", while the log lines
    // keep the short form.
    auto encoded = eng::ProtoCodec::instance().encode("ProtoNet." + name, record);
    if (!encoded) {
        eng::log::warn("hall socket: " + name + " not sent: " + encoded.error);
        return false;
    }
    _socketBase->sendMsg(id, encoded.bytes);
    // True means that the bytes were handed to sendMsg; it does not tell whether the server has
    // them.
    return true;
}

void HallSocket::login(const eng::Value& playerId, const eng::Value& ticket) {
    eng::Value r = eng::Value::object();
    putText(r, "playerId", playerId);
    putText(r, "ticket", ticket);
    // The same constant by which hallwait::hallAddresses filters the server list, so the login
    // names the environment those servers were picked for.
    r["evironment"] = std::string(config::GAME_EVIRONMENT);
    sendRecord(CMD::GATE_SERVER::REQ_GATE_LOGIN, "ReqGateLogin", r);
}

void HallSocket::getUserInfo(const eng::Value& playerId) {
    eng::Value r = eng::Value::object();
    // Null alone falls back to the stored name; an empty text counts as a given id.
    putText(r, "playerId",
            playerId.is_null() ? values::field(DataManager::Instance().getSocketInfos(), "uname") : playerId);
    sendRecord(CMD::GATE_SERVER::REQ_GET_ACCOUNTINFO, "ReqGetAccountInfo", r);
}

void HallSocket::getGameLlit() {
    // The request has no fields to fill, so an empty object is encoded.
    sendRecord(CMD::GATE_SERVER::REQ_GET_GAMEZONEINFO_LIST, "ReqGetGameZoneInfoList", eng::Value::object());
}

void HallSocket::getGameServer(const eng::Value& gameId, const eng::Value& roomType) {
    eng::Value r = eng::Value::object();
    putInt(r, "gameId", gameId);
    putInt(r, "roomType", roomType);
    sendRecord(CMD::GATE_SERVER::REQ_GET_GAMEZONE_DETAIL, "ReqGetGameZoneDetail", r);
}

void HallSocket::joinGameRoomById(const eng::Value& roomId) {
    eng::Value r = eng::Value::object();
    putInt(r, "roomId", roomId);
    sendRecord(CMD::GATE_SERVER::REQ_JOIN_LOGIC_GAMEROOM, "ReqJoinLogicGameRoom", r);
}

// The level travels as `timesType`. The three numbers are left out when they do not read as
// integers, but pipeiParam is set directly, so its key is there even when the text is empty.
void HallSocket::quickGoldGame(const eng::Value& gameId, const eng::Value& roomType, const eng::Value& level,
                               const std::string& pipeiParam) {
    eng::Value r = eng::Value::object();
    putInt(r, "gameId", gameId);
    putInt(r, "roomType", roomType);
    putInt(r, "timesType", level);
    r["pipeiParam"] = pipeiParam;
    sendRecord(CMD::GATE_SERVER::REQ_QUICK_JOIN_GAMEROOM, "ReqQuickJoinGameRoom", r);
}

// Two keys differ from the parameter names: level goes as `timesType`, as in quickGoldGame, and
// roomKind as `fangkaJinbi`.
void HallSocket::getGoldList(const eng::Value& gameId, const eng::Value& level, const eng::Value& roomKind) {
    eng::Value r = eng::Value::object();
    putInt(r, "gameId", gameId);
    putInt(r, "timesType", level);
    putInt(r, "fangkaJinbi", roomKind);
    sendRecord(CMD::GATE_SERVER::REQ_GAME_ROOM_LIST, "ReqGameRoomList", r);
}

void HallSocket::sendChatMsg(int msgType, const std::string& msg, int chanel) {
    // The two nulls leave `toUniqueId` and `roomId` out of the message, so it names neither a
    // receiver nor a room.
    sendChatMsg(msgType, msg, chanel, nullptr, nullptr);
}

void HallSocket::sendChatMsg(int msgType, const std::string& msg, int chanel, const eng::Value& receiver,
                             const eng::Value& roomId) {
    eng::Value r = {{"msgType", msgType}, {"msg", msg}, {"chanel", chanel}};
    putInt(r, "toUniqueId", receiver);
    putInt(r, "roomId", roomId);
    sendRecord(CMD::COMMON::REQ_CHAT, "ReqChat", r);
}

void HallSocket::getMatchList(const eng::Value& gameId) {
    eng::Value r = eng::Value::object();
    putInt(r, "gameId", gameId);
    sendRecord(CMD::MATCH_SERVER::REQ_GET_MATCH_LIST, "ReqGetMatchList", r);
}

// Both ids are Values, so swapped arguments still compile: randId comes first in the call,
// although matchId is set first below. cancelSignUp has the same order.
void HallSocket::signUp(const eng::Value& randId, const eng::Value& matchId) {
    eng::Value r = eng::Value::object();
    putInt(r, "matchId", matchId);
    putInt(r, "randId", randId);
    sendRecord(CMD::MATCH_SERVER::REQ_SIGNUP_MATCH, "ReqSignUpMatch", r);
}

void HallSocket::cancelSignUp(const eng::Value& randId, const eng::Value& matchId) {
    eng::Value r = eng::Value::object();
    putInt(r, "matchId", matchId);
    putInt(r, "randId", randId);
    sendRecord(CMD::MATCH_SERVER::REQ_CANLE_SIGN_MATCH, "ReqCanleSignMatch", r);
}

// Takes the match's config id, sent as `matchConfigId`, where signUp and cancelSignUp send
// `matchId`; the three arguments share one type, so their order needs care.
void HallSocket::readyNextTruns(const eng::Value& randId, const eng::Value& matchConfigId, const eng::Value& gameId) {
    eng::Value r = eng::Value::object();
    putInt(r, "matchConfigId", matchConfigId);
    putInt(r, "randId", randId);
    putInt(r, "gameId", gameId);
    sendRecord(CMD::MATCH_SERVER::REQ_CONTINUE_MATCH, "ReqContinueMatch", r);
}

void HallSocket::checkInMath() {
    sendRecord(CMD::GATE_SERVER::REQ_CHECK_IN_MATCH, "ReqCheckInMatch", eng::Value::object());
}

void HallSocket::reqGameOneMore(const eng::Value& roomId, const eng::Value& reqType, const eng::Value& extStr) {
    eng::Value r = eng::Value::object();
    putInt(r, "playerId", DataManager::Instance().getMySelf()->getUid());
    putInt(r, "roomId", roomId);
    putInt(r, "reqType", reqType);
    // Goes as text, unlike the three fields above; putInt would drop an extStr that is not a
    // number.
    putText(r, "extStr", extStr);
    sendRecord(CMD::LOCATION::REQ_GAME_ONE_MORE, "ReqGameOneMore", r);
}

#pragma once
// Module "hall.HallSocket": the one connection to the hall server for the whole run (socket id
// and type 0), connected again by the hall waiting layer after each login or lost connection.
// It only sends: every request encodes one ProtoNet message and queues it under its CMD id;
// the replies reach the listeners on the "CUSTOM" channel by their numeric ids.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/common/other/PbSocket.h"
#include "engine/platform/Value.h"

class HallSocket final : public PbSocket {
public:
    // Made by the first call. Each call also gives the hub its ways to the hall connection
    // (UiManager hooks sendToHall and joinGameRoomById) when they are not set.
    static HallSocket& Instance();
    // The same object as the socket a waiting layer connects.
    std::shared_ptr<PbSocket> asPbSocket();

    void login(const eng::Value& playerId, const eng::Value& ticket);
    // Without a player id: `uname` of socketInfos.
    void getUserInfo(const eng::Value& playerId = nullptr);
    void getGameLlit();
    void getGameServer(const eng::Value& gameId, const eng::Value& roomType);
    void joinGameRoomById(const eng::Value& roomId);
    void quickGoldGame(const eng::Value& gameId, const eng::Value& roomType, const eng::Value& level,
                       const std::string& pipeiParam);
    void getGoldList(const eng::Value& gameId, const eng::Value& level, const eng::Value& roomKind);
    void sendChatMsg(int msgType, const std::string& msg, int chanel) override;
    void sendChatMsg(int msgType, const std::string& msg, int chanel, const eng::Value& receiver,
                     const eng::Value& roomId);
    void getMatchList(const eng::Value& gameId);
    void signUp(const eng::Value& randId, const eng::Value& matchId);
    void cancelSignUp(const eng::Value& randId, const eng::Value& matchId);
    void readyNextTruns(const eng::Value& randId, const eng::Value& matchConfigId, const eng::Value& gameId);
    void checkInMath();
    // The own uid goes as `playerId`; a null room id is left out (asking for the state).
    void reqGameOneMore(const eng::Value& roomId, const eng::Value& reqType, const eng::Value& extStr);

    // Encodes `record` as ProtoNet.<messageName> and queues it under `id`. False (and a log line
    // naming the message, never its fields) when it does not encode or there is no connection.
    bool sendRecord(std::uint32_t id, std::string_view messageName, const eng::Value& record);

private:
    HallSocket() = default;
    void wireHub();
};

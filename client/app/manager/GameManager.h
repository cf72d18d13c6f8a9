#pragma once
// The games the client knows (display name, pack folder, shared packs), whether a game's pack
// is installed, and the socket each game's pack registered.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Value.h"

class PbSocket;

class GameManager {
public:
    static GameManager& Instance();

    // "game_" + the game id as a whole number; the key of every table here.
    static std::string gameKey(const eng::Value& gameId);
    // The id as a whole number (values::asInteger): none for a fraction, an out-of-range number
    // or anything that is no number.
    static std::optional<std::int64_t> toGameId(const eng::Value& gameId);
    // The installed pack folders as stored under "strUpdateList"; anything that is not a
    // JSON array of texts counts as an empty list.
    static std::vector<std::string> installedPacks(std::string_view stored);

    void initManager();

    void setSocket(const eng::Value& gameId, std::shared_ptr<PbSocket> socket);
    std::shared_ptr<PbSocket> getSocket(const eng::Value& gameId) const;
    void removeSocket(const eng::Value& gameId);

    // The position (from 1) of the game's pack folder in the installed list, or none.
    std::optional<int> isGameExit(const eng::Value& gameId) const;
    std::optional<std::string> getGameIdToPackage(const eng::Value& gameId) const;
    std::vector<std::string> getGameExtendsPack(const eng::Value& gameId) const;
    std::string getGameIdToName(const eng::Value& gameId) const;
    std::vector<std::int64_t> getExitGameList() const;
    // The tables below are filled by initManager for every game with rooms, under its gameKey.
    // The line of a record for room type a and play way b (from 1): "type_<a>_<b>".
    eng::Value getUserRemark(const eng::Value& gameId, const eng::Value& a, const eng::Value& b) const;
    // The room-card settings a create-room window starts from (valueType -> value).
    eng::Value getCreateRoomConfig() const;
    // The gold-coin rooms: {playWays, levels [{level, minGold, maxGold}]}.
    eng::Value getCreateGoldRoomConfig() const;
    // The replay of a record: {remarkScene, socketType}.
    eng::Value getRemarkConfig() const;

    // The installed list as the store holds it now (read on every call: a pack downloaded
    // during the run counts at once).
    std::vector<std::string> readInstalled() const;

private:
    GameManager() = default;

    eng::Value _arrCreateRoomConfig = eng::Value::object();
    eng::Value _arrCreateGoldRoomConfig = eng::Value::object();
    std::map<std::string, std::shared_ptr<PbSocket>> _arrSendChatMsg;
    eng::Value _arrUserRemark = eng::Value::object();
    std::map<std::string, std::string> _arrGamePackage;
    std::map<std::string, std::string> _arrGameExtendsPack;
    eng::Value _arrRemarkConfig = eng::Value::object();
    std::map<std::string, std::string> _arrGameName;
};

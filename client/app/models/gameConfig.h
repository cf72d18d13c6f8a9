#pragma once
// Module "app/models/gameConfig": the build's configuration table. Game ids, room types and
// item codes are constants; the address tables and the per-game entries live in one
// GameConfig object for the run (gameConfig()), changed only by the placeholder filling
// and by the copy of room-type-1 entries made when it is built.
//
// `NULL` is a macro in C++: the code name is NULL_, the by-name tables keep "NULL".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Value.h"

namespace gameConfig {

// Game ids (the server's). NULL_ is no game: distinct from HALL (0) and from every game.
namespace gameId {
inline constexpr int NULL_ = -1;
inline constexpr int HALL = 0;
inline constexpr int PSDSSC = 6068;
inline constexpr int TLY = 8847;
inline constexpr int TLYZONE = 8848;
inline constexpr int ZJH = 8849;
inline constexpr int DDS = 8850;
inline constexpr int PDK = 8851;
inline constexpr int XUE_ZHAN_MJ = 8852;
inline constexpr int FIGHT_THE_LANDLORD = 8853;
inline constexpr int NIU_NIU = 8854;
inline constexpr int YAO_DI_REN = 8855;
inline constexpr int RC_MAJIANG = 8856;
inline constexpr int YYMJ = 8857;
inline constexpr int YYHZ = 8858;
inline constexpr int DDH = 8859;
inline constexpr int GZ = 8860;
inline constexpr int FIGHT14 = 8861;
inline constexpr int GAMJ = 8862;
inline constexpr int EBG = 8863;
inline constexpr int HONG_ZHONG_MJ = 8864;
inline constexpr int KOU_DIAN_MJ = 8865;
inline constexpr int BRDN = 8866;
inline constexpr int WZQ = 8867;
inline constexpr int QMR = 8868;
inline constexpr int XIN_HUA_PHZ = 8916;
}  // namespace gameId

// The match and club packs count as these games.
inline constexpr int MATCH_PACK_ID = 999998;
inline constexpr int CLUB_PACK_ID = 999999;

// Room types: the socket type of a game connection; the hall connection uses 0.
namespace gameType {
inline constexpr int NULL_ = -1;
inline constexpr int ROOM_CARD = 1;
inline constexpr int GOLD = 2;
}  // namespace gameType

// Item codes of the counts in the account record.
namespace propsId {
inline constexpr int GOLD = 1001;
inline constexpr int ROOM_CARD = 1002;
inline constexpr int SCORE = 1003;
inline constexpr int PRIZE_CARD = 1004;
}  // namespace propsId

// The placeholders of the address tables.
inline constexpr std::string_view DOMAIN_NAME = "DOMAIN_NAME";
inline constexpr std::string_view STR_IP = "strIp";
inline constexpr std::string_view IP_AND_PORT = "ipAndPort";

// "game_" + game id + "_" + room type.
std::string gameTypeKey(long long gameId, long long roomType);

// One game and room type: its connection waiting layer, loader, replay scene and release list.
struct GameTypeEntry {
    std::string waitLayer;                     // module path, delivered by the game's pack
    eng::Value loader;                         // loadConfig {res_list, scene {packageName, transition, time, more}}
    std::string remarkScene;                   // module path of the replay scene
    eng::Value release = eng::Value::array();  // ResEntry list freed on the way back to the hall
};
using EntryPtr = std::shared_ptr<GameTypeEntry>;
using Entries = std::map<std::string, EntryPtr>;

// Every key that begins with "game_" and ends with "_1" is also stored under the same key
// ending "_2" and "_3", as the same shared entry. Copies are collected before any is stored,
// so a "_2"/"_3" entry of a game that has a "_1" entry is replaced by it.
void copyRoomTypeEntries(Entries& entries);

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

using TextTable = std::map<std::string, std::string>;

struct GameBg {
    std::string Bg;
    std::string ThumbNail;
};

class GameConfig {
public:
    // The table as the build defines it, then `overrides` (a settings record, below), then the
    // room-type copy. Overrides: {"url"|"urlHall"|"urlRemark"|"recharge"|"share": {key: text}}
    // replace or add single address values, so a run can point any endpoint elsewhere.
    static GameConfig build(const eng::Value& overrides = eng::Value::object());

    TextTable wchatErrorMsg;
    TextTable chat;                       // "chat_1" .. "chat_51"
    std::map<std::string, int> gameId;    // by name ("NULL", "HALL", "TLY", ...)
    std::map<std::string, int> gameType;  // by name
    std::map<std::string, int> propsId;   // by name

    TextTable url;
    TextTable urlHall;
    TextTable urlRemark;
    TextTable recharge;
    TextTable share;

    // "game_0" (the start loader: only `loader` is set) and the per-game "game_<id>_<type>".
    Entries entries;

    std::map<int, std::map<int, long long>> maxIntoGameLimit;
    std::string goldWfCfgPrefix = "hall/image/goldgame/wf/";
    std::string goldWfCfgSuffix = ".png";
    std::map<int, std::vector<std::string>> goldWfCfg;
    std::map<int, std::vector<std::string>> goldWfFlagCfg;
    std::map<int, std::vector<GameBg>> gameBgCfg;
    std::map<int, std::vector<std::string>> gameBgmCfg;

    // An entry by key or by game id and room type; null when there is none.
    EntryPtr entry(const std::string& key) const;
    EntryPtr entry(long long gameId, long long roomType) const;
    // The start loader (the `loader` of "game_0").
    const eng::Value& startLoader() const;

    // Placeholder filling (the start-up update and the hall connection call these).
    void formatDomainName(std::string_view host);              // "DOMAIN_NAME" in url and share
    void formatStrIp(std::string_view host);                   // "strIp" in url and recharge
    void pointAtHallServer(std::string_view ip, int webPort);  // urlRemark, then urlHall -> url

    // Overrides as described at build(); unknown tables or non-text values are ignored
    // and reported in the returned text (empty when everything applied).
    std::string applyOverrides(const eng::Value& overrides);
};

// The one table of the run, built on first use from the settings' "gameConfig" record.
GameConfig& gameConfig();
// Builds it again (start-up loads it once; tests use this for a fresh table).
GameConfig& reloadGameConfig(const eng::Value& overrides);

}  // namespace gameConfig

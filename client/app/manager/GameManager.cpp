/*
 * Turns a fixed list of games into lookup tables keyed by "game_" plus id, and answers from them
 * what a game is called, which pack it needs and how its rooms start. initManager has to run
 * first, since until then the name, pack and room tables are empty; the socket table is filled
 * separately through setSocket. Whether a pack is installed is not cached: those methods read the
 * stored list on each call and compare folder names with the tables.
 */
#include "client/app/manager/GameManager.h"

#include <algorithm>

#include "client/app/models/CreateRoomConfig.h"
#include "client/app/models/gameConfig.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/UserDefault.h"

namespace {

// One game as written in REGISTRY. The views refer to string literals, so they stay valid for the
// whole run.
struct RegistryRow {
    std::string_view game;  // a key of the gameId table, or the id itself in digits
    std::string_view name;
    std::string_view package;
    std::string_view extendsPack;  // "" when none
};

// A row whose game is neither digits nor a key of the gameId table is skipped by initManager.
// Several shared packs are joined with a bar, as in the FIGHT14 row, and taken apart by splitBar.
constexpr RegistryRow REGISTRY[] = {
    {"999998", "比赛场", "match", ""},
    {"999999", "俱乐部", "club", ""},
    {"TLY", "Tessaly", "tessaly", "cardgame"},
    {"TLYZONE", "Tessaly", "zaroderozuz", "cardgame"},
    {"DDS", "动物园", "dds", "cardgame"},
    {"PDK", "跑得快", "pdk", "cardgame"},
    {"XUE_ZHAN_MJ", "四川麻将", "scmj", "mjgame"},
    {"FIGHT_THE_LANDLORD", "斗地主", "landlords", "cardgame"},
    {"YAO_DI_REN", "幺地人", "yaodiren", ""},
    {"RC_MAJIANG", "荣昌麻将", "rcmj", "mjgame"},
    {"YYMJ", "酉阳麻将", "yymj", "mjgame"},
    {"YYHZ", "酉阳红中", "yyhz", "mjgame"},
    {"DDH", "倒倒胡", "ddh", "mjgame"},
    {"GZ", "拱猪", "gz", "cardgame"},
    {"FIGHT14", "斗十四", "fight14", "cardgame|mjgame"},
    {"GAMJ", "广安麻将", "gamj", "mjgame"},
    {"PSDSSC", "彭水斗十四", "psdss", ""},
};

// Digits are tried before the table, so "999998" becomes 999998 directly while "PDK" is looked up
// by name. A name the table does not hold gives no id.
std::optional<std::int64_t> registryId(std::string_view game) {
    if (auto digits = values::integerOf(game)) return digits;
    const auto& ids = gameConfig::gameConfig().gameId;
    auto it = ids.find(std::string(game));
    if (it == ids.end()) return std::nullopt;
    return it->second;
}

// Splits at each bar and drops empty parts: "cardgame|mjgame" gives two folders, "a||b" gives a
// and b, and an empty text gives none.
std::vector<std::string> splitBar(std::string_view s) {
    std::vector<std::string> out;
    while (!s.empty()) {
        auto bar = s.find('|');
        auto part = s.substr(0, bar);
        if (!part.empty()) out.emplace_back(part);
        // The last part has no bar after it. Without this exit, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would not end.
        if (bar == std::string_view::npos) break;
        s.remove_prefix(bar + 1);
    }
    return out;
}

// The room-card settings a pack's create-room window starts from, in the form a room stores
// them (valueType -> value): the first choice of each option of the game's create-room rows;
// a game without rows gets the number of games, the payer and its seats.
constexpr int kDefaultTimes = 8;  // the fewest games a room can be made for

eng::Value createRoomDefaults(std::int64_t id) {
    eng::Value settings = eng::Value::object();
    if (const auto* entry = CreateRoomConfig::Instance().entry(static_cast<int>(id)); entry && !entry->rows.empty()) {
        for (const auto& row : entry->rows) {
            // The row type decides the starting value: type 3 takes its minimum or 0, type 2 an
            // empty text, and other types their first choice. A row of another type without
            // choices adds no key at all.
            if (row.type == 3) settings[row.valueType] = row.min.value_or(0);
            else if (row.type == 2) settings[row.valueType] = "";
            else if (!row.value.empty()) settings[row.valueType] = row.value.front();
        }
        return settings;
    }
    settings["times"] = kDefaultTimes;
    settings["payType"] = 0;
    // The seats are asked for with empty settings, as no option has been chosen yet.
    settings["maxPlayer"] = CreateRoomConfig::getMaxPlayer(id, eng::Value::object());
    return settings;
}

// A game missing from goldWfCfg counts as 0 ways, so goldRoomSettings reports none and userRemarks
// writes no gold-coin lines for it.
int playWayCount(std::int64_t id) {
    const auto& ways = gameConfig::gameConfig().goldWfCfg;
    auto it = ways.find(static_cast<int>(id));
    return it == ways.end() ? 0 : static_cast<int>(it->second.size());
}

// The gold-coin rooms of a game: its play ways and, per stake level, the balance range.
eng::Value goldRoomSettings(std::int64_t id) {
    // Starts as an array, so a game without limits yields an empty list and not null.
    eng::Value levels = eng::Value::array();
    const auto& limits = gameConfig::gameConfig().maxIntoGameLimit;
    if (auto it = limits.find(static_cast<int>(id)); it != limits.end()) {
        // Raised before use, so levels count from 1 in the order of the table: the first balance
        // range is level 1, the second level 2.
        int level = 0;
        for (const auto& [minGold, maxGold] : it->second)
            levels.push_back({{"level", ++level}, {"minGold", minGold}, {"maxGold", maxGold}});
    }
    return {{"playWays", playWayCount(id)}, {"levels", levels}};
}

// "type_" + room type + "_" + play way (from 1): the line a record shows for such a table.
eng::Value userRemarks(std::int64_t id, std::string_view name) {
    const std::string game(name);
    eng::Value remarks = eng::Value::object();
    // Room-card tables get the single play way 1; the loop below adds one line for each gold-coin
    // way. A game with two ways ends up with three lines.
    remarks["type_" + std::to_string(gameConfig::gameType::ROOM_CARD) + "_1"] = game + " 房卡场";
    for (int way = 1; way <= playWayCount(id); ++way)
        remarks["type_" + std::to_string(gameConfig::gameType::GOLD) + "_" + std::to_string(way)] = game +
                                                                                                    " 金豆场 玩法" +
                                                                                                    std::to_string(way);
    return remarks;
}

}  // namespace

GameManager& GameManager::Instance() {
    static GameManager instance;
    return instance;
}

// The one place where ids are normalised; gameKey here and the music keys of SoundManager both
// rely on it.
std::optional<std::int64_t> GameManager::toGameId(const eng::Value& gameId) { return values::asInteger(gameId); }

// An id that is no whole number gives the bare prefix "game_". initManager never writes that key,
// so the name, pack and remark lookups find nothing for it.
std::string GameManager::gameKey(const eng::Value& gameId) {
    auto id = toGameId(gameId);
    return id ? "game_" + std::to_string(*id) : std::string("game_");
}

std::vector<std::string> GameManager::installedPacks(std::string_view stored) {
    std::vector<std::string> out;
    // Parsing runs with exceptions off, so an empty or broken text does not throw but yields a
    // value that is no array, and the list comes back empty.
    const eng::Value list = eng::Value::parse(stored, nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& v : list) {
        // A broken entry must not shift the others' positions.
        out.push_back(v.is_string() ? v.get<std::string>() : std::string());
    }
    return out;
}

// Fills all tables in one pass over REGISTRY. Entries are assigned by key, so a second run
// overwrites them and adds no duplicates.
void GameManager::initManager() {
    for (const auto& row : REGISTRY) {
        auto id = registryId(row.game);
        if (!id) continue;
        const std::string key = "game_" + std::to_string(*id);
        _arrGameName[key] = std::string(row.name);
        _arrGamePackage[key] = std::string(row.package);
        if (!row.extendsPack.empty()) _arrGameExtendsPack[key] = std::string(row.extendsPack);
        // Games with rooms have a room-card entry; the match and club packs have none.
        auto entry = gameConfig::gameConfig().entry(*id, gameConfig::gameType::ROOM_CARD);
        // The name and packs are stored before this point, so a pack without rooms can still be
        // named and checked for installation; it only lacks the room tables.
        if (!entry) continue;
        _arrCreateRoomConfig[key] = createRoomDefaults(*id);
        _arrCreateGoldRoomConfig[key] = goldRoomSettings(*id);
        _arrUserRemark[key] = userRemarks(*id, row.name);
        _arrRemarkConfig[key] = {{"remarkScene", entry->remarkScene}, {"socketType", gameConfig::gameType::ROOM_CARD}};
    }
}

// A later socket for the same game replaces the earlier one. The table shares ownership, so the
// socket is held until it is replaced or removeSocket is called.
void GameManager::setSocket(const eng::Value& gameId, std::shared_ptr<PbSocket> socket) {
    _arrSendChatMsg[gameKey(gameId)] = std::move(socket);
}

// Returns null when nothing is registered for the game, so callers have to test the result.
std::shared_ptr<PbSocket> GameManager::getSocket(const eng::Value& gameId) const {
    auto it = _arrSendChatMsg.find(gameKey(gameId));
    return it == _arrSendChatMsg.end() ? nullptr : it->second;
}

void GameManager::removeSocket(const eng::Value& gameId) { _arrSendChatMsg.erase(gameKey(gameId)); }

std::vector<std::string> GameManager::readInstalled() const {
    return installedPacks(eng::UserDefault::instance().getStringForKey("strUpdateList"));
}

std::optional<std::string> GameManager::getGameIdToPackage(const eng::Value& gameId) const {
    auto it = _arrGamePackage.find(gameKey(gameId));
    if (it == _arrGamePackage.end()) return std::nullopt;
    return it->second;
}

// Finds the game's folder in the stored list and returns its place. With the list "pdk", "", "gz"
// the GZ game gives 3, since installedPacks keeps the blank entry. An unknown game and a pack that
// is not installed both give none.
std::optional<int> GameManager::isGameExit(const eng::Value& gameId) const {
    auto package = getGameIdToPackage(gameId);
    if (!package) return std::nullopt;
    const auto installed = readInstalled();
    auto it = std::find(installed.begin(), installed.end(), *package);
    if (it == installed.end()) return std::nullopt;
    return static_cast<int>(it - installed.begin()) + 1;
}

// Returns only the shared packs still missing, not all that the game uses. For FIGHT14 with
// "cardgame" installed the result is just "mjgame"; it is empty when the game needs none or has
// them all.
std::vector<std::string> GameManager::getGameExtendsPack(const eng::Value& gameId) const {
    std::vector<std::string> missing;
    auto it = _arrGameExtendsPack.find(gameKey(gameId));
    if (it == _arrGameExtendsPack.end()) return missing;
    const auto installed = readInstalled();
    for (auto& folder : splitBar(it->second)) {
        if (std::find(installed.begin(), installed.end(), folder) == installed.end()) missing.push_back(folder);
    }
    return missing;
}

std::string GameManager::getGameIdToName(const eng::Value& gameId) const {
    auto it = _arrGameName.find(gameKey(gameId));
    return it == _arrGameName.end() ? std::string() : it->second;
}

// Lists the ids whose pack is installed, leaving out WZQ. The order is that of the map's text keys
// and not numeric: "game_10" comes before "game_9".
std::vector<std::int64_t> GameManager::getExitGameList() const {
    std::vector<std::int64_t> out;
    const auto installed = readInstalled();
    // Held as an optional so that a WZQ without an id excludes nothing in the loop.
    const std::optional<std::int64_t> wzq = gameConfig::gameId::WZQ;
    for (const auto& [key, package] : _arrGamePackage) {
        // Cuts off the five characters of "game_" to get the id back, so this must change together
        // with the prefix used in gameKey and initManager.
        auto id = values::integerOf(std::string_view(key).substr(5));
        if (!id || (wzq && *id == *wzq)) continue;
        if (std::find(installed.begin(), installed.end(), package) != installed.end()) out.push_back(*id);
    }
    return out;
}

// Builds the same entry name that userRemarks wrote: a = 2 and b = 1 look up "type_2_1" under the
// game's key.
eng::Value GameManager::getUserRemark(const eng::Value& gameId, const eng::Value& a, const eng::Value& b) const {
    const std::string entry = "type_" + values::asText(a, "") + "_" + values::asText(b, "");
    return values::field(values::field(_arrUserRemark, gameKey(gameId)), entry);
}

// Gives the settings of all games at once, so the caller picks its game by gameKey. Before
// initManager has run the result is an empty object.
eng::Value GameManager::getCreateRoomConfig() const {
    return _arrCreateRoomConfig.empty() ? eng::Value::object() : _arrCreateRoomConfig;
}

eng::Value GameManager::getCreateGoldRoomConfig() const {
    return _arrCreateGoldRoomConfig.empty() ? eng::Value::object() : _arrCreateGoldRoomConfig;
}

eng::Value GameManager::getRemarkConfig() const {
    return _arrRemarkConfig.empty() ? eng::Value::object() : _arrRemarkConfig;
}

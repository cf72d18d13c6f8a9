#pragma once
// Per game, the options a player sets when creating a private room, and the rule text of a
// room's stored options. Called by the packs' create-room, join-room and table windows.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Value.h"

namespace GameType {
inline constexpr int MJ = 1;
inline constexpr int PK = 2;
inline constexpr int PHZ = 3;
inline constexpr int MY_GAME = 4;
}  // namespace GameType

// One choice restricted by a type 4 option: the restricted row, and the positions (from 1) of
// its choices; no positions means the whole row.
struct OptionClose {
    std::string valueType;
    std::vector<int> choose;
};

struct OptionRow {
    std::string name;       // label, ending in a full-width colon
    std::string valueType;  // key of the value in a room's creation settings
    int type = 1;           // 1 one choice, 2 several, 3 a number entered, 4 one choice restricting others
    std::vector<std::string> child;
    std::vector<int> value;  // empty for a number option
    std::vector<int> cost;
    int showNum = 0;
    std::optional<int> min;
    std::vector<std::vector<OptionClose>> close;  // per choice, for type 4
    // Set at run time for the window to read.
    eng::Value choose;
    std::optional<bool> isShow;
};

struct CreateRoomGameEntry {
    std::vector<OptionRow> rows;
    std::string n_png;
    std::string p_png;
    int game_type = 0;
};

struct OptionTextData {
    std::string name = "规则名：";
    eng::Value content = "规则内容";
    double line = 1;
};

class CreateRoomConfig {
public:
    static CreateRoomConfig& Instance();
    CreateRoomConfig();

    // Entries under the text of a game id; only TLY has one in this build.
    std::map<std::string, CreateRoomGameEntry>& entries() { return _entries; }
    const CreateRoomGameEntry* entry(int gameId) const;
    const std::map<int, int>& GameIdSort() const { return _gameIdSort; }

    // The rule text of a room (a record or its JSON text); nothing when it has no createRoomConfig.
    std::optional<std::string> getConfigById(int gameId, const eng::Value& info,
                                             const std::optional<std::string>& separator = std::nullopt) const;

    // Formatters of one option; "" when the value is absent or matches nothing.
    static std::pair<std::string, std::optional<int>> getStrType1(const OptionRow& row, const eng::Value& value,
                                                                  const std::optional<std::string>& separator);
    static std::string getStrType2(const OptionRow& row, const eng::Value& value,
                                   const std::optional<std::string>& separator);
    static std::string getStrType3(const OptionRow& row, const eng::Value& value,
                                   const std::optional<std::string>& separator);

    // Position (from 1) of the first element equal to value.
    static std::optional<int> getSameArray(const std::vector<int>& list, const eng::Value& value);
    static void setChooseType(std::vector<OptionRow>& rows, const std::string& valueType, eng::Value choose);
    static void showType(std::vector<OptionRow>& rows, const std::string& valueType, bool isShow);
    static OptionRow* getConfigByValueType(std::vector<OptionRow>& rows, const std::string& valueType);

    OptionTextData getTextDataByValue(int gameId, const std::string& valueType, const eng::Value& value) const;

    // gameId as a number or its text; settings: the room's creation settings.
    static int getMaxPlayer(const eng::Value& gameId, const eng::Value& settings);
    static std::optional<std::string> getGameTypeImg(int family);

private:
    std::map<std::string, CreateRoomGameEntry> _entries;
    std::map<int, int> _gameIdSort;
};

/*
 * Describes the options of a room and turns stored room settings into readable text. A table of
 * rows per game gives each setting's title, labels and stored values, and the text builders match
 * a stored value against its row to find the label. getConfigById joins all rows of a game into
 * one text, while getTextDataByValue answers for a single setting. The row helpers change lists
 * that the caller passes in, and the seat count and image lookups work without the table.
 */
#include "client/app/models/CreateRoomConfig.h"

#include <cmath>

#include "client/app/models/gameConfig.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/Json.h"

namespace {

// Only an absent separator becomes a line break; an empty one is kept, and the options then run
// together.
std::string sepOrBreak(const std::optional<std::string>& separator) { return separator.value_or("\n"); }

// Stored values are read by the one rule of the value reader: a text of a number compares as
// that number, and a whole number shows without a fraction.
std::string plainText(const eng::Value& v) { return values::asText(v, ""); }

// A value that cannot be read as a number matches nothing, not even 0.
bool equalsNumber(const eng::Value& v, int n) { return values::asNumber(v) == n; }

OptionRow row(std::string name, std::string valueType, int type, std::vector<std::string> child = {},
              std::vector<int> value = {}) {
    OptionRow r;
    r.name = std::move(name);
    r.valueType = std::move(valueType);
    r.type = type;
    r.child = std::move(child);
    r.value = std::move(value);
    return r;
}

CreateRoomGameEntry tlyEntry() {
    CreateRoomGameEntry e;
    e.n_png = "game/image/createRoom/text_hzmj_1.png";
    e.p_png = "game/image/createRoom/text_hzmj_2.png";
    e.game_type = GameType::PK;

    // Type 4 has no branch of its own in the text builders; it is read like type 1, by looking the
    // stored value up in the value list.
    auto roomType = row("包厢模式：", "roomType", 4, {"积分模式", "威望模式"}, {0, 1});
    roomType.close = {
        {{"clubChoushuiValue", {}}, {"payBottom", {}}, {"payType", {2, 3, 4}}},
        {{"clubChoushuiValue", {1}}, {"payBottom", {1}}, {"payType", {2, 3}}},
    };
    auto times = row("游戏局数：", "times", 1, {"8局（x7）", "16局（x14）", "24局（x21）"}, {8, 16, 24});
    // The costs repeat the figures shown in the labels, x7, x14 and x21, in the same order, so a
    // change to one has to be made in the other.
    times.cost = {7, 14, 21};
    // The stored values are not positions: 3 is skipped, so a stored 4 belongs to the fourth
    // label. Labels and values are paired by index and must stay in step.
    auto payType = row("支付方式：", "payType", 1, {"房主支付", "AA支付", "大赢家支付", "创始人支付"}, {0, 1, 2, 4});
    // A type 3 row has no labels or values; the stored value itself is shown after the title.
    auto choushui = row("威望消耗：", "clubChoushuiValue", 3);
    choushui.min = 0;
    auto payBottom = row("游戏底注：", "payBottom", 3);
    payBottom.min = 1;
    auto maxPlayer = row("游戏人数：", "maxPlayer", 1, {"2人", "3人", "4人"}, {2, 3, 4});
    // Here 0 stands last, so a stored 0 gives the fourth label and not the first.
    auto gameType = row("玩法设定：", "gameType", 1, {"红中麻将", "翻鬼麻将", "双鬼麻将", "转转麻将"}, {1, 2, 3, 0});
    gameType.showNum = 4;
    auto jiePaoHu = row("特殊玩法：", "jiePaoHu", 1, {"自摸胡", "无红中/无鬼可接炮"}, {0, 1});
    auto fanMaMulti = row("中码分数：", "fanMaMulti", 1, {"1分", "2分"}, {1, 2});
    auto fanMaType = row("翻码设定：", "fanMaType", 1, {"一码全中", "博码", "4码", "6码"}, {1, 3, 4, 6});
    fanMaType.showNum = 4;
    // The rows are copied into the entry, so changes to a row have to come before this line. Their
    // order here is also the order of the options in the finished text.
    e.rows = {roomType, times, payType, choushui, payBottom, maxPlayer, gameType, jiePaoHu, fanMaMulti, fanMaType};
    return e;
}

}  // namespace

CreateRoomConfig& CreateRoomConfig::Instance() {
    static CreateRoomConfig config;
    return config;
}

// The table has this one game. For other ids entry gives null, and the callers answer with an
// empty result.
CreateRoomConfig::CreateRoomConfig() { _entries[std::to_string(gameConfig::gameId::TLY)] = tlyEntry(); }

// The pointer leads into the table and stays owned by it. Null means that the game has no rows.
const CreateRoomGameEntry* CreateRoomConfig::entry(int gameId) const {
    auto it = _entries.find(std::to_string(gameId));
    return it == _entries.end() ? nullptr : &it->second;
}

std::optional<std::string> CreateRoomConfig::getConfigById(int gameId, const eng::Value& info,
                                                           const std::optional<std::string>& separator) const {
    eng::Value record = info;
    // The record may come as JSON text or as a parsed value. Text that does not parse turns into
    // null and ends in the nullopt below.
    if (info.is_string()) record = eng::json::parse(info.get_ref<const std::string&>()).value_or(eng::Value());
    const eng::Value& settings = values::field(values::field(record, "createInfo"), "createRoomConfig");
    // No settings object gives nullopt, while settings for a game without rows give an empty text,
    // so a caller can tell the two apart.
    if (!settings.is_object()) return std::nullopt;

    std::string text;
    if (const auto* game = entry(gameId)) {
        for (const auto& r : game->rows) {
            // Each row adds either nothing or a complete piece ending in the separator. With times
            // 8 and payType 0 the text is "游戏局数：8局（x7）", a break, "支付方式：房主支付" and a last break,
            // which is trimmed below.
            const eng::Value& value = values::field(settings, r.valueType);
            if (r.type == 2) text += getStrType2(r, value, separator);
            else if (r.type == 3) text += getStrType3(r, value, separator);
            else text += getStrType1(r, value, separator).first;
        }
    }
    // Drop the separator after the last option whole, so a multi-byte one is never cut in half.
    const std::string sep = sepOrBreak(separator);
    if (!sep.empty() && text.size() >= sep.size() && text.compare(text.size() - sep.size(), sep.size(), sep) == 0)
        text.erase(text.size() - sep.size());
    return text;
}

std::pair<std::string, std::optional<int>> CreateRoomConfig::getStrType1(const OptionRow& row, const eng::Value& value,
                                                                         const std::optional<std::string>& separator) {
    if (value.is_null()) return {"", std::nullopt};
    // The position counts from 1, hence the minus one at the label. For times, a stored 16 gives
    // position 2 and so child[1], "16局（x14）". A value with no label yields an empty text, and the
    // option is left out.
    auto pos = getSameArray(row.value, value);
    if (!pos || *pos > static_cast<int>(row.child.size())) return {"", std::nullopt};
    return {row.name + row.child[*pos - 1] + sepOrBreak(separator), pos};
}

std::string CreateRoomConfig::getStrType2(const OptionRow& row, const eng::Value& value,
                                          const std::optional<std::string>& separator) {
    const std::string text = plainText(value);
    if (value.is_null() || text.empty()) return "";
    std::string labels;
    // Labels come out in the order of the row, whatever the order in the stored text, and the loop
    // stops at the shorter of the two lists. If nothing matches, the title is still returned
    // without labels.
    for (std::size_t i = 0; i < row.value.size() && i < row.child.size(); ++i) {
        // A plain substring test, as the stored text lists the values without delimiting them.
        if (text.find(std::to_string(row.value[i])) == std::string::npos) continue;
        if (!labels.empty()) labels += " ";
        labels += row.child[i];
    }
    return row.name + labels + sepOrBreak(separator);
}

std::string CreateRoomConfig::getStrType3(const OptionRow& row, const eng::Value& value,
                                          const std::optional<std::string>& separator) {
    // A missing setting gives no piece at all, so no bare title shows up in the text.
    if (value.is_null()) return "";
    return row.name + plainText(value) + sepOrBreak(separator);
}

std::optional<int> CreateRoomConfig::getSameArray(const std::vector<int>& list, const eng::Value& value) {
    // The first match wins if a value is listed twice. The result counts from 1, so nullopt and
    // not 0 marks a value that is not in the list.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (equalsNumber(value, list[i])) return static_cast<int>(i) + 1;
    return std::nullopt;
}

void CreateRoomConfig::setChooseType(std::vector<OptionRow>& rows, const std::string& valueType, eng::Value choose) {
    // An unknown valueType is ignored without a message. The change is made in the caller's rows,
    // not in the shared table; showType works the same way.
    if (auto* r = getConfigByValueType(rows, valueType)) r->choose = std::move(choose);
}

void CreateRoomConfig::showType(std::vector<OptionRow>& rows, const std::string& valueType, bool isShow) {
    if (auto* r = getConfigByValueType(rows, valueType)) r->isShow = isShow;
}

// The pointer leads into the caller's vector and goes stale once that vector grows or is
// reassigned.
OptionRow* CreateRoomConfig::getConfigByValueType(std::vector<OptionRow>& rows, const std::string& valueType) {
    for (auto& r : rows)
        if (r.valueType == valueType) return &r;
    return nullptr;
}

OptionTextData CreateRoomConfig::getTextDataByValue(int gameId, const std::string& valueType,
                                                    const eng::Value& value) const {
    OptionTextData data;
    const auto* game = entry(gameId);
    if (!game) return data;
    for (const auto& r : game->rows) {
        if (r.valueType != valueType) continue;
        data.name = r.name;
        // A row without a value list has nothing to look up, so the stored value is passed through
        // in its own type.
        if (r.value.empty()) {
            data.content = value;
            break;
        }
        if (r.type == 2) {
            std::vector<std::string> pieces;
            const std::string text = plainText(value);
            std::size_t start = 0;
            // The test uses <= so that the piece after the last comma is taken too. An empty text
            // therefore gives one empty piece, not zero, which keeps the line formula below from
            // falling under 1.
            while (start <= text.size()) {
                auto comma = text.find(',', start);
                if (comma == std::string::npos) comma = text.size();
                pieces.push_back(text.substr(start, comma - start));
                start = comma + 1;
            }
            std::string built;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                auto pos = values::integerOf(pieces[i]);
                // Pieces are read as label positions counted from 1, unlike getStrType2, which
                // compares with the value list. Pieces that are no number or out of range are
                // skipped.
                if (!pos || *pos < 1 || *pos > static_cast<std::int64_t>(r.child.size())) continue;
                built += r.child[*pos - 1];
                // Two labels go on a line: a break follows every second piece and two blanks the
                // others. Skipped pieces still count towards this.
                built += (i + 1) % 2 == 0 ? "\n" : "  ";
            }
            data.content = built.empty() ? eng::Value("无") : eng::Value(built);
            // The first line counts 1 and each further one 0.6. "1,3,4" has three pieces, so
            // ceil(1.5) = 2 lines and 1 + 1 * 0.6 = 1.6.
            data.line = 1 + (std::ceil(pieces.size() / 2.0) - 1) * 0.6;
        } else {
            // Without a match content keeps its default, while name is already filled in.
            for (std::size_t i = 0; i < r.value.size() && i < r.child.size(); ++i)
                if (equalsNumber(value, r.value[i])) data.content = r.child[i];
        }
    }
    return data;
}

// Takes the seat count from the stored maxPlayer, from the game mode or from a fixed number,
// depending on the game. An unreadable or unlisted game id answers 4.
int CreateRoomConfig::getMaxPlayer(const eng::Value& gameIdValue, const eng::Value& settings) {
    namespace id = gameConfig::gameId;
    const auto gameId = values::asInteger(gameIdValue);
    auto setting = [&](const char* key) { return values::asInteger(values::field(settings, key)); };
    if (!gameId) return 4;
    switch (*gameId) {
        case id::HONG_ZHONG_MJ:
        case id::KOU_DIAN_MJ:
        case id::NIU_NIU:
        case id::XIN_HUA_PHZ:
            // A table without a stored seat count is taken as the usual four.
            return static_cast<int>(setting("maxPlayer").value_or(4));
        case id::PDK: {
            static constexpr int seats[] = {2, 3, 3, 4, 2};
            auto mode = setting("gameMode");
            // Modes outside 1..5 are not defined for the game; answer the common default.
            if (!mode || *mode < 1 || *mode > 5) return 4;
            // The mode counts from 1: mode 2 reads seats[1], which is 3, and mode 4 reads
            // seats[3], which is 4. The range check above keeps the index inside the five entries.
            return seats[*mode - 1];
        }
        case id::ZJH: return 6;
        case id::EBG: return 8;
        case id::FIGHT_THE_LANDLORD: return 3;
        default: return 4;
    }
}

// The paths still hold a "%d" that the caller must fill in before loading the image. A family
// outside 1 to 3 has no image and gives nullopt.
std::optional<std::string> CreateRoomConfig::getGameTypeImg(int family) {
    switch (family) {
        case 1: return "game/image/createRoom/btn_mj_%d.png";
        case 2: return "game/image/createRoom/btn_pk_%d.png";
        case 3: return "game/image/createRoom/btn_cp_%d.png";
        default: return std::nullopt;
    }
}

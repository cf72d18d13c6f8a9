/*
 * Turns separator-joined texts into tile codes, meld groups and discard slots, and answers small
 * display questions from plain values, keeping no state between calls. The parsers rest on split
 * and TileValue; meldCodes flattens what parseMeldString built with parseCodes. Input that cannot
 * be read gives empty entries, defaults or nullopt.
 */
#include "client/mjgame/MjTableFormats.h"

#include <algorithm>
#include <array>

#include "client/mjgame/TileValue.h"

namespace mjtable {

std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t from = 0;
    // Ends only after the part behind the last separator, so "a," gives "a" and "".
    while (true) {
        std::size_t at = text.find(sep, from);
        parts.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return parts;
}

MjTiles parseCodes(std::string_view text) {
    MjTiles codes;
    for (const std::string& part : split(text, ','))
        if (auto v = TileValue(part).value()) codes.push_back(*v);
    return codes;
}

std::vector<std::optional<MeldGroup>> parseMeldString(std::string_view meldString) {
    std::vector<std::optional<MeldGroup>> groups;
    for (const std::string& text : split(meldString, '|')) {
        if (text.empty()) {
            groups.emplace_back();
            continue;
        }
        auto fields = split(text, '_');
        MeldGroup g;
        // The text is not empty here, so split gave at least one field. "1,1,1_2_0_3" gives codes
        // 1, 1, 1, type "2" and fromSeat 3; the third field is not read, and a shorter text keeps
        // the defaults.
        g.codes = parseCodes(fields[0]);
        if (fields.size() > 1) g.type = fields[1];
        if (fields.size() > 3) g.fromSeat = TileValue(fields[3]).value().value_or(-1);
        groups.emplace_back(std::move(g));
    }
    return groups;
}

MjTiles meldCodes(std::string_view meldString) {
    MjTiles codes;
    for (const auto& g : parseMeldString(meldString))
        if (g) codes.insert(codes.end(), g->codes.begin(), g->codes.end());
    return codes;
}

// Unlike parseCodes, this keeps a place for unreadable parts, so an index stays a slot number:
// "5,,7" gives 5, empty, 7.
std::vector<std::optional<int>> parseDiscardStr(std::string_view discardStr) {
    std::vector<std::optional<int>> slots;
    for (const std::string& part : split(discardStr, ',')) slots.push_back(TileValue(part).value());
    return slots;
}

std::optional<int> winningCode(std::string_view huInfos) {
    auto parts = split(huInfos, '_');
    // The size test must come first: an empty text has no parts[0], and "7" alone has no code.
    if (parts.size() < 2 || (parts[0] != "7" && parts[0] != "4")) return std::nullopt;
    auto code = TileValue(parts[1]).value();
    if (!code || *code < 0) return std::nullopt;
    return code;
}

std::string huText(int order, int actionType) {
    static constexpr std::array<const char*, 4> kOrder{"一", "二", "三", "四"};
    std::string text = order >= 1 && order <= 4 ? kOrder[static_cast<std::size_t>(order - 1)] : "";
    if (actionType == ActionType::Hu) text += "胡";
    else if (actionType == ActionType::ZiMo) text += "自摸";
    return text;
}

int turnSeconds(int ms) {
    // The division drops the rest, so 100999 ms still shows 100, while 101000 ms shows 60.
    int seconds = ms / 1000;
    return seconds > 100 ? 60 : seconds;
}

bool meldBackShown(std::string_view type, int tileIndex, bool hideAll) {
    return hideAll || (type == "5" && tileIndex == 4);
}

bool meldArrowShown(std::string_view type, int tileIndex) {
    // Type "2" gets the arrow on tile 1 and, through the second test, on tile 4 as well; type "5"
    // gets none.
    return (type == "2" && tileIndex == 1) || (type != "5" && tileIndex == 4);
}

std::optional<Effect> effectOf(int actionType) {
    switch (actionType) {
        case ActionType::Peng: return Effect{2, false, 0, 0, "", "tx_zi_peng"};
        case ActionType::Gang: return Effect{3, false, 0, 0, "tx_tu_guafeng", "tx_zi_gang"};
        case ActionType::AnGang: return Effect{3, false, 0, 0, "tx_tu_xiayu", "tx_zi_gang"};
        case ActionType::BuGang: return Effect{3, false, 0, 0, "tx_tu_guafeng", "tx_zi_gang"};
        case ActionType::Hu: return Effect{std::nullopt, true, 10, 17, "", "tx_zi_hu"};
        case ActionType::ZiMo: return Effect{std::nullopt, true, 20, 21, "", "tx_zi_zimo"};
        case ActionType::Chi: return Effect{std::nullopt, false, 0, 0, "", "tx_zi_chi"};
        case ActionType::BaoTing: return Effect{9, false, 0, 0, "", "tx_zi_baojiao"};
        default: return std::nullopt;
    }
}

int overflowSeat(int playerNum, int seat) { return playerNum == 2 && seat == 2 ? 3 : 4; }

// A drawn code of -1 counts as none and falls through to takeFirstAsDrawn: 3, 5, 9 then holds 3
// and leaves 5, 9.
SelfHand splitSelfHand(MjTiles sorted, bool takeFirstAsDrawn, std::optional<int> drawnCode) {
    SelfHand hand{std::move(sorted), std::nullopt};
    if (drawnCode && *drawnCode >= 0) {
        // Held apart even when the list does not hold it (the server may send it separately).
        hand.held = drawnCode;
        // Takes out one copy only: with 5 drawn, 3, 5, 5, 9 leaves 3, 5, 9 in the same order.
        if (auto it = std::find(hand.tiles.begin(), hand.tiles.end(), *drawnCode); it != hand.tiles.end())
            hand.tiles.erase(it);
    } else if (takeFirstAsDrawn && !hand.tiles.empty() && hand.tiles.size() < 14) {
        hand.held = hand.tiles.front();
        hand.tiles.erase(hand.tiles.begin());
    }
    return hand;
}

}  // namespace mjtable

#pragma once
// The texts the mahjong table shares with the packs and the server (meld string, discard
// string, open hand, action types), and the table's small decisions apart from its nodes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/mjgame/MjTypes.h"

// The action numbers of claims and wins, as the server and the meld string use them.
namespace ActionType {
inline constexpr int Peng = 2;
inline constexpr int Gang = 3;
inline constexpr int Hu = 4;  // won on a discard
inline constexpr int AnGang = 5;
inline constexpr int BuGang = 6;
inline constexpr int ZiMo = 7;  // won on an own draw
inline constexpr int Chi = 8;
inline constexpr int BaoTing = 9;
}  // namespace ActionType

// One group of a meld string: "codes_type_x_fromSeat".
struct MeldGroup {
    MjTiles codes;
    std::string type;   // "2" pung, "5" concealed kong, others as the server sends them
    int fromSeat = -1;  // server seat the claimed tile came from
};

// A hand laid open at the end of a hand.
struct ShowHandInfo {
    int pos = 0;          // server seat
    std::string cards;    // codes joined by ","
    std::string huInfos;  // "4_code" or "7_code"
};

namespace mjtable {

// Text cut at every sep; an empty text gives no parts, "a,,b" gives "a", "", "b".
std::vector<std::string> split(std::string_view text, char sep);
// A code list joined by ","; parts that are no whole number are left out.
MjTiles parseCodes(std::string_view text);
// Meld groups joined by "|"; an empty group text stays as an empty entry.
std::vector<std::optional<MeldGroup>> parseMeldString(std::string_view meldString);
// Every code named in the first fields of the groups.
MjTiles meldCodes(std::string_view meldString);
// Discards joined by ","; an empty or unreadable entry is an empty slot.
std::vector<std::optional<int>> parseDiscardStr(std::string_view discardStr);
// The winning code of "4_code" or "7_code" when the code is 0 or more.
std::optional<int> winningCode(std::string_view huInfos);

// "二自摸": the winner's order 1-4, then the kind of win; outside those, nothing for that part.
std::string huText(int order, int actionType);
// Turn time shown: whole seconds, and more than 100 (a server's "no limit") as 60.
int turnSeconds(int ms);

// Meld tiles 1-4: face down, and the arrow towards the seat the tile came from.
bool meldBackShown(std::string_view type, int tileIndex, bool hideAll);
bool meldArrowShown(std::string_view type, int tileIndex);

// What a claim or win shows and says.
struct Effect {
    std::optional<int> voice;  // the seat player's voice line
    bool huSound = false;      // the table's win sound, then a line drawn from voiceFrom..voiceTo
    int voiceFrom = 0, voiceTo = 0;
    std::string centre;  // movement at the table centre, or none
    std::string seat;    // movement at the seat
};
std::optional<Effect> effectOf(int actionType);

// The server seat whose discard area takes a seat's discards beyond its 28 slots.
int overflowSeat(int playerNum, int seat);

// The own hand in display order split into what controls 1-15 show and the tile held apart.
// A drawn code below 0 is no tile (code 0 is one).
struct SelfHand {
    MjTiles tiles;
    std::optional<int> held;
};
SelfHand splitSelfHand(MjTiles sorted, bool takeFirstAsDrawn, std::optional<int> drawnCode);

}  // namespace mjtable

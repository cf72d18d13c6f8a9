/*
 * Gives each message three linked forms: a numeric constant for code that builds or matches
 * frames, the constant's name as text, and the protocol message name. The constants come first
 * because the table at the end takes its numbers from them, so a number is changed in one place
 * and the table follows. Nothing here runs. The header holds only compile-time values, and inline
 * constexpr lets several source files include it and still share one definition of each.
 */
#pragma once
// The message ids as the servers number them. Written out here on purpose rather than taken
// from the client: a test compares the two tables, so a wrong id on either side is caught.
#include <cstdint>

namespace localhall::ids {
// COMMON
inline constexpr std::uint32_t RES_HEART_BEAT = 100000;
// Where both directions of an exchange are listed, the reply id is the request id minus one:
// 100001 is answered by 100000, and 200009 by 200008. Keep to the written constants rather than
// computing one from the other, since many ids have no partner here.
inline constexpr std::uint32_t REQ_HEART_BEAT = 100001;
inline constexpr std::uint32_t RES_CONNECT_CREATE = 100002;
inline constexpr std::uint32_t RES_NOTIFY_BE_KICK_OUT = 100004;
inline constexpr std::uint32_t RES_EXCEPTION_CATCH = 100006;
inline constexpr std::uint32_t RES_NOTIFY_DISSOLUTION_CONNECT = 100008;
inline constexpr std::uint32_t RES_NOTIFY_ALERT = 100010;
inline constexpr std::uint32_t REQ_CHAT = 100013;
// GATE_SERVER
inline constexpr std::uint32_t RES_GATE_LOGIN = 200000;
inline constexpr std::uint32_t REQ_GATE_LOGIN = 200001;
inline constexpr std::uint32_t RES_GET_ACCOUNTINFO = 200002;
inline constexpr std::uint32_t REQ_GET_ACCOUNTINFO = 200003;
// Has no RES partner in this header: the number below it, 200004, is neither a constant nor a
// table entry, so a search of kMessages for it finds nothing.
inline constexpr std::uint32_t REQ_GET_GAMEZONEINFO_LIST = 200005;
inline constexpr std::uint32_t RES_GET_GAMEZONE_DETAIL = 200006;
inline constexpr std::uint32_t REQ_GET_GAMEZONE_DETAIL = 200007;
inline constexpr std::uint32_t RES_JOIN_LOGIC_GAMEROOM = 200008;
inline constexpr std::uint32_t REQ_JOIN_LOGIC_GAMEROOM = 200009;
inline constexpr std::uint32_t RES_QUICK_JOIN_GAMEROOM = 200010;
inline constexpr std::uint32_t REQ_QUICK_JOIN_GAMEROOM = 200011;
inline constexpr std::uint32_t RES_GAME_ROOM_LIST = 200012;
inline constexpr std::uint32_t REQ_GAME_ROOM_LIST = 200013;
inline constexpr std::uint32_t REQ_CHECK_IN_MATCH = 200015;
inline constexpr std::uint32_t RES_NOTIFY_BROAD_PLAT_MARQUEE = 200016;
inline constexpr std::uint32_t RES_NOTIFY_SELF_DATA_CHANGE = 200018;
// LOGIC_SERVER
inline constexpr std::uint32_t RES_NOTIFY_CHANGE_TO_OLDROOM = 300000;
inline constexpr std::uint32_t RES_QUICK_CHANGE_ROOM = 300002;
inline constexpr std::uint32_t REQ_QUICK_CHANGE_ROOM = 300003;
// MATCH_SERVER
inline constexpr std::uint32_t REQ_GET_MATCH_LIST = 400001;
// The four requests of this block take the odd numbers 400001 to 400007, and the even numbers
// between them have no entry. The one RES id of the block, 400008, belongs to a notification.
inline constexpr std::uint32_t REQ_SIGNUP_MATCH = 400003;
inline constexpr std::uint32_t REQ_CANLE_SIGN_MATCH = 400005;
inline constexpr std::uint32_t REQ_CONTINUE_MATCH = 400007;
inline constexpr std::uint32_t RES_NOTIFY_ENTER_MATCH = 400008;
// MATCH_SERVER_EX
inline constexpr std::uint32_t RES_NOTIFY_FRAME_MATCH_START = 500000;
inline constexpr std::uint32_t RES_ENTRY_FRAME_MATCH = 500002;
// LOCATION
inline constexpr std::uint32_t RES_GAME_ONE_MORE = 897007;
// The parity is reversed in this pair: the request is even and the reply odd, unlike the other
// blocks, where REQ ids are odd and RES ids even. Code that told direction from the lowest bit
// would misread both.
inline constexpr std::uint32_t REQ_GAME_ONE_MORE = 897008;

// Message name (without "ProtoNet.") -> id, for every message that travels alone in a frame.
struct Named {
    // Must match the protocol's spelling exactly, even where that differs from the constant:
    // "ResConnectCreat" goes with RES_CONNECT_CREATE.
    const char* message;
    // Plain text, so the compiler does not check it against the constant beside it. Renaming a
    // constant means editing this string too.
    const char* idName;
    // Taken from the constant, so a misspelt name fails to compile.
    std::uint32_t id;
};
// Holds each constant above exactly once, so a new id needs both a constant and a row. Rows are
// grouped by block but not sorted by id (100001 comes before 100000), so a lookup has to scan
// rather than use binary search. The array length follows from the rows.
inline constexpr Named kMessages[] = {
    {"ReqHeartBeat", "REQ_HEART_BEAT", REQ_HEART_BEAT},
    {"ResHeartBeat", "RES_HEART_BEAT", RES_HEART_BEAT},
    {"ResConnectCreat", "RES_CONNECT_CREATE", RES_CONNECT_CREATE},
    {"ResNotifyBeKickOut", "RES_NOTIFY_BE_KICK_OUT", RES_NOTIFY_BE_KICK_OUT},
    {"ResExceptionCatch", "RES_EXCEPTION_CATCH", RES_EXCEPTION_CATCH},
    {"ResNotifyDissolutionConnect", "RES_NOTIFY_DISSOLUTION_CONNECT", RES_NOTIFY_DISSOLUTION_CONNECT},
    {"ResNotifyAlert", "RES_NOTIFY_ALERT", RES_NOTIFY_ALERT},
    {"ReqChat", "REQ_CHAT", REQ_CHAT},
    {"ReqGateLogin", "REQ_GATE_LOGIN", REQ_GATE_LOGIN},
    {"ResGateLogin", "RES_GATE_LOGIN", RES_GATE_LOGIN},
    {"ReqGetAccountInfo", "REQ_GET_ACCOUNTINFO", REQ_GET_ACCOUNTINFO},
    {"ResGetAccountInfo", "RES_GET_ACCOUNTINFO", RES_GET_ACCOUNTINFO},
    {"ReqGetGameZoneInfoList", "REQ_GET_GAMEZONEINFO_LIST", REQ_GET_GAMEZONEINFO_LIST},
    {"ReqGetGameZoneDetail", "REQ_GET_GAMEZONE_DETAIL", REQ_GET_GAMEZONE_DETAIL},
    {"ResGetGameZoneDetail", "RES_GET_GAMEZONE_DETAIL", RES_GET_GAMEZONE_DETAIL},
    {"ReqJoinLogicGameRoom", "REQ_JOIN_LOGIC_GAMEROOM", REQ_JOIN_LOGIC_GAMEROOM},
    {"ResJoinLogicGameRoom", "RES_JOIN_LOGIC_GAMEROOM", RES_JOIN_LOGIC_GAMEROOM},
    {"ReqQuickJoinGameRoom", "REQ_QUICK_JOIN_GAMEROOM", REQ_QUICK_JOIN_GAMEROOM},
    {"ResQuickJoinGameRoom", "RES_QUICK_JOIN_GAMEROOM", RES_QUICK_JOIN_GAMEROOM},
    {"ReqGameRoomList", "REQ_GAME_ROOM_LIST", REQ_GAME_ROOM_LIST},
    {"ResGameRoomList", "RES_GAME_ROOM_LIST", RES_GAME_ROOM_LIST},
    {"ReqCheckInMatch", "REQ_CHECK_IN_MATCH", REQ_CHECK_IN_MATCH},
    {"ResNotifyBroadPlatMarquee", "RES_NOTIFY_BROAD_PLAT_MARQUEE", RES_NOTIFY_BROAD_PLAT_MARQUEE},
    {"ResNotifySelfDataChange", "RES_NOTIFY_SELF_DATA_CHANGE", RES_NOTIFY_SELF_DATA_CHANGE},
    {"ResNotifyChangeToOldRoom", "RES_NOTIFY_CHANGE_TO_OLDROOM", RES_NOTIFY_CHANGE_TO_OLDROOM},
    {"ReqQuickChangeRoom", "REQ_QUICK_CHANGE_ROOM", REQ_QUICK_CHANGE_ROOM},
    {"ResQuickChangeRoom", "RES_QUICK_CHANGE_ROOM", RES_QUICK_CHANGE_ROOM},
    {"ReqGetMatchList", "REQ_GET_MATCH_LIST", REQ_GET_MATCH_LIST},
    {"ReqSignUpMatch", "REQ_SIGNUP_MATCH", REQ_SIGNUP_MATCH},
    {"ReqCanleSignMatch", "REQ_CANLE_SIGN_MATCH", REQ_CANLE_SIGN_MATCH},
    {"ReqContinueMatch", "REQ_CONTINUE_MATCH", REQ_CONTINUE_MATCH},
    {"ResNotifyEnterMatch", "RES_NOTIFY_ENTER_MATCH", RES_NOTIFY_ENTER_MATCH},
    {"ResNotifyFrameMatchStart", "RES_NOTIFY_FRAME_MATCH_START", RES_NOTIFY_FRAME_MATCH_START},
    {"ResEntryFrameMatch", "RES_ENTRY_FRAME_MATCH", RES_ENTRY_FRAME_MATCH},
    {"ReqGameOneMore", "REQ_GAME_ONE_MORE", REQ_GAME_ONE_MORE},
    {"ResGameOneMore", "RES_GAME_ONE_MORE", RES_GAME_ONE_MORE},
};
}  // namespace localhall::ids

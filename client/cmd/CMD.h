#pragma once
// Module "cmd.CMD": the names of every event on the one "CUSTOM" channel and the ids of the
// server messages, in groups. Text groups hold their own names as values; message ids are
// unsigned 32-bit (the frame's id field), unique across groups, a request's id its reply's + 1.
//
// `NULL` is a macro in C++, so the code name of GETUI's NULL is NULL_; by-name lookup
// (CMD::table(), CMD::lookup) keeps the name "NULL".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Value.h"

namespace CMD {

using Id = std::uint32_t;
using Name = std::string_view;

inline constexpr Name CUSTOM = "CUSTOM";

namespace SYSTEM {
inline constexpr Name APPLE_BUY_DATA = "APPLE_BUY_DATA";
inline constexpr Name APPLE_BUY_FAILED = "APPLE_BUY_FAILED";
inline constexpr Name BACK_PAUSE = "BACK_PAUSE";
inline constexpr Name BATTERY_VALUE = "BATTERY_VALUE";
inline constexpr Name CONTACT_RETURN = "CONTACT_RETURN";
inline constexpr Name FOCUS_CHANGED = "FOCUS_CHANGED";
inline constexpr Name GETUI_CLIENT_ID_CHANGED = "GETUI_CLIENT_ID_CHANGED";
inline constexpr Name GET_SYSTEM_COPY = "GET_SYSTEM_COPY";
inline constexpr Name LOCATION_FAIL = "LOCATION_FAIL";
inline constexpr Name LOCATION_IS_OPEN = "LOCATION_IS_OPEN";
inline constexpr Name LOCATION_SUCCESS = "LOCATION_SUCCESS";
inline constexpr Name MW_MSG = "MW_MSG";
inline constexpr Name NET_WORK_TYPE = "NET_WORK_TYPE";
inline constexpr Name RECEIVED_PAYLOAD = "RECEIVED_PAYLOAD";
inline constexpr Name UUID_RETURN = "UUID_RETURN";
inline constexpr Name WCHAT_AUTH_SUCCESS = "WCHAT_AUTH_SUCCESS";
inline constexpr Name WCHAT_ERROR = "WCHAT_ERROR";
inline constexpr Name WCHAT_OTHER_SUCCESS = "WCHAT_OTHER_SUCCESS";
inline constexpr Name WECHAT_PAY = "WECHAT_PAY";
inline constexpr Name XL_ERROR = "XL_ERROR";
inline constexpr Name XL_LOGIN_SUC = "XL_LOGIN_SUC";
inline constexpr Name XL_NOT_INSTALL = "XL_NOT_INSTALL";
inline constexpr Name XL_OTHER_SUC = "XL_OTHER_SUC";
inline constexpr Name XL_USER_CANCLE = "XL_USER_CANCLE";
}  // namespace SYSTEM

namespace LOCATION {
inline constexpr Id RES_UPDATE_LOCATION = 897000;
inline constexpr Id REQ_UPDATE_LOCATION = 897001;
inline constexpr Id RES_GET_LOCATION = 897002;
inline constexpr Id REQ_GET_LOCATION = 897003;
inline constexpr Id RES_GAME_ONE_MORE = 897007;
inline constexpr Id REQ_GAME_ONE_MORE = 897008;
}  // namespace LOCATION

// Codes of a push message's `code` field, not commands.
namespace GETUI {
inline constexpr int NULL_ = 0;
inline constexpr int OPEN_URL = 1;
inline constexpr int OPEN_MATCH = 2;
}  // namespace GETUI

namespace USER_DEFINE {
// Sent or handled by the client.
inline constexpr Name BIND_STATE_CHANGED = "BIND_STATE_CHANGED";
inline constexpr Name CANCEL_RANDOM_ENTER_GAME = "CANCEL_RANDOM_ENTER_GAME";
inline constexpr Name CHECK_FIRST_SHOPPING = "CHECK_FIRST_SHOPPING";
inline constexpr Name CLOSE_FIRST_SHOPPING = "CLOSE_FIRST_SHOPPING";
inline constexpr Name CLOSE_MAIL_DETAILS = "CLOSE_MAIL_DETAILS";
inline constexpr Name DOWNLOAD_GAME = "DOWNLOAD_GAME";
inline constexpr Name DOWNLOAD_GAME_FINISH = "DOWNLOAD_GAME_FINISH";
inline constexpr Name EXCHANGE_SUC = "EXCHANGE_SUC";
inline constexpr Name EXIT_GAME = "EXIT_GAME";
inline constexpr Name FOLLOW_FLAG_CHANGE = "FOLLOW_FLAG_CHANGE";
inline constexpr Name GAME_REPAIR = "GAME_REPAIR";
inline constexpr Name GET_GOLD_WAY_OPEN_ACTIVE = "GET_GOLD_WAY_OPEN_ACTIVE";
inline constexpr Name GET_GOLD_WAY_OPEN_ONLINE_PRIZE = "GET_GOLD_WAY_OPEN_ONLINE_PRIZE";
inline constexpr Name GET_GOLD_WAY_OPEN_SHARE = "GET_GOLD_WAY_OPEN_SHARE";
inline constexpr Name GET_GOLD_WAY_OPEN_SIGN = "GET_GOLD_WAY_OPEN_SIGN";
inline constexpr Name GET_GOLD_WAY_OPEN_TURN = "GET_GOLD_WAY_OPEN_TURN";
inline constexpr Name GOTO_SCENE = "GOTO_SCENE";
inline constexpr Name JOIN_GAME_SYSTEM = "JOIN_GAME_SYSTEM";
inline constexpr Name JOIN_GOLD_GAME = "JOIN_GOLD_GAME";
inline constexpr Name KICK_GAME = "KICK_GAME";
inline constexpr Name ONE_PRICE_BUY_SUC = "ONE_PRICE_BUY_SUC";
inline constexpr Name PAY_TYPE_CHOOSED = "PAY_TYPE_CHOOSED";
inline constexpr Name RANDOM_ENTER_GAME = "RANDOM_ENTER_GAME";
inline constexpr Name RECORD_LOG = "RECORD_LOG";
inline constexpr Name REMARK_MOVE = "REMARK_MOVE";
inline constexpr Name RETURN_HALL = "RETURN_HALL";
inline constexpr Name SEND_NEW_NOTIFICATION = "SEND_NEW_NOTIFICATION";
inline constexpr Name UPDATE_MAIL_LIST = "UPDATE_MAIL_LIST";
inline constexpr Name UPDATE_MAIL_UNREAD_NUM = "UPDATE_MAIL_UNREAD_NUM";
inline constexpr Name UPDATE_ONLINE_PRIZE = "UPDATE_ONLINE_PRIZE";
inline constexpr Name UPDATE_SELF_INFO = "UPDATE_SELF_INFO";
inline constexpr Name USER_CANCLE = "USER_CANCLE";
// Kept for the packs; nothing in the client sends or handles them.
inline constexpr Name AGREE_XUEFEI = "AGREE_XUEFEI";
inline constexpr Name BECOME_ACTIVE = "BECOME_ACTIVE";
inline constexpr Name BREAK_GAME_ROOM = "BREAK_GAME_ROOM";
inline constexpr Name CLOSE_CHANGE_ALERT = "CLOSE_CHANGE_ALERT";
inline constexpr Name CLOSE_ROOM_LAYER = "CLOSE_ROOM_LAYER";
inline constexpr Name CREATE_ROOM_CONFIG = "CREATE_ROOM_CONFIG";
inline constexpr Name CUSTOM_CHANGE_ROOM = "CUSTOM_CHANGE_ROOM";
inline constexpr Name CUSTOM_CLOSE_RESULT = "CUSTOM_CLOSE_RESULT";
inline constexpr Name CUSTOM_HIDE_RESULT = "CUSTOM_HIDE_RESULT";
inline constexpr Name ENTER_ACT_FINISH = "ENTER_ACT_FINISH";
inline constexpr Name EXIT_GAME_ROOM = "EXIT_GAME_ROOM";
inline constexpr Name EXIT_GAME_SOFT = "EXIT_GAME_SOFT";
inline constexpr Name GAME_CANCLE_TUOGUAN = "GAME_CANCLE_TUOGUAN";
inline constexpr Name GAME_RELOGIN_SUC = "GAME_RELOGIN_SUC";
inline constexpr Name JIN_HUA_RECHARGE = "JIN_HUA_RECHARGE";
inline constexpr Name NN_LOOK_CARD_OVER_8854 = "NN_LOOK_CARD_OVER_8854";
inline constexpr Name NOT_AGREE_XUEFEI = "NOT_AGREE_XUEFEI";
inline constexpr Name ONLY_LAI = "ONLY_LAI";
inline constexpr Name QIA_DU = "QIA_DU";
inline constexpr Name SEND_FLY_MOVE = "SEND_FLY_MOVE";
inline constexpr Name SEND_KOU = "SEND_KOU";
inline constexpr Name SHRAK_OVER = "SHRAK_OVER";
inline constexpr Name SPEARK_PLAY_OVER = "SPEARK_PLAY_OVER";
inline constexpr Name SURE_NUM = "SURE_NUM";
inline constexpr Name SURE_OUT_CARD_8878 = "SURE_OUT_CARD_8878";
inline constexpr Name SURE_OUT_CARD_8916 = "SURE_OUT_CARD_8916";
inline constexpr Name VOICE_STATUS_END = "VOICE_STATUS_END";
inline constexpr Name XH_PHZ_SEND_CHI_CANCEL_BTN = "XH_PHZ_SEND_CHI_CANCEL_BTN";
inline constexpr Name ZJH_COMPARE_OVER_8849 = "ZJH_COMPARE_OVER_8849";
inline constexpr Name ZJH_DEAL_SURE_8849 = "ZJH_DEAL_SURE_8849";
inline constexpr Name ZJH_LOOK_CARD_OVER_8849 = "ZJH_LOOK_CARD_OVER_8849";
}  // namespace USER_DEFINE

// Local connection events. They are texts, so no server message id (a number) can ever
// equal one, and no other group uses these names.
namespace SOCKET {
inline constexpr Name CONNECTION_SUC = "CONNECTION_SUC";
inline constexpr Name CONNECTION_FAIL = "CONNECTION_FAIL";
inline constexpr Name CONNECTION_LOST = "CONNECTION_LOST";
// Never sent: the key of a socket's handler for messages without a handler of their own.
inline constexpr Name SOCKET_EXTENDS = "SOCKET_EXTENDS";
}  // namespace SOCKET

// Server message ids. Replies even, requests odd (reply + 1); a request whose reply the
// client never reads still keeps the even id before it free for that reply.
namespace COMMON {
inline constexpr Id RES_HEART_BEAT = 100000;
inline constexpr Id REQ_HEART_BEAT = 100001;
inline constexpr Id RES_CONNECT_CREATE = 100002;
inline constexpr Id RES_NOTIFY_BE_KICK_OUT = 100004;
inline constexpr Id RES_EXCEPTION_CATCH = 100006;
inline constexpr Id RES_NOTIFY_DISSOLUTION_CONNECT = 100008;
inline constexpr Id RES_NOTIFY_ALERT = 100010;
inline constexpr Id REQ_CHAT = 100013;
}  // namespace COMMON

namespace GATE_SERVER {
inline constexpr Id RES_GATE_LOGIN = 200000;
inline constexpr Id REQ_GATE_LOGIN = 200001;
inline constexpr Id RES_GET_ACCOUNTINFO = 200002;
inline constexpr Id REQ_GET_ACCOUNTINFO = 200003;
inline constexpr Id REQ_GET_GAMEZONEINFO_LIST = 200005;
inline constexpr Id RES_GET_GAMEZONE_DETAIL = 200006;
inline constexpr Id REQ_GET_GAMEZONE_DETAIL = 200007;
inline constexpr Id RES_JOIN_LOGIC_GAMEROOM = 200008;
inline constexpr Id REQ_JOIN_LOGIC_GAMEROOM = 200009;
inline constexpr Id RES_QUICK_JOIN_GAMEROOM = 200010;
inline constexpr Id REQ_QUICK_JOIN_GAMEROOM = 200011;
inline constexpr Id RES_GAME_ROOM_LIST = 200012;
inline constexpr Id REQ_GAME_ROOM_LIST = 200013;
inline constexpr Id REQ_CHECK_IN_MATCH = 200015;
inline constexpr Id RES_NOTIFY_BROAD_PLAT_MARQUEE = 200016;
inline constexpr Id RES_NOTIFY_SELF_DATA_CHANGE = 200018;
}  // namespace GATE_SERVER

namespace LOGIC_SERVER {
inline constexpr Id RES_NOTIFY_CHANGE_TO_OLDROOM = 300000;
inline constexpr Id RES_QUICK_CHANGE_ROOM = 300002;
// The change-table request of the game sockets (their `changeDisk`).
inline constexpr Id REQ_QUICK_CHANGE_ROOM = 300003;
}  // namespace LOGIC_SERVER

namespace MATCH_SERVER {
inline constexpr Id REQ_GET_MATCH_LIST = 400001;
inline constexpr Id REQ_SIGNUP_MATCH = 400003;
inline constexpr Id REQ_CANLE_SIGN_MATCH = 400005;
inline constexpr Id REQ_CONTINUE_MATCH = 400007;
inline constexpr Id RES_NOTIFY_ENTER_MATCH = 400008;
}  // namespace MATCH_SERVER

namespace MATCH_SERVER_EX {
inline constexpr Id RES_NOTIFY_FRAME_MATCH_START = 500000;
inline constexpr Id RES_ENTRY_FRAME_MATCH = 500002;
}  // namespace MATCH_SERVER_EX

// One card game's server; nothing in the client uses it.
namespace PSDSS_SERVER {
inline constexpr Id RES_USERMO_6068 = 1279984;
inline constexpr Id RES_NOTIFY_FANPAI_6068 = 1279985;
inline constexpr Id RES_TUOGUAN_6068 = 1279986;
inline constexpr Id REQ_TUOGUAN_6068 = 1279987;
inline constexpr Id RES_NOTIFY_TUOGUAN_6068 = 1279988;
inline constexpr Id RES_RECOVER_GAMESCEEN_6068 = 1279989;
inline constexpr Id REQ_RECOVER_GAMESCEEN_6068 = 1279990;
inline constexpr Id RES_BIG_CALCULATE_PANEL_6068 = 1279991;
inline constexpr Id REQ_BIG_CALCULATE_PANEL_6068 = 1279992;
inline constexpr Id RES_CALCULATE_PANEL_6068 = 1279993;
inline constexpr Id REQ_CALCULATE_PANEL_6068 = 1279994;
inline constexpr Id RES_NOTIFY_OPERATE_6068 = 1279995;
inline constexpr Id RES_OPERATE_6068 = 1279996;
inline constexpr Id REQ_OPERATE_6068 = 1279997;
inline constexpr Id RES_SOMEONE_OPERATE_6068 = 1279998;
inline constexpr Id RES_NOTIFY_GAMEBEGIN_6068 = 1279999;
}  // namespace PSDSS_SERVER

// One named entry of a group, in the order the module defines them.
struct Entry {
    std::string group;
    std::string name;
    eng::Value value;  // text for text groups, number for ids and codes
};

// Every entry of every group, groups in definition order ("CUSTOM" first as group "CUSTOM").
const std::vector<Entry>& entries();
// The whole table as a record: {"CUSTOM": "CUSTOM", "SYSTEM": {...}, "LOCATION": {...}, ...}.
const eng::Value& table();
// A value by group and name ("GETUI", "NULL" -> 0); nothing when unknown.
std::optional<eng::Value> lookup(std::string_view group, std::string_view name);
// The name of a server message id, for log lines ("" when unknown).
std::string_view messageName(Id id);
// The groups that hold server message ids.
bool isMessageGroup(std::string_view group);

}  // namespace CMD

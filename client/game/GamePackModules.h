#pragma once
// Module paths the client opens in the game packs (and the two hall windows packs supply).
// A missing pack shows up as a module that is not found.
#include <string_view>

namespace GamePackModules {
inline constexpr std::string_view GAME_BASE = "game.GameBase";
inline constexpr std::string_view GAME_AGAIN_LAYER = "game.layer.GameAgainLayer";  // the decoded play-again message
inline constexpr std::string_view MW_JOIN_ROOM = "game/layer/MWJoinRoom";          // {roomId, gameId}
inline constexpr std::string_view TLY_ZONE_LAYER = "game.layer.TLYZoneLayer";
inline constexpr std::string_view CREATE_ROOM_LAYER = "game/layer/CreateRoomLayer";
inline constexpr std::string_view JOIN_ROOM_LAYER = "game/layer/JoinRoomLayer";
inline constexpr std::string_view HALL_RECORD_LAYER = "game/layer/HallRecordLayer";      // 1
inline constexpr std::string_view BR_ROOM_LAYER = "hall/layer/BRRoomLayer";              // a game id
inline constexpr std::string_view REAL_EXCHANGE_LAYER = "hall/layer/RealExchangeLayer";  // the count to exchange
inline constexpr std::string_view THREE_SCENE = "ThreeScene.Scene";                      // the lobby's test button
}  // namespace GamePackModules

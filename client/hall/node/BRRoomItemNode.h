#pragma once
// Module "hall/node/BRRoomItemNode": the card of one hundred-player room for the list that the
// hall module "hall/layer/BRRoomLayer" shows (that list comes with a game pack). Built from
// {gameId, timesType, currentWatchPlayerNum, index, minNeed, roomId, serverInfo}; a tap joins
// the room through the game's wait layer, refuses a crowded room, or sends a player without
// enough gold to the shop.
#include <cstdint>
#include <string>
#include <string_view>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class Sprite;
}  // namespace eng

namespace brroom {

inline constexpr int MAX_PLAYER = 50;
inline constexpr std::string_view CROWDED = "当前区相对拥挤，请选择其他游戏区，体验更加。";
inline constexpr std::string_view NOT_ENOUGH_GOLD = "余额不足,不能继续游戏";

// The load picture of a room with that many players: busy from 0.8 of 50, hot above 0.6, else free.
std::string statePicture(std::int64_t players);
std::string quPicture(const eng::Value& timesType);   // "hall/image/brc/sprite_" + t + "_qu.png"
std::string qu2Picture(const eng::Value& timesType);  // "hall/image/brc/sprite_qu_" + t + ".png"

enum class Tap { Crowded, NoGold, Join };
// What a tap does: full rooms refuse unless the game is BRDN; then the gold check.
Tap tapOf(const eng::Value& card, const eng::Value& gold);
// The wait layer's parameter: {type 8, arrSafeIps [serverInfo], roomId, socketId, socketType GOLD, timesType}.
eng::Value joinInfo(const eng::Value& card);

}  // namespace brroom

class BRRoomItemNode final : public UIBase {
    HALL_VIEW(BRRoomItemNode, "hall/node/BRRoomItemNode")
public:
    static constexpr int _maxPlayer = brroom::MAX_PLAYER;

    void initUi(const eng::Value& info) override;
    void onTap();

private:
    struct {
        eng::Sprite* sprite_qu = nullptr;
        eng::Sprite* sprite_qu2 = nullptr;
        eng::Sprite* sprite_state = nullptr;
        eng::Button* btn_join = nullptr;
    } _n;
};

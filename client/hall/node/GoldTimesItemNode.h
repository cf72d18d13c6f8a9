#pragma once
// Module "hall.node.GoldTimesItemNode": one stake level in the grid of the gold-coin rooms,
// built from {gameId, minNeed, timesType, baseNum}; a tap on its button asks the scene to join
// (JOIN_GOLD_GAME with the game's wait layer and the quick gold-coin parameter).
#include <functional>
#include <string>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class Sprite;
class Text;
}  // namespace eng

namespace goldcard {

inline constexpr float TAP_SLOP = 40;
inline constexpr std::int64_t MAX_LEVEL_PICTURE = 5;

// "hall/image/goldgame/timesType/type_" + level + ".png", levels above 5 showing level 5.
std::string levelPicture(const eng::Value& timesType);
// "准入：" + minNeed.
std::string minNeedText(const eng::Value& minNeed);
// The data of JOIN_GOLD_GAME for a card: {waitLayer, joinInfo {type 5, goldType, socketId,
// socketType GOLD, minNeed}}; waitLayer is the game's gold-coin wait layer ("" when none).
eng::Value joinData(const eng::Value& card);
// The button's horizontal world position moved by at most TAP_SLOP between the touch's start
// and end (its vertical position is not compared).
bool isTap(float startX, float endX);
// Binds the button's one touch listener: a touch that ends released inside and passes isTap
// plays the click sound and calls onTap; a cancelled touch never does. The button keeps
// swallowing, so the scroll container around it still takes a drag over.
void bindSideTap(eng::Button* button, std::function<void()> onTap);

}  // namespace goldcard

class GoldTimesItemNode final : public UIBase {
    HALL_VIEW(GoldTimesItemNode, "hall/node/GoldTimesItemNode")
public:
    void initUi(const eng::Value& info) override;
    void joinGlodGame();

private:
    struct {
        eng::Sprite* sprite_timesType = nullptr;
        eng::Text* txt_base = nullptr;
        eng::Text* txt_minNeed = nullptr;
        eng::Button* btn_join = nullptr;
    } _n;
};

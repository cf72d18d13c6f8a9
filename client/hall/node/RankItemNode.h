#pragma once
// Module "hall/node/RankItemNode": a ranking row of the game packs' lists; a tap on it opens the
// player's profile, unless the list scrolled under the finger.
#include "client/base/UIBase.h"

namespace rankitem {
inline constexpr const char* MEDAL = "hall/image/rank/rank_";
// How far (in points, up or down) the row may move under a press that still counts as a tap.
inline constexpr float TAP_SHIFT = 40;
}  // namespace rankitem

class RankItemNode final : public UIBase {
    HALL_VIEW(RankItemNode, "hall/node/RankItemNode")
public:
    void initUi(const eng::Value& row) override;
};

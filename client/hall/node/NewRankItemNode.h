#pragma once
// Module "hall.node.NewRankItemNode": one row of the weekly score ranking.
#include <optional>
#include <string>

#include "client/base/UIBase.h"

namespace rankrow {

// What a ranking row shows (the weekly ranking and the rank rows of the packs alike).
struct Row {
    std::optional<std::string> medal;  // the medal frame of ranks 1 to 3; none from rank 4 on
    std::string rank;
    std::string playerId;
    std::string nick;
    std::string score;   // sumScore, tens of thousands with "万" from 1,000,000 on
    std::string detail;  // name, or "没有相关数据"
    std::string sign;
    std::string headImg;
};
// medalPrefix + rank + ".png" for ranks 1 to 3.
Row rowOf(const eng::Value& row, const std::string& medalPrefix);

inline constexpr const char* NEW_RANK_MEDAL = "hall/image/newRank/sprite_rank_";

}  // namespace rankrow

class NewRankItemNode final : public UIBase {
    HALL_VIEW(NewRankItemNode, "hall/node/NewRankItemNode")
public:
    void initUi(const eng::Value& row) override;
};

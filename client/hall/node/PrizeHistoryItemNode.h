#pragma once
// Module "hall.node.PrizeHistoryItemNode": one row of the lucky wheel's histories (a plain view).
#include <cstdint>
#include <string>

#include "client/base/UIBase.h"

namespace eng {
class Text;
}

namespace prizehistory {
// The local time of ms / 1000 (fraction dropped) as "%Y-%m-%d %H:%M:%S".
std::string timeText(const eng::Value& ms);
}  // namespace prizehistory

class PrizeHistoryItemNode final : public UIBase {
    HALL_VIEW(PrizeHistoryItemNode, "hall/node/PrizeHistoryItemNode")
public:
    void initUi(const eng::Value& info) override;

private:
    struct {
        eng::Text* txt_name = nullptr;
        eng::Text* txt_time = nullptr;
        eng::Text* txt_prize = nullptr;
    } _n;
};

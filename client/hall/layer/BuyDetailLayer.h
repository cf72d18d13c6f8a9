#pragma once
// Module "hall.layer.BuyDetailLayer": the codes the player bought in one stage, each with its
// result (won, not won, not drawn yet, fallen through).
#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class ListView;
}

namespace buydetail {
inline constexpr float ROW_WIDTH = 610, ROW_HEIGHT = 65;
// The codes of a purchase, each with `idx` = the stage number and the purchase's `winnerCode`.
eng::Value codeRows(const eng::Value& purchase);
}  // namespace buydetail

class BuyDetailLayer final : public AlertBaseLayer {
    HALL_VIEW(BuyDetailLayer, "hall/layer/BuyDetailLayer")
public:
    void initUi(const eng::Value& info) override;

private:
    struct {
        eng::ListView* list = nullptr;
    } _n;
};

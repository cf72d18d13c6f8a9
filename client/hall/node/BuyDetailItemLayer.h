#pragma once
// Module "hall.node.BuyDetailItemLayer": one code bought, a row of the codes window (a row node
// despite its name).
#include <string>

#include "client/base/UIBase.h"

namespace eng {
class Sprite;
class Text;
}  // namespace eng

namespace buydetailitem {
// 2 not drawn yet ("待开奖"), 3 fallen through ("已流局"), 1 this code won (equal as numbers),
// 0 it did not; tested in this order.
int codeResult(const eng::Value& winnerCode, const eng::Value& code);
// "hall/image/getPrize/img/img_buy_state_<result>.png".
std::string resultFrame(int result);
}  // namespace buydetailitem

class BuyDetailItemLayer final : public UIBase {
    HALL_VIEW(BuyDetailItemLayer, "hall/node/BuyDetailItemLayer")
public:
    void initUi(const eng::Value& info) override;

private:
    struct {
        eng::Text* txt_time = nullptr;
        eng::Text* txt_id = nullptr;
        eng::Text* txt_qi = nullptr;
        eng::Sprite* img_bingo = nullptr;
    } _n;
};

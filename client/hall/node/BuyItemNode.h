#pragma once
// Module "hall.node.BuyItemNode": one stage of the player's own purchases: the shares bought, the
// winning code, the claim of a prize won and the way to the codes bought.
#include <string>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace buyitem {

// Won: the winner is the own player (ids as numbers, 0 when absent) and the winning code is a
// number above 0 ("待开奖" and "已流局" are not). Claimed: isExchange is 1.
struct RowState {
    bool won = false;
    bool claimed = false;
};
RowState rowState(const eng::Value& purchase, const eng::Value& ownUid);

// What the row shows for its state.
struct RowView {
    bool node_n, node_h;   // under node_bg
    bool btn_getPrize;     // won, not claimed
    bool img_no_prize;     // not won
    bool img_geted_prize;  // won and claimed
    bool img_n, img_h;     // under btn_enter
    bool operator==(const RowView&) const = default;
};
RowView rowView(RowState state);

// The claim of stage id's prize.
std::string claimUrl(std::string_view uid, std::string_view token, const eng::Value& id);

}  // namespace buyitem

class BuyItemNode final : public UIBase {
    HALL_VIEW(BuyItemNode, "hall/node/BuyItemNode")
public:
    void initUi(const eng::Value& info) override;

    void onClickedGetPrize();
    void onClickedEnter();

private:
    struct {
        eng::Text* idx_value = nullptr;    // txt_idx/txt_value
        eng::Text* num_value = nullptr;    // txt_num/txt_value
        eng::Text* bingo_value = nullptr;  // txt_bingoNum/txt_value
        eng::Node* node_n = nullptr;
        eng::Node* node_h = nullptr;
        eng::Button* btn_getPrize = nullptr;
        eng::Button* btn_enter = nullptr;
        eng::Node* img_n = nullptr;
        eng::Node* img_h = nullptr;
        eng::Node* img_no_prize = nullptr;
        eng::Node* img_geted_prize = nullptr;
    } _n;
};

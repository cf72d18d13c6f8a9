/*
 * Fills one row with the time, number and stage of a bought code and picks the picture of its
 * result. codeResult turns the winning code and the row's own code into a number from 0 to 3, and
 * resultFrame builds the frame name from it.
 */
#include "client/hall/node/BuyDetailItemLayer.h"

#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(BuyDetailItemLayer);

namespace buydetailitem {

int codeResult(const eng::Value& winnerCode, const eng::Value& code) {
    const std::string text = values::asText(winnerCode, "");
    if (text == "待开奖") return 2;
    if (text == "已流局") return 3;
    // Both codes must read as numbers before they are compared, so two unreadable values give 0
    // and never count as a win. With a winning code of 12, a row with id 12 gives 1 and one with
    // id 13 gives 0.
    auto won = values::asNumber(winnerCode);
    auto mine = values::asNumber(code);
    return won && mine && *won == *mine ? 1 : 0;
}

std::string resultFrame(int result) {
    return "hall/image/getPrize/img/img_buy_state_" + std::to_string(result) + ".png";
}

}  // namespace buydetailitem

void BuyDetailItemLayer::initUi(const eng::Value& info) {
    using values::asText;
    using values::field;
    eng::Node* root = getResourceNode();
    _n.txt_time = bind<eng::Text>(root, "txt_time");
    _n.txt_id = bind<eng::Text>(root, "txt_id");
    _n.txt_qi = bind<eng::Text>(root, "txt_qi");
    _n.img_bingo = bind<eng::Sprite>(root, "img_bingo");
    if (_n.txt_time) _n.txt_time->setString(asText(field(info, "buyTime"), ""));
    if (_n.txt_id) _n.txt_id->setString(asText(field(info, "id"), ""));
    if (_n.txt_qi) _n.txt_qi->setString("第" + asText(field(info, "idx"), "") + "期");
    if (_n.img_bingo)
        _n.img_bingo->setSpriteFrame(
            buydetailitem::resultFrame(buydetailitem::codeResult(field(info, "winnerCode"), field(info, "id"))));
}

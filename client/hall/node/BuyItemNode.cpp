/*
 * Shows one stage of the player's purchases and lets a won prize be claimed. The record and the
 * player's own id are reduced to two flags, won and claimed, from which rowView derives every
 * visibility, so the widgets cannot disagree with each other. A claim goes out as a GET request
 * under a wait overlay, and success is announced by a toast and a custom event. The enter button
 * passes the whole record on to the detail window.
 */
#include "client/hall/node/BuyItemNode.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/hall/layer/GetPrizeLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(BuyItemNode);

namespace buyitem {

using values::field;

// A missing winner becomes 0 and is ruled out by winner > 0, so it cannot match an own id of 0. An
// own id that does not read as a number never wins. The two flags are independent: claimed is read
// from isExchange alone, even for a row that was not won.
RowState rowState(const eng::Value& purchase, const eng::Value& ownUid) {
    const auto winner = values::asInteger(field(purchase, "winner")).value_or(0);
    const auto own = values::asInteger(ownUid);
    const auto code = values::asNumber(field(purchase, "winnerCode")).value_or(0);
    RowState s;
    s.won = winner > 0 && own && winner == *own && code > 0;
    s.claimed = values::asInteger(field(purchase, "isExchange")) == 1;
    return s;
}

RowView rowView(RowState s) {
    // The values follow the field order of RowView, so reordering that struct changes their
    // meaning. A row won but not yet claimed gives true, false, true, false, false, true, false:
    // node_n, the claim button and img_n show.
    return {!s.claimed, s.claimed, s.won && !s.claimed, !s.won, s.won && s.claimed, !s.claimed, s.claimed};
}

std::string claimUrl(std::string_view uid, std::string_view token, const eng::Value& id) {
    return hallhttp::endpoint("url_exchangeReward").value_or("") + "?playerId=" + std::string(uid) +
           "&token=" + std::string(token) + "&stageId=" + values::asText(id, "");
}

}  // namespace buyitem

void BuyItemNode::initUi(const eng::Value& info) {
    using values::asText;
    using values::field;
    eng::Node* root = getResourceNode();
    _n.idx_value = bind<eng::Text>(root, "txt_idx/txt_value");
    _n.num_value = bind<eng::Text>(root, "txt_num/txt_value");
    _n.bingo_value = bind<eng::Text>(root, "txt_bingoNum/txt_value");
    _n.node_n = bind(root, "node_bg/node_n");
    _n.node_h = bind(root, "node_bg/node_h");
    _n.btn_getPrize = bind<eng::Button>(root, "btn_getPrize");
    _n.btn_enter = bind<eng::Button>(root, "btn_enter");
    _n.img_n = bind(_n.btn_enter, "img_n");
    _n.img_h = bind(_n.btn_enter, "img_h");
    _n.img_no_prize = bind(root, "img_no_prize");
    _n.img_geted_prize = bind(root, "img_geted_prize");

    if (_n.idx_value) _n.idx_value->setString(asText(field(info, "id"), "") + "期");
    if (_n.num_value) _n.num_value->setString(asText(field(info, "num"), ""));
    if (_n.bingo_value) _n.bingo_value->setString(asText(field(info, "winnerCode"), ""));

    const auto view = buyitem::rowView(buyitem::rowState(info, DataManager::Instance().getMySelf()->getUid()));
    auto show = [](eng::Node* n, bool visible) {
        if (n) n->setVisible(visible);
    };
    show(_n.node_n, view.node_n);
    show(_n.node_h, view.node_h);
    show(_n.btn_getPrize, view.btn_getPrize);
    show(_n.img_no_prize, view.img_no_prize);
    show(_n.img_geted_prize, view.img_geted_prize);
    show(_n.img_n, view.img_n);
    show(_n.img_h, view.img_h);
    addBtnEvt(_n.btn_getPrize, weakCall(this, &BuyItemNode::onClickedGetPrize));
    addBtnEvt(_n.btn_enter, weakCall(this, &BuyItemNode::onClickedEnter));
}

void BuyItemNode::onClickedGetPrize() {
    // The overlay goes up before the request, and both the answer and the failure callback take it
    // down; a new way out of this request must do so as well.
    UiManager::Instance().showWaitNode(true);
    sendGetHttp(
        buyitem::claimUrl(hallhttp::ownUid(), hall::loginToken(), values::field(_info, "id")),
        [](const std::string& body) {
            UiManager::Instance().showWaitNode(false);
            // The HTTP answer alone is not success: without a reply that passes the check, its
            // toast is shown and no update event is sent.
            auto checked = hallhttp::checkReply(body, "status", hallhttp::BAD_REPLY);
            if (!checked.reply) {
                UiManager::Instance().showMsgTips(checked.toast);
                return;
            }
            UiManager::Instance().showMsgTips("兑换成功,请耐心等待发货。");
            // The row does not change its own widgets after a claim; it only sends the event.
            Utils::utils::sendCustomEvt(getprize::UPDATE_ALL);
        },
        [](const eng::HttpResponse&) { UiManager::Instance().showWaitNode(false); });
}

void BuyItemNode::onClickedEnter() { UiManager::Instance().openWindow("hall.layer.BuyDetailLayer", _info); }

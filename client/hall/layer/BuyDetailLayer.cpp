/*
 * Turns one purchase record into list rows and lets UiManager build one item per row. initUi binds
 * the list, then codeRows copies what a row needs from the purchase into each code, so that an
 * item can show its result from its own row alone.
 */
#include "client/hall/layer/BuyDetailLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/ListView.h"

HALL_REGISTER_VIEW(BuyDetailLayer);

namespace buydetail {
eng::Value codeRows(const eng::Value& purchase) {
    eng::Value rows = eng::Value::array();
    const eng::Value& codes = values::field(purchase, "playerPurchaseLogs");
    if (!codes.is_array()) return rows;
    // Each code is taken by value, so the added fields land on a copy and the caller's purchase
    // stays unchanged. Entries that are not objects are dropped.
    for (eng::Value code : codes) {
        if (!code.is_object()) continue;
        code["idx"] = values::field(purchase, "id");
        code["winnerCode"] = values::field(purchase, "winnerCode");
        rows.push_back(std::move(code));
    }
    return rows;
}
}  // namespace buydetail

void BuyDetailLayer::initUi(const eng::Value& info) {
    _n.list = bind<eng::ListView>(_panel_content, "list");
    if (_n.list)
        UiManager::Instance().FillListData(std::static_pointer_cast<eng::ListView>(_n.list->shared_from_this()),
                                           "hall.node.BuyDetailItemLayer", buydetail::ROW_WIDTH, buydetail::ROW_HEIGHT,
                                           buydetail::codeRows(info));
}

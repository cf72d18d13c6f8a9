/*
 * Offers a choice of pay types for one goods item and opens the chosen one's pay page outside the
 * game. On opening, the layer requests the thirdParty endpoint for the own uid and goodsid;
 * payTypes turns the reply into rows, and setPayTypeList puts them into the list view. The first
 * row counts as chosen until a PAY_TYPE_CHOOSED event hands another row to setItemSelected. onSure
 * reads that stored choice, builds the link with payPage, passes it to the system shell and
 * removes the layer.
 */
#include "client/hall/layer/PayListLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/hall/layer/PayGoodsLayer.h"
#include "client/hall/node/PayListItemNode.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/Json.h"
#include "engine/platform/SystemShell.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

HALL_REGISTER_VIEW(PayListLayer);

namespace paylist {

using values::asText;
using values::field;

std::string requestUrl(std::string_view uid, std::string_view goodsid) {
    return paygoods::payLink(hallhttp::rechargeEndpoint("thirdParty").value_or(""), uid, goodsid);
}

PayTypes payTypes(std::string_view body) {
    auto checked = hallhttp::checkReply(body, "code", REQUEST_FAILED);
    if (!checked.reply) return {std::nullopt, checked.toast};
    // msg holds the pay service's record as a JSON text.
    auto info = eng::json::parse(asText(field(*checked.reply, "msg"), ""));
    if (!info || !info->is_object()) return {std::nullopt, std::string(REQUEST_FAILED)};
    eng::Value rows = eng::Value::array();
    const std::string types = asText(field(*info, "payType"), "");
    std::size_t start = 0;
    int index = 0;
    // Empty pieces are kept as rows: "1,,3" gives the payTypes "1", "" and "3" with index 1 to 3.
    // A trailing comma leaves start equal to the size, which still yields one last empty piece,
    // while an empty string yields no rows at all.
    while (start <= types.size() && !types.empty()) {
        auto at = types.find(',', start);
        std::string type = types.substr(start, at == std::string::npos ? std::string::npos : at - start);
        // payUrl and payManageId are repeated in each row, so payPage can build the link from the
        // chosen row alone.
        rows.push_back({{"payType", type},
                        {"payUrl", field(*info, "payUrl")},
                        {"payManageId", field(*info, "payManageId")},
                        {"index", ++index}});
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return {rows, {}};
}

std::optional<std::string> payPage(const eng::Value& row, std::string_view uid, std::string_view goodsid) {
    auto type = values::asNumber(field(row, "payType"));
    // The number serves only as a test; the link carries the row's payType as text.
    if (!type || *type <= 0) return std::nullopt;
    return paygoods::payLink(asText(field(row, "payUrl"), ""), uid, goodsid) +
           "&payType=" + asText(field(row, "payType"), "") + "&payManageId=" + asText(field(row, "payManageId"), "");
}

}  // namespace paylist

void PayListLayer::initUi(const eng::Value&) {
    _releaseTable = {{"plist", "hall/plist/hall_shop_ui.png", "hall/plist/hall_shop_ui.plist", ""}};
    _n.btn_sure = bind<eng::Button>(_panel_content, "btn_sure");
    _n.pay_list = bind<eng::ListView>(_panel_content, "pay_list");
    addBtnEvt(_n.btn_sure, weakCall(this, &PayListLayer::onSure));
    reqPayType();
}

void PayListLayer::doEnter() { addCustomEvent(); }

void PayListLayer::reqPayType() {
    sendGetHttp(
        paylist::requestUrl(hallhttp::ownUid(), values::asText(values::field(_info, "goodsid"), "")),
        weakCall(this,
                 [](PayListLayer& self, const std::string& body) {
                     auto types = paylist::payTypes(body);
                     if (types.rows) self.setPayTypeList(*types.rows);
                     else UiManager::Instance().showMsgTips(types.toast);
                 }),
        [](const eng::HttpResponse&) { UiManager::Instance().showMsgTips(std::string(paylist::REQUEST_FAILED)); });
}

void PayListLayer::setPayTypeList(const eng::Value& rows) {
    // Old handles go first, so a later selection cannot reach rows of an earlier fill.
    _items.clear();
    if (!_n.pay_list) return;
    auto items = UiManager::Instance().FillListData(
        std::static_pointer_cast<eng::ListView>(_n.pay_list->shared_from_this()), "hall.node.PayListItemNode",
        paylist::ROW_WIDTH, paylist::ROW_HEIGHT, rows);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        items[i]->setName("item_" + std::to_string(i + 1));
        _items.push_back(items[i]);
    }
    // The first row is preselected, so onSure works without a tap. With no rows the choice is null
    // and onSure asks for one.
    _nowChoosePayType = rows.empty() ? eng::Value() : rows[0];
}

void PayListLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    // The event's value is the whole chosen row, not just its payType.
    if (cmd == CMD::USER_DEFINE::PAY_TYPE_CHOOSED) setItemSelected(data.value());
}

void PayListLayer::setItemSelected(const eng::Value& row) {
    const eng::Value& type = values::field(row, "payType");
    for (const auto& weak : _items) {
        auto* item = dynamic_cast<PayListItemNode*>(weak.lock().get());
        // Rows are matched by payType, so two rows with the same payType light up together. A row
        // node that is gone locks to null and is skipped.
        if (item) item->setSelect(values::field(item->_info, "payType") == type);
    }
    _nowChoosePayType = row;
}

void PayListLayer::onSure() {
    auto page = _nowChoosePayType.is_null() ? std::nullopt
                                            : paylist::payPage(_nowChoosePayType, hallhttp::ownUid(),
                                                               values::asText(values::field(_info, "goodsid"), ""));
    if (!page) {
        UiManager::Instance().showMsgTips(std::string(paylist::CHOOSE_ONE));
        return;
    }
    // The link is a local string, and detaching comes last, so no member is used after the layer
    // has left its parent.
    eng::SystemShell::instance().openUrl(*page);
    removeFromParent();
}

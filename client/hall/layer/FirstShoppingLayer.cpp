/*
 * Offers a single fixed purchase and reports a successful payment. The button only starts the
 * payment; its result comes back later as a WECHAT_PAY event through onCoustomEvt. Success does
 * not close the window here: that takes the close button or a CLOSE_FIRST_SHOPPING event.
 */
#include "client/hall/layer/FirstShoppingLayer.h"

#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/layer/PayGoodsLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"

HALL_REGISTER_VIEW(FirstShoppingLayer);

namespace firstshopping {
// asInteger gives an optional, and an empty one never equals 0, so a result without a readable
// errCode does not count as paid.
bool paid(const eng::Value& wechatPay) { return values::asInteger(values::field(wechatPay, "errCode")) == 0; }
}  // namespace firstshopping

void FirstShoppingLayer::initUi(const eng::Value&) {
    _releaseTable = {{"plist", "hall/plist/FirstShoppingLayer.png", "hall/plist/FirstShoppingLayer.plist", ""}};
    _n.btn_close = bind<eng::Button>(_panel_content, "btn_close");
    _n.btn_rechange = bind<eng::Button>(_panel_content, "btn_rechange");
    addBtnEvt(_n.btn_close, weakCall(this, &FirstShoppingLayer::onClickedClose));
    addBtnEvt(_n.btn_rechange, weakCall(this, &FirstShoppingLayer::onClickedRechange));
    addCustomEvent();
}

void FirstShoppingLayer::onClickedRechange() { paygoods::requestWechatPay(*this, firstshopping::GOODS_ID); }

void FirstShoppingLayer::onClickedClose() { close(); }

void FirstShoppingLayer::onWechatPay(const eng::Value& data) {
    // A failed or cancelled payment sends nothing and leaves the window open for another try.
    if (firstshopping::paid(data)) Utils::utils::sendCustomEvt(CMD::USER_DEFINE::CHECK_FIRST_SHOPPING);
}

void FirstShoppingLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    if (cmd == CMD::SYSTEM::WECHAT_PAY) onWechatPay(data.value());
    else if (cmd == CMD::USER_DEFINE::CLOSE_FIRST_SHOPPING) close();
}

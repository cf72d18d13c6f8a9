/*
 * Fetches a summary of points over HTTP, writes four of its fields into labels and hands the last
 * of them to the exchange window. doEnter subscribes to custom events and sends the first request,
 * and an accepted reply passes through checkReply into initData. No number is kept outside the
 * labels: showExchangeNode reads txt_canNum back and turns its text into the window's parameter.
 * An EXCHANGE_SUC event sends the request again, so the labels follow a successful exchange.
 */
#include "client/hall/layer/ShowExchangeLayer.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "client/rcs/displayUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(ShowExchangeLayer);

namespace showexchange {

std::string labelText(const eng::Value& v) {
    auto text = values::asText(v);
    return text && !text->empty() ? *text : std::string(NO_DATA);
}

// A text that numberOf rejects, such as NO_DATA, gives null. The integer form is preferred, so
// "12" is passed as the integer 12, while a number with a fraction is passed as numberOf read it.
eng::Value exchangeParam(std::string_view canNumText) {
    auto n = values::numberOf(canNumText);
    if (!n) return nullptr;
    if (auto i = values::integerOf(canNumText)) return *i;
    return *n;
}

}  // namespace showexchange

void ShowExchangeLayer::initUi(const eng::Value& info) {
    _changedata = info;
    _releaseTable = {{"image", "hall/getPrize/sprite_rulell.png", "", ""}};
    eng::Node* p = _panel_content;
    _n.txt_ticket = bind<eng::Text>(p, "txt_ticket");
    _n.txt_total = bind<eng::Text>(p, "txt_total");
    _n.txt_had = bind<eng::Text>(p, "txt_had");
    _n.txt_canScore = bind<eng::Text>(p, "txt_canScore");
    _n.txt_canNum = bind<eng::Text>(p, "txt_canNum");
    _n.btn_exchange = bind<eng::Button>(p, "btn_exchange");
    addBtnEvt(_n.btn_exchange, weakCall(this, &ShowExchangeLayer::showExchangeNode), {}, {}, true);
}

void ShowExchangeLayer::doEnter() {
    addCustomEvent();
    reqExchangeData();
}

void ShowExchangeLayer::reqExchangeData() {
    // This count comes from the local player data and not from the reply, so it is set before the
    // request and stays right when the request fails.
    if (_n.txt_ticket)
        _n.txt_ticket->setString(values::asText(DataManager::Instance().getMySelf()->getPrizeCard(), "0"));
    UiManager::Instance().showWaitNode(true);
    sendGetHttp(
        hallhttp::endpoint("url_getIntegralExchangeLotteryInfo").value_or("") + "?playerId=" + hallhttp::ownUid(),
        weakCall(this,
                 [](ShowExchangeLayer& self, const std::string& body) {
                     UiManager::Instance().showWaitNode(false);
                     // An empty body and one that is no JSON alike: "数据异常".
                     auto checked = hallhttp::checkReply(body, "status", "数据异常");
                     // Only the "content" member is passed on; a field that is absent from it
                     // shows NO_DATA in its label.
                     if (checked.reply) self.initData(values::field(*checked.reply, "content"));
                     else UiManager::Instance().showMsgTips(checked.toast);
                 }),
        [](const eng::HttpResponse&) { UiManager::Instance().showWaitNode(false); });
}

void ShowExchangeLayer::initData(const eng::Value& summary) {
    using showexchange::labelText;
    using values::field;
    if (_n.txt_total) _n.txt_total->setString(labelText(field(summary, "allIntegral")));
    if (_n.txt_had) _n.txt_had->setString(labelText(field(summary, "alreadyExchange")));
    if (_n.txt_canScore) _n.txt_canScore->setString(labelText(field(summary, "canIntegral")));
    if (_n.txt_canNum) _n.txt_canNum->setString(labelText(field(summary, "canExchange")));
}

void ShowExchangeLayer::showExchangeNode() {
    // The label is the source of the value: before a reply has filled it, the text it holds from
    // the layout is converted, and without a label an empty text.
    UiManager::Instance().openWindow(showexchange::EXCHANGE_MODULE,
                                     showexchange::exchangeParam(_n.txt_canNum ? _n.txt_canNum->getString() : ""));
}

void ShowExchangeLayer::onCoustomEvt(const Command& cmd, const EventData&) {
    if (cmd == CMD::USER_DEFINE::EXCHANGE_SUC) reqExchangeData();
}

void ShowExchangeLayer::close() {
    Utils::displayUtils::releaseWebImage();
    AlertBaseLayer::close();
}

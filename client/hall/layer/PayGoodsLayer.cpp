/*
 * Lists the ways to pay for one item and starts the payment for the tile that is picked. initUi
 * parses two strings into tiles, has one node built per tile and joins their check boxes into a
 * radio group. A selection reaches onNextPayWay, which goes from the box to its position, from
 * there to the pay type, and with that type looks up address and manage id in _info. The position
 * links boxes and tiles, so the stored tiles must keep the order in which the nodes were built.
 */
#include "client/hall/layer/PayGoodsLayer.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/hall/node/PayWayItem.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/SystemShell.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(PayGoodsLayer);

namespace paygoods {

using values::asText;
using values::field;

namespace {
// Empty parts are kept, so later parts keep their places: "1__4" gives "1", "" and "4", and a
// trailing separator adds an empty last part. Only an empty text gives no parts at all.
std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    while (true) {
        auto at = text.find(sep, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}
}  // namespace

// The flag is found by the type's own number, not by its place in the list: "1_4" with flags
// "1_0_0_1" gives type 1 the first flag and type 4 the fourth, both "1". Type 5 is beyond those
// four flags and gets "0".
std::vector<Tile> tiles(std::string_view existPayWay, std::string_view availablePayWay) {
    const auto flags = split(availablePayWay, '_');
    std::vector<Tile> out;
    for (const auto& type : split(existPayWay, '_')) {
        auto n = values::integerOf(type);
        std::string flag = "0";
        // The test for at least 1 must come before the conversion to an unsigned index, where 0 or
        // a negative number would wrap to a huge one. A type that is not a number keeps its tile
        // with flag "0".
        if (n && *n >= 1 && std::size_t(*n) <= flags.size()) flag = flags[std::size_t(*n - 1)];
        out.push_back({type, flag});
    }
    return out;
}

// Up to four tiles share 800 evenly, so two get 400 each and four get 200. From five on the width
// stays 180, and five tiles already take 900. Zero returns before the division.
float cellWidth(std::size_t n) {
    if (n == 0) return 0;
    return n <= 4 ? 800.0f / float(n) : 180.0f;
}

PayAction actionOf(const eng::Value& payManageId) {
    // An absent id reads as an empty text and so ends in the browser case.
    const std::string id = asText(payManageId, "");
    if (id == "3") return PayAction::WechatApp;
    if (id == "8") return PayAction::ShareLink;
    return PayAction::Browser;
}

// The query is opened here with "?", so url must not bring a query of its own. payPage relies on
// this and appends its further fields with "&".
std::string payLink(std::string_view url, std::string_view uid, std::string_view goodsid) {
    return std::string(url) + "?uid=" + std::string(uid) + "&goodsid=" + std::string(goodsid) + "&goodscount=1";
}

std::string payPage(std::string_view url, std::string_view uid, std::string_view goodsid, std::string_view manageId,
                    std::string_view payType) {
    return payLink(url, uid, goodsid) + "&payManageId=" + std::string(manageId) + "&payType=" + std::string(payType);
}

std::string shortNick(std::string_view nick) { return Utils::dataUtils::utf8subEx(nick, 1, 4); }

std::string shareTitle(std::string_view nick, std::string_view uid) {
    return shortNick(nick) + "(" + std::string(uid) + ") 充值链接";
}

std::string shareDescription(std::string_view nick, std::string_view uid) {
    return "该链接为充值链接，金额将充值到 " + shortNick(nick) + "(" + std::string(uid) +
           ") 上，充值前请核对对应账号是否正确";
}

std::string wechatOrderUrl(std::string_view uid, std::string_view goodsid) {
    return payLink(hallhttp::rechargeEndpoint("wchat").value_or(""), uid, goodsid);
}

// Returns either the six values or a toast, never both, so the caller only has to test pay. A body
// that cannot be decoded gives the general failure text; a result_code other than "SUCCESS" is
// shown behind the error text.
WechatOrder wechatOrderStep(std::string_view body) {
    auto reply = hallhttp::decodeReply(body);
    if (!reply) return {std::nullopt, std::string(ORDER_FAILED)};
    const std::string code = asText(field(*reply, "result_code"), "");
    if (code != "SUCCESS") return {std::nullopt, "支付错误 " + code};
    std::array<std::string, 6> pay;
    // The order of these keys is the order in which requestWechatPay passes the values to
    // wchatPay, so both must change together. A key absent from the reply becomes an empty string.
    const char* keys[] = {"appid", "nonce_str", "sign", "time_stamp", "prepay_id", "mch_id"};
    for (std::size_t i = 0; i < pay.size(); ++i) pay[i] = asText(field(*reply, keys[i]), "");
    return {pay, {}};
}

// goodsid is copied into the address before the request starts, so the view need not outlive this
// call. The callbacks capture nothing, and so do not depend on the caller still existing when the
// reply comes.
void requestWechatPay(UIBase& caller, std::string_view goodsid) {
    caller.sendGetHttp(
        wechatOrderUrl(hallhttp::ownUid(), goodsid),
        [](const std::string& body) {
            auto order = wechatOrderStep(body);
            if (!order.pay) {
                UiManager::Instance().showMsgTips(order.toast);
                return;
            }
            const auto& p = *order.pay;
            UtilsCall::Instance().wchatPay(p[0], p[1], p[2], p[3], p[4], p[5]);
        },
        [](const eng::HttpResponse&) { UiManager::Instance().showMsgTips(std::string(ORDER_FAILED)); });
}

}  // namespace paygoods

void PayGoodsLayer::initUi(const eng::Value& info) {
    using values::field;
    eng::Node* panel = _panel_content;
    _n.btn_ok = bind<eng::Button>(panel, "btn_ok");
    _n.btn_copy = bind<eng::Button>(panel, "btn_copy");
    _n.btn_close_window = bind<eng::Button>(panel, "btn_close_window");
    _n.txt_wechat = bind<eng::Text>(panel, "txt_wechat");
    _n.sv_pay_way = bind<eng::ScrollView>(panel, "sv_pay_way");

    // The tiles are kept as a member because onNextPayWay later needs them to turn a position back
    // into a pay type.
    _s.tiles = paygoods::tiles(values::asText(field(info, "existPayWay"), ""),
                               values::asText(field(info, "availablePayWay"), ""));
    eng::Value rows = eng::Value::array();
    for (const auto& t : _s.tiles) rows.push_back({{"payWayIdx", t.payWayIdx}, {"payWayAvailable", t.payWayAvailable}});
    RadioButtonCtrl::BtnTable boxes;  // keyed by the tile's position
    if (_n.sv_pay_way && !_s.tiles.empty()) {
        auto items = UiManager::Instance().FillGridDataInScrollView(
            std::static_pointer_cast<eng::ScrollView>(_n.sv_pay_way->shared_from_this()), "hall.node.PayWayItem",
            paygoods::cellWidth(_s.tiles.size()), paygoods::CELL_HEIGHT, int(_s.tiles.size()),
            UiManager::DIRECTION::VERTICAL, rows);
        // Name and key are the position from 1. A node of another type is skipped without shifting
        // the rest, so key k still stands for tile k - 1 of the vector.
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto* item = dynamic_cast<PayWayItem*>(items[i].get());
            if (!item) continue;
            item->setName(std::to_string(i + 1));
            boxes.emplace_back(int(i + 1), item->checkBox());
        }
    }
    // The group is made even when there are no boxes, since the next line uses it without a check.
    _c.radio = hall::radioGroup(std::move(boxes), weak_from_this(), weakCall(this, &PayGoodsLayer::onNextPayWay));
    _c.radio->selectBtn(-1, true);  // none chosen at first

    addBtnEvt(_n.btn_ok, weakCall(this, &PayGoodsLayer::onClickedOk));
    addBtnEvt(_n.btn_copy, weakCall(this, &PayGoodsLayer::onClickedCopy));
    addBtnEvt(_n.btn_close_window, weakCall(this, &PayGoodsLayer::onClickedClose));
}

// Searches the group for the box, because the event brings only the widget and not its key. With
// tiles "1" and "4", the second box has key 2, which leads to type "4" and from there to the "4"
// entries in _info.
void PayGoodsLayer::onNextPayWay(eng::Widget* box) {
    std::optional<std::int64_t> position;
    if (_c.radio)
        for (const auto& e : _c.radio->radioBtn())
            if (e.box.lock().get() == box) position = values::asInteger(e.key);
    // A box that the group does not hold leaves position empty, and the range check keeps the
    // index below inside the tiles. Either way no payment is started.
    if (!position || *position < 1 || std::size_t(*position) > _s.tiles.size()) return;
    const std::string& type = _s.tiles[std::size_t(*position - 1)].payWayIdx;

    using values::field;
    const std::string goodsid = values::asText(field(_info, "goodsid"), "");
    const std::string uid = hallhttp::ownUid();
    // manageId refers into _info and is read again in the browser case, so _info must not be
    // replaced in between.
    const eng::Value& manageId = field(field(_info, "paywayPayManageId"), type);
    const std::string url = values::asText(field(field(_info, "paywayUrl"), type), "");
    switch (paygoods::actionOf(manageId)) {
        // This case does not use url: the order goes to the recharge endpoint, and the payment
        // starts only once its reply is in.
        case paygoods::PayAction::WechatApp: paygoods::requestWechatPay(*this, goodsid); break;
        case paygoods::PayAction::ShareLink: {
            const std::string nick = values::asText(DataManager::Instance().getMySelf()->getNick(), "");
            // Scene 2, a WeChat chat: the player opens the link there and pays.
            UtilsCall::Instance().shearLink(paygoods::payLink(url, uid, goodsid), paygoods::shareTitle(nick, uid),
                                            paygoods::shareDescription(nick, uid), 2);
            break;
        }
        case paygoods::PayAction::Browser:
            eng::SystemShell::instance().openUrl(
                paygoods::payPage(url, uid, goodsid, values::asText(manageId, ""),
                                  values::asText(field(field(_info, "paywayPayType"), type), "")));
            break;
    }
}

// Only shows the selected index; the payment itself has already been started by the selection in
// onNextPayWay. Without a group the text is "-1", the same number initUi uses for no choice.
void PayGoodsLayer::onClickedOk() {
    UiManager::Instance().showMsgTips(values::asText(_c.radio ? _c.radio->getSelectedIndex() : eng::Value(), "-1"));
}

void PayGoodsLayer::onClickedCopy() {
    // The text is read from the label at the moment of the tap, and a missing label counts as an
    // empty string.
    UtilsCall::Instance().systemCopy(_n.txt_wechat ? _n.txt_wechat->getString() : std::string());
    UiManager::Instance().showMsgTips("复制成功");
}

void PayGoodsLayer::onClickedClose() { close(); }

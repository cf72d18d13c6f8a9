/*
 * Turns a reply with numbered fields into a list of reward rows and shows it. The reply comes
 * either with the opening parameter or from a request, and both ways end in showPrize, which
 * converts it with rows and hands the result to the list. A custom event repeats the request, so
 * the list follows the state the server reports.
 */
#include "client/hall/layer/OnlinePrizeLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/ListView.h"

HALL_REGISTER_VIEW(OnlinePrizeLayer);

namespace onlineprize {

eng::Value rows(const eng::Value& reply) {
    eng::Value out = eng::Value::array();
    // A missing count reads as 0 and gives an empty list. The numbered fields start at 1, so the
    // first row reads "fhour1", "thour1" and so on.
    const std::int64_t count = values::asInteger(values::field(reply, "count"), 0);
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        const eng::Value& fhour = values::field(reply, "fhour" + n);
        const eng::Value& thour = values::field(reply, "thour" + n);
        const eng::Value& minute = values::field(reply, "minute" + n);
        const eng::Value& num = values::field(reply, "num" + n);
        const eng::Value& content = values::field(reply, "content" + n);
        const eng::Value& status = values::field(reply, "status" + n);
        // A count larger than the rows sent would only add empty rows (or never end).
        if (fhour.is_null() && thour.is_null() && minute.is_null() && num.is_null() && content.is_null() &&
            status.is_null())
            break;
        // One minute field serves both ends of the slot: fhour 9, thour 11 and minute 30 make a
        // row from 9:30 to 11:30.
        const double m = values::asNumber(minute, 0);
        // value is passed on just as it was received, so it can be null, whereas the hours, the
        // minute and the text get defaults. getState is true only for the string "0"; a numeric 0
        // or an absent status gives false.
        out.push_back({{"start_hour", values::asNumber(fhour, 0)},
                       {"start_minute", m},
                       {"end_hour", values::asNumber(thour, 0)},
                       {"end_minute", m},
                       {"value", num},
                       {"des", values::asText(content, "")},
                       {"getState", status.is_string() && status.get<std::string>() == "0"}});
    }
    return out;
}

}  // namespace onlineprize

void OnlinePrizeLayer::getWindowHttpData(UIBase* caller, const SendFn& send,
                                         std::function<void(const eng::Value&)> done) {
    auto url = hallhttp::withUid("url_checkOnlinePrize", "playerId");
    // When no address can be built, the request is not made and done is never called, so the list
    // keeps what it shows.
    if (!url) return;
    hallhttp::prefetch(caller, send, *url, hallhttp::Refusal::ToastMsg, std::move(done));
}

void OnlinePrizeLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"image", "common/big/img_window_bg_t1.png", "", ""},
                     {"plist", "hall/plist/onlinePrize.png", "hall/plist/onlinePrize.plist", ""}};
    addBtnEvt(bind(_panel_content, "btn_close"), weakCall(this, &OnlinePrizeLayer::onClickedClose));
    _n.list = bind<eng::ListView>(_panel_content, "list");

    const eng::Value& httpData = values::field(info, "httpData");
    // A reply passed in by the opener is shown directly and saves a second request; only a null
    // one starts the window's own fetch.
    if (!httpData.is_null()) showPrize(httpData);
    else fetch();
    addCustomEvent();
}

void OnlinePrizeLayer::fetch() { getWindowHttpData(this, getSendFn(), weakCall(this, &OnlinePrizeLayer::showPrize)); }

// Other commands are ignored. The event's data is not used either, since the new state is read
// from the server and not from the event.
void OnlinePrizeLayer::onCoustomEvt(const Command& cmd, const EventData&) {
    if (cmd == CMD::USER_DEFINE::UPDATE_ONLINE_PRIZE) fetch();
}

void OnlinePrizeLayer::showPrize(const eng::Value& reply) {
    // Both the opening path and later replies arrive here, so the check for a missing list covers
    // them all.
    if (!_n.list) return;
    auto list = std::static_pointer_cast<eng::ListView>(_n.list->shared_from_this());
    UiManager::Instance().FillListData(list, onlineprize::ITEM_MODULE, onlineprize::CELL_WIDTH,
                                       onlineprize::CELL_HEIGHT, onlineprize::rows(reply));
}

void OnlinePrizeLayer::onClickedClose() { close(); }

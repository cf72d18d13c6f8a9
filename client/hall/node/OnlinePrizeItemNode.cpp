/*
 * Fills one time-slot row and carries out its claim. initUi writes the slot, the value and the
 * description, shows one of two buttons according to getState, and opens the claim button by the
 * wall clock. A tap sends the claim request; an accepted reply opens the reward window and then
 * sends the event that has the rows refilled. The helpers in onlineprize work on plain values
 * alone, so the clock test and the texts need no view.
 */
#include "client/hall/node/OnlinePrizeItemNode.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(OnlinePrizeItemNode);

namespace onlineprize {
namespace {

// A field of the row as a whole number (a fraction is dropped; none reads as 0).
long long whole(const eng::Value& row, std::string_view key) {
    // The range test has to come before the cast: casting a NaN, an infinity or a double beyond
    // the integer's range is undefined. Such values read as 0; 12.7 reads as 12.
    double d = values::asNumber(values::field(row, key), 0);
    return std::isfinite(d) && std::fabs(d) < 1e9 ? static_cast<long long>(d) : 0;
}

}  // namespace

bool insideSlot(int hour, int minute, const eng::Value& row) {
    // Packing as H * 100 + M keeps the order of times within a day. For a slot 12:00-13:00 the
    // bounds are 1200 and 1300: 12:01 gives 1201 and is inside, while 13:00 gives 1300 and fails
    // end > now.
    const long long now = hour * 100LL + minute;
    const long long start = whole(row, "start_hour") * 100 + whole(row, "start_minute");
    const long long end = whole(row, "end_hour") * 100 + whole(row, "end_minute");
    return now > start && end > now;
}

std::string timeText(const eng::Value& row) {
    // whole() keeps each number below 1e9 in size, so at most ten characters with a sign; four of
    // them and the separators fit well within 96 bytes.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld-%02lld:%02lld", whole(row, "start_hour"), whole(row, "start_minute"),
                  whole(row, "end_hour"), whole(row, "end_minute"));
    return std::string(buf) + "可领";
}

std::string valueText(const eng::Value& value) { return "(" + values::asText(value, "") + "金豆)"; }

LocalClock localClock(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_hour, local.tm_min};
}

}  // namespace onlineprize

void OnlinePrizeItemNode::initUi(const eng::Value& info) {
    eng::Node* root = getResourceNode();
    _n.txt_time = bind<eng::Text>(root, "txt_time");
    _n.txt_value = bind<eng::Text>(root, "txt_value");
    _n.txt_des = bind<eng::Text>(root, "txt_des");
    _n.btn_get = bind<eng::Button>(root, "btn_get");
    _n.btn_geted = bind<eng::Button>(root, "btn_geted");

    if (_n.txt_time) _n.txt_time->setString(onlineprize::timeText(info));
    if (_n.txt_value) _n.txt_value->setString(onlineprize::valueText(values::field(info, "value")));
    if (_n.txt_des) _n.txt_des->setString(values::asText(values::field(info, "des"), ""));

    const bool claimed = values::asBool(values::field(info, "getState"), false);
    if (_n.btn_geted) {
        _n.btn_geted->setVisible(claimed);
        // Only a mark that the slot is claimed, so it takes no taps even while visible.
        _n.btn_geted->setEnabled(false);
    }
    if (_n.btn_get) {
        _n.btn_get->setVisible(!claimed);
        // Tested once: the window refills its rows after a claim, not as the clock turns.
        auto now = onlineprize::localClock(UiManager::Instance().wallClockNow());
        const bool open = onlineprize::insideSlot(now.hour, now.minute, info);
        // Both calls take the same flag, so the button's look agrees with whether it can be
        // tapped.
        _n.btn_get->setEnabled(open);
        _n.btn_get->setBright(open);
        addBtnEvt(_n.btn_get, weakCall(this, &OnlinePrizeItemNode::onClickedGet));
    }
}

void OnlinePrizeItemNode::onClickedGet() {
    auto url = hallhttp::withUid("url_getOnlinePrize", "playerId");
    // Without a URL the tap ends here: no request and no toast.
    if (!url) return;
    // The failure handler captures nothing of the row, so it does not depend on the row still
    // being there.
    sendGetHttp(*url, weakCall(this, &OnlinePrizeItemNode::onGetReply), [](const eng::HttpResponse&) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::FETCH_FAILED));
    });
}

void OnlinePrizeItemNode::onGetReply(const std::string& body) {
    if (!hallhttp::acceptOrToast(body)) return;
    // Opened before the event goes out, because the count is read from this row's _info and the
    // refill may drop the row.
    UiManager::Instance().openWindow("common.layer.GetThingsLayer",
                                     {{"type", 1}, {"idx", 2}, {"count", values::field(_info, "value")}});
    // The window refills its rows; this row goes with them.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_ONLINE_PRIZE);
}

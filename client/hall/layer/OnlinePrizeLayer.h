#pragma once
// Module "hall.layer.OnlinePrizeLayer": the online-time rewards, one row per slot of the day from
// the `url_checkOnlinePrize` reply; refilled after each claim (UPDATE_ONLINE_PRIZE).
#include <functional>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class ListView;
}

namespace onlineprize {

inline constexpr std::string_view ITEM_MODULE = "hall.node.OnlinePrizeItemNode";
inline constexpr float CELL_WIDTH = 915;
inline constexpr float CELL_HEIGHT = 160;

// The rows of a reply: for i = 1 .. count the fields "fhour" i, "thour" i, "minute" i, "num" i,
// "content" i and "status" i as {start_hour, start_minute, end_hour, end_minute, value, des,
// getState}. A count beyond the rows the reply carries stops at the first row it has no field of.
eng::Value rows(const eng::Value& reply);

}  // namespace onlineprize

class OnlinePrizeLayer final : public AlertBaseLayer {
    HALL_VIEW(OnlinePrizeLayer, "hall/layer/OnlinePrizeLayer")
public:
    // Spinner, GET of url_checkOnlinePrize; done gets the whole reply of code 200. Another code
    // toasts its msg, a failed request "获取用户数据地址失败!".
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done);

    void initUi(const eng::Value& info) override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;
    void showPrize(const eng::Value& reply);
    void onClickedClose();

private:
    void fetch();

    struct {
        eng::ListView* list = nullptr;
    } _n;
};

#pragma once
// Module "hall.node.OnlinePrizeItemNode": one time slot of OnlinePrizeLayer, built from its row
// {start_hour, start_minute, end_hour, end_minute, value, des, getState}. Its claim button is
// enabled only while the local time lies strictly inside the slot, as tested when it is built.
#include <string>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace onlineprize {

// H * 100 + M strictly between start and end: the first minute of a slot and its end minute
// are outside.
bool insideSlot(int hour, int minute, const eng::Value& row);
// "12:00-13:00可领": each number with two digits.
std::string timeText(const eng::Value& row);
// "(" + value + "金豆)".
std::string valueText(const eng::Value& value);

// The local hour and minute of a time in seconds since the epoch.
struct LocalClock {
    int hour = 0;
    int minute = 0;
};
LocalClock localClock(std::int64_t seconds);

}  // namespace onlineprize

class OnlinePrizeItemNode final : public UIBase {
    HALL_VIEW(OnlinePrizeItemNode, "hall/node/OnlinePrizeItemNode")
public:
    void initUi(const eng::Value& info) override;
    void onClickedGet();

private:
    void onGetReply(const std::string& body);

    struct {
        eng::Text* txt_time = nullptr;
        eng::Text* txt_value = nullptr;
        eng::Text* txt_des = nullptr;
        eng::Button* btn_get = nullptr;
        eng::Button* btn_geted = nullptr;
    } _n;
};

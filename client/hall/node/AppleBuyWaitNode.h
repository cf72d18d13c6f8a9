#pragma once
// Module "hall/node/AppleBuyWaitNode": a modal wait while the server checks an Apple purchase
// receipt, asked up to ten times, 5 s apart, one query at a time. Opened by module path with
// {_appleOrder, _receiptData}; nothing in the hall opens it itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "client/base/UIBase.h"

namespace eng {
class Text;
}

namespace applewait {

inline constexpr int MAX_QUERIES = 10;
inline constexpr float QUERY_DELAY = 5;
inline constexpr std::string_view QUERY_FAILED = "请求支付数据失败";
inline constexpr std::string_view TIMED_OUT = "查询超时，支付失败";

// "正在第" + n + "次查询充值结果".
std::string tipsText(int n);
// What one answer leads to: a toast and the end, or the next query.
struct Answer {
    bool next = false;
    std::string toast;  // with next false
};
Answer answerOf(std::string_view body);

}  // namespace applewait

class AppleBuyWaitNode final : public UIBase {
    HALL_VIEW(AppleBuyWaitNode, "hall/node/AppleBuyWaitNode")
public:
    void initUi(const eng::Value& info) override;
    void onEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void performToPostReceipt();
    void postReceipt();
    void addTouchListener();

    int times() const { return _times; }

private:
    struct {
        eng::Node* sprite_move = nullptr;
        eng::Text* txt_tips = nullptr;
    } _n;
    int _times = 1;
    bool _entered = false;
};

#pragma once
// Module "hall.layer.PrizeDetailLayer": one stage of the prize draw: its picture, state, end time
// with a live countdown, the shares sold and the buyers, and either the share purchase (a stage
// on offer, type 1) or the winner (a past result, type 2).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/common/control/ItemSelectCtrl.h"
#include "engine/core/Scheduler.h"

namespace eng {
class Button;
class ListView;
class LoadingBar;
class Text;
}  // namespace eng

namespace prizedetail {

inline constexpr float BUYER_WIDTH = 257, BUYER_HEIGHT = 130;

// The detail request of {type, id} for the own player.
std::string detailUrl(const eng::Value& typeAndId, std::string_view uid);
// "未上架", "上架中", "待开奖", "已开奖", "已流局" for the states 0 to 4; "" for any other.
std::string stateText(const eng::Value& state);
// endTime's date, a line break, its time (split at the blank).
std::string endTimeText(std::string_view endTime);
// The countdown: the time left up to end (taken up to the next whole second) as "h:m:s";
// "" once the end has passed and without a usable end.
std::string countdownText(std::optional<std::int64_t> end, double now);
// Shares sold in per cent; 0 for a stage without shares.
float progressPercent(const eng::Value& buyNum, const eng::Value& leftNum);
// Shares can be bought once startTime (local time) lies before now; never without one.
bool buyOpen(std::string_view startTime, double now);
// "总共" + n + "件", "剩余" + n + "件", "购买:" + n + "份", "IP:" + ip.
std::string totalText(const eng::Value& n);
std::string leftText(const eng::Value& n);
std::string boughtText(const eng::Value& n);
std::string ipText(const eng::Value& ip);
// The purchase of n shares of stage id.
std::string buyUrl(const eng::Value& id, std::string_view uid, std::int64_t n, std::string_view token);
// What the purchase reply leads to.
struct BuyAnswer {
    bool bought = false;
    std::string toast;
};
BuyAnswer buyAnswer(std::string_view body);

}  // namespace prizedetail

class PrizeDetailLayer final : public AlertBaseLayer {
    HALL_VIEW(PrizeDetailLayer, "hall/layer/PrizeDetailLayer")
public:
    // The pre-fetch of one stage's detail ({type, id}); a transport failure toasts and stops.
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done,
                                  const eng::Value& unused, const eng::Value& typeAndId);

    void initUi(const eng::Value& info) override;

    void update(const eng::Value& detail);
    void updateType1(const eng::Value& detail);
    void updateType2(const eng::Value& detail);
    void onClickedBuy();
    void onClickedMore();

    ItemSelectCtrl* counter() const { return _c.counter.get(); }

private:
    void fetch();
    void tickCountdown();
    void testBuyButton();

    struct {
        eng::Node* title_1 = nullptr;
        eng::Node* title_2 = nullptr;
        eng::Text* txt_nowTime = nullptr;
        eng::Text* txt_state = nullptr;
        eng::Text* txt_time = nullptr;
        eng::ListView* list_user = nullptr;
        eng::Node* img_prize = nullptr;
        eng::Node* img_progress_bg = nullptr;
        eng::LoadingBar* loadingbar = nullptr;
        eng::Node* sprite_result = nullptr;
        eng::Node* node_1 = nullptr;
        eng::Text* txt_total_1 = nullptr;
        eng::Text* txt_left = nullptr;
        eng::Text* txt_num = nullptr;
        eng::Button* btn_sub = nullptr;
        eng::Button* btn_add = nullptr;
        eng::Button* btn_buy = nullptr;
        eng::Button* btn_more = nullptr;
        eng::Node* node_2 = nullptr;
        eng::Text* txt_total_2 = nullptr;
        eng::Node* sprite_head = nullptr;
        eng::Text* txt_nick = nullptr;
        eng::Text* txt_buyNum = nullptr;
        eng::Text* txt_ip = nullptr;
        eng::Text* txt_time_2 = nullptr;
    } _n;
    struct {
        std::shared_ptr<ItemSelectCtrl> counter;
    } _c;
    struct {
        int type = 1;
        std::optional<std::int64_t> end;
        std::string startTime;
        eng::TimerHandle countdown = 0;
        eng::TimerHandle buyTest = 0;
    } _s;
};

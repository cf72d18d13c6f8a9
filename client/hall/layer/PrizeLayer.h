#pragma once
// Module "hall.layer.PrizeLayer": the lucky wheel. The server decides the prize; the disc turns
// so that it stops on that prize's segment, whatever angle it was left at, and then the reward
// is shown. Also the gold and prize-card balances and the two history lists.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/common/control/RadioButtonCtrl.h"

namespace eng {
class Button;
class CheckBox;
class ListView;
class Text;
class Widget;
}  // namespace eng

namespace wheel {

inline constexpr float HISTORY_ITEM_H = 56;   // history_item_h
inline constexpr float HISTORY_ITEM_W = 400;  // history_item_w
inline constexpr double ROTATE_MASK_PERCENTAGE = 0.1;
inline constexpr float TURN_TIME = 7;
inline constexpr float PAUSE_TIME = 1;
inline constexpr double FULL_TURNS = 360 + 1800;

// The 1-based segment of the prize with that id ("id" read as a number); none when none has it.
std::optional<int> segmentOf(const eng::Value& drawInfo, const eng::Value& reward);

// The landing zone of segment k of n: its centre (k - 1) * 360 / n, 0.4 of a segment either side.
struct Zone {
    double centre = 0, lo = 0, hi = 0;
};
Zone landingZone(int k, int n);
// A landing angle drawn uniformly from lo, lo + 1, ... up to hi.
double pickLanding(const Zone& zone, std::mt19937& rng);
// The clockwise turn from a disc at rest at restAngle that stops it at landing (modulo 360):
// six full turns more than what is left to go, so from 0 it is landing + 2160.
double turnBy(double restAngle, double landing);

// What the draw reply leads to: the prize id, or a toast.
struct DrawAnswer {
    std::optional<eng::Value> reward;
    std::string toast;
};
DrawAnswer drawAnswer(std::string_view body);

// The reward of a prize: the reward pop-up's {type, idx, count} for gold and diamonds (count 0
// when rewardNum is absent), or the alert text of a physical prize.
struct Reward {
    std::optional<eng::Value> things;
    std::string alert;
};
Reward rewardOf(const eng::Value& prize);

// "X" + rewardNum; none without one.
std::optional<std::string> numText(const eng::Value& rewardNum);
// "/" + consume.
std::string consumeText(const eng::Value& consume);
// The page number after the second "_" of a history box's name ("check_page_2" gives 2).
std::optional<int> pageOf(std::string_view boxName);
// The history scroller's next position of the scrolled content (y), and whether it glides
// back to the top: content height H, list height V, current y.
struct Scroll {
    float y = 0;
    bool toTop = false;
};
Scroll nextScroll(float contentHeight, float viewHeight, float y);

}  // namespace wheel

class PrizeLayer final : public AlertBaseLayer {
    HALL_VIEW(PrizeLayer, "hall/layer/PrizeLayer")
public:
    // The pre-fetch: the draw information (`content` of a reply with status 200).
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done);

    void initUi(const eng::Value& info) override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;
    void close() override;

    void update(const eng::Value& drawInfo);
    void updateOnePrize(eng::Node* prize, const eng::Value& entry);
    void updateSelfMoney();
    void onUserInfoUpdate(std::string_view body);
    void onClickedPrize();
    void onNextPage(eng::Widget* box);
    void setHistoryInfo(const eng::Value& all, const eng::Value& mine);
    void selectHistoryPage(int page);
    void registerScroll();
    void aniRotatePanzi(int segment);

    // Tests draw their own landing angles.
    void setRandomSeed(std::uint32_t seed) { _rng.seed(seed); }
    bool isTurning() const { return _s.turning; }

private:
    void fetch();
    void onDrawReply(const std::string& body);
    void showReward(int segment);
    void drawDone();

    struct {
        eng::Node* sprite_panzi = nullptr;
        std::vector<eng::Node*> prizes;
        eng::Button* btn_prize = nullptr;
        eng::Node* img_free = nullptr;
        eng::Node* node_no_free = nullptr;
        eng::Text* no_free_value = nullptr;
        std::vector<eng::CheckBox*> pages;
        eng::ListView* list_history = nullptr;
        eng::Text* txt_dou = nullptr;
        eng::Text* txt_quan = nullptr;
    } _n;
    struct {
        std::shared_ptr<RadioButtonCtrl> radio;
    } _c;
    struct {
        eng::Value info;  // the draw information shown
        eng::Value history[2];
        bool turning = false;
    } _s;
    std::mt19937 _rng{std::random_device{}()};
};

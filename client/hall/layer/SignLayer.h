#pragma once
// Module "hall.layer.SignLayer": the daily sign-in over a cycle of seven days. The days show
// signed or open from the `url_getSingInfo` reply; signing flies gold, refetches the week and
// shows the reward pop-up 2 s later.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Armature;
class Button;
class ImageView;
class Sprite;
class Text;
}  // namespace eng

namespace sign {

inline constexpr int DAYS = 7;
inline constexpr float POP_UP_DELAY = 2.0f;
inline constexpr std::string_view FLY_ANIMATION = "feijinbi";
inline constexpr std::string_view SIGN_SOUND = "hall/sound/getRewardResult.mp3";

struct Day {
    std::string state;  // "s" signed, "n" open
    std::string bgFrame, dayFrame, goodsFrame;
    std::string rewardText;  // "/" + num of the day's award; empty when the reply has no award for it
};
struct Week {
    std::array<Day, DAYS> days;
    bool canSign = false;  // isSign is 0
};
// The seven days of a `url_getSingInfo` reply {serialNum, isSign, awards [{datas [{num}]}]}.
Week week(const eng::Value& reply);

// The picture of day n of the sign-in, wrapped into the week: (n - 1) mod 7 + 1.
int pictureIndex(std::int64_t serialNum);
// The reward pop-up of a sign reply {serialNum, awards [{num}]}: {type 1, idx, count}.
eng::Value rewardPopUp(const eng::Value& signReply);

}  // namespace sign

class SignLayer final : public AlertBaseLayer {
    HALL_VIEW(SignLayer, "hall/layer/SignLayer")
public:
    // Spinner, GET of url_getSingInfo; done gets the whole reply of code 200. Another code toasts
    // its msg, a failed request "获取用户数据地址失败!".
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done);

    ResList armatureTable() const override;
    void initUi(const eng::Value& info) override;
    void update(const eng::Value& reply);
    void onClickedSign();

private:
    void onSignReply(const std::string& body);
    void fetch();

    struct DayNode {
        eng::ImageView* img_bg = nullptr;
        eng::ImageView* img_day = nullptr;
        eng::Sprite* sprite_goods = nullptr;
        eng::Text* txt_rewardNum = nullptr;
    };
    struct {
        eng::Button* btn_sign = nullptr;
        std::array<DayNode, sign::DAYS> daynode{};
        eng::Armature* ani_flyGold = nullptr;
    } _n;
};

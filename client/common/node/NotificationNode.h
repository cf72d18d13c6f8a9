#pragma once
// Module "common.node.NotificationNode": the banner of a push message. It slides in, waits
// its life time and slides out; a tap runs the click callback, a swipe to the right sends it
// off early, any other drag brings it back for a whole new wait, and a newer banner covers it.
#include <functional>

#include "client/app/manager/UiManager.h"
#include "client/base/UIBase.h"
#include "engine/math/Geometry.h"

namespace eng {
class Text;
class Widget;
}  // namespace eng

namespace notification {

enum class Release { Tap, SwipeOut, Back };
// What the release of a touch does, from where it began and where it is now. A cancelled
// touch is never a tap.
Release releaseOutcome(eng::Vec2 beganPos, eng::Vec2 touchPos, bool cancelled);

}  // namespace notification

class NotificationNode final : public UIBase, public NotificationCallbackTarget {
    HALL_VIEW(NotificationNode, "common/node/NotificationNode")
public:
    static constexpr float REST_X = 568;
    static constexpr float ENTER_FROM_X = -732;
    static constexpr float EXIT_TO_X = 1868;
    static constexpr float MOVE_TIME = 1.0f;
    static constexpr float FAST_TIME = 0.3f;
    static constexpr double DEFAULT_LIFE_TIME = 15;

    void initUi(const eng::Value& info) override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;
    void setNotificationCallbacks(std::function<void()> click, std::function<void()> death,
                                  std::function<void()> cover) override;

    void registerTouch();
    void aniNotificationEnter();
    void aniNotificationWait();
    void aniNotificationExit();
    void aniNotificationExitFast();
    void aniBack();
    void _death();

    bool isTouchEnable = false;
    eng::Vec2 beganPos;
    eng::Vec2 touchPos;
    float notificationPosY = 0;

private:
    void onBgTouch(int type);
    void stopContent();

    struct {
        eng::Node* node_content = nullptr;
        eng::Widget* img_bg = nullptr;
        eng::Text* txt_title = nullptr;
        eng::Text* txt_text = nullptr;
        eng::Widget* img_touch = nullptr;
    } _n;
    double _lifeTime = DEFAULT_LIFE_TIME;
    std::function<void()> _clickCallback, _deathCallback, _coverCallback;
    bool _gone = false;
};

/*
 * Maps a touch's x along the bar to a percent between 0 and _max, and draws bar, progress and ball
 * from that one value. Press and move both go through percentFromTouch, while release and cancel
 * only report the end of the gesture.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

namespace eng {

Slider::Slider() { setTouchEnabled(true); }

std::shared_ptr<Slider> Slider::create() { return std::make_shared<Slider>(); }

void Slider::loadBarTexture(const ImageRef& image) {
    if (_bar.load(image) && getContentSize().width <= 0) setContentSize(_bar.naturalSize());
}

void Slider::loadSlidBallTextures(const ImageRef& normal, const ImageRef& pressed, const ImageRef& disabled) {
    _ball.load(normal);
    if (!pressed.empty()) _ballPressed.load(pressed);
    if (!disabled.empty()) _ballDisabled.load(disabled);
}

void Slider::setPercent(float percent) { setDrawn(_percent, std::clamp(percent, 0.0f, _max)); }

// On a 200 wide bar with _max 100, local x 50 gives 25, and x past either end sticks at 0 or _max.
// A bar without width is left alone, since the division needs one. An unchanged percent sends no
// event.
void Slider::percentFromTouch(Vec2 world) {
    float w = getContentSize().width;
    if (w <= 0) return;
    float p = std::clamp(convertToNodeSpace(world).x / w, 0.0f, 1.0f) * _max;
    if (!setDrawn(_percent, p)) return;
    dispatchWidgetEvent(static_cast<int>(EventType::ON_PERCENTAGE_CHANGED));
}

void Slider::pushDownEvent() {
    Widget::pushDownEvent();
    dispatchWidgetEvent(static_cast<int>(EventType::ON_SLIDEBALL_DOWN));
    percentFromTouch(getTouchBeganPosition());
}

void Slider::moveEvent() {
    Widget::moveEvent();
    percentFromTouch(getTouchMovePosition());
}

void Slider::releaseUpEvent() {
    Widget::releaseUpEvent();
    dispatchWidgetEvent(static_cast<int>(EventType::ON_SLIDEBALL_UP));
}

void Slider::cancelUpEvent() {
    Widget::cancelUpEvent();
    // Released off the bar: the drag still counts, the gesture ends as an up.
    dispatchWidgetEvent(static_cast<int>(EventType::ON_SLIDEBALL_UP));
}

void Slider::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t) {
    Size s = getContentSize();
    Color4B c = displayedColor4();
    _bar.draw(renderer, t, s, c);
    _progress.draw(renderer, t, s, c, false, {}, _percent / _max);
    // Disabled wins over pressed, and a state with no picture of its own falls back to the normal
    // ball.
    const WidgetImage* ball = &_ball;
    if (!isEnabled() && !_ballDisabled.empty()) ball = &_ballDisabled;
    else if (isHighlighted() && !_ballPressed.empty()) ball = &_ballPressed;
    Size bs = ball->naturalSize();
    // Centres the ball on the percent point: width 200, percent 25 of 100 and a 20 wide ball give
    // x 40. At both ends half the ball hangs over the bar.
    AffineTransform at{1, 0, 0, 1, s.width * _percent / _max - bs.width / 2, s.height / 2 - bs.height / 2};
    ball->draw(renderer, t * at, bs, c);
}

}  // namespace eng

/*
 * Moves an inner container behind a clipped view, by finger or by timed scroll. Touches arrive
 * through the onTouch methods or, when a child widget took them, through interceptTouchEvent; both
 * feed the gesture methods, which share _gesture, _dragging and the last touch point. A release
 * calls onDragReleased, which may start an auto scroll that update steps on a timer running
 * between onEnter and onExit. Drags, auto scrolls and direct positioning meet in moveInnerTo,
 * which sends the events, while resizing sets the position without any.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

bool vertical(ScrollView::Direction d) {
    return d == ScrollView::Direction::VERTICAL || d == ScrollView::Direction::BOTH;
}
bool horizontal(ScrollView::Direction d) {
    return d == ScrollView::Direction::HORIZONTAL || d == ScrollView::Direction::BOTH;
}

constexpr float kBounceBackTime = 0.3f;

}  // namespace

ScrollView::ScrollView() : _inner(Layout::create()) {
    setClippingEnabled(true);
    setTouchEnabled(true);
    // Node::addChild is named because ScrollView's own addChild would put the container into
    // itself.
    Node::addChild(_inner, 1);
}

std::shared_ptr<ScrollView> ScrollView::create() { return std::make_shared<ScrollView>(); }

void ScrollView::setContentSize(Size size) {
    Layout::setContentSize(size);
    // Passing the current size back in grows the container where the view has become larger and
    // clamps its position to the new limits.
    setInnerContainerSize(_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = getContentSize();
    Size old = _inner->getContentSize();
    size.width = std::max(size.width, view.width);
    size.height = std::max(size.height, view.height);
    // Keep what is shown at the top where it was: the top edge stays put.
    Vec2 p = _inner->getPosition();
    // A view of 100 over a 200 high container at y = -100 shows the top; growing the container to
    // 300 moves it to -200, which still shows the top.
    p.y += old.height - size.height;
    // A container that had no height yet starts with its top shown.
    if (old.height <= 0) p.y = view.height - size.height;
    _inner->setContentSize(size);
    // The new size must be set first, since the clamp reads it. The position is set directly, so
    // neither onInnerMoved nor a scroll event follows.
    _inner->setPosition(clampPosition(p));
}

Vec2 ScrollView::minPosition() const {
    Size view = getContentSize();
    Size in = _inner->getContentSize();
    // A 100 high view over a 300 high container gives -200. The result is never above 0, which
    // keeps the lower bound of the clamp valid when the content fits.
    return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

Vec2 ScrollView::clampPosition(Vec2 p) const {
    Vec2 lo = minPosition();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

// Does not clamp, and does not stop a running auto scroll, which would move the container again on
// the next update.
void ScrollView::setInnerContainerPosition(Vec2 position) { moveInnerTo(position); }

void ScrollView::addScrollEventListener(ScrollCallback cb) {
    if (!cb) {
        // An empty callback must not be wrapped: the lambda would count as a listener and then
        // call nothing.
        addEventListener(nullptr);
        return;
    }
    addEventListener(
        [cb = std::move(cb)](Widget* w, int e) { cb(static_cast<ScrollView*>(w), static_cast<EventType>(e)); });
}

void ScrollView::fireScrollEvent(EventType type) { dispatchWidgetEvent(static_cast<int>(type)); }

// Positions past the ends are accepted, as bouncing needs them; callers clamp where they must. An
// axis outside the scroll direction keeps its old value, and a move that changes nothing sends no
// events.
void ScrollView::moveInnerTo(Vec2 p) {
    Vec2 old = _inner->getPosition();
    if (!horizontal(_direction)) p.x = old.x;
    if (!vertical(_direction)) p.y = old.y;
    if (p == old) return;
    _inner->setPosition(p);
    // Runs before the events, so listeners find subclasses already laid out for the new position.
    onInnerMoved();
    fireScrollEvent(EventType::CONTAINER_MOVED);
    fireScrollEvent(EventType::SCROLLING);
    Vec2 lo = minPosition();
    if (vertical(_direction)) {
        // End events fire on arrival, not while staying there: with the top at -200, going from
        // -190 to -205 fires, going on to -210 does not.
        if (p.y <= lo.y && old.y > lo.y) fireScrollEvent(EventType::SCROLL_TO_TOP);
        if (p.y >= 0 && old.y < 0) fireScrollEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (horizontal(_direction)) {
        if (p.x >= 0 && old.x < 0) fireScrollEvent(EventType::SCROLL_TO_LEFT);
        if (p.x <= lo.x && old.x > lo.x) fireScrollEvent(EventType::SCROLL_TO_RIGHT);
    }
}

void ScrollView::startAutoScroll(Vec2 target, float time, bool attenuated) {
    target = clampPosition(target);
    // A jump finishes before the call returns, and AUTOSCROLL_ENDED is sent even if the container
    // was already there.
    if (time <= 0) {
        stopAutoScroll();
        moveInnerTo(target);
        fireScrollEvent(EventType::AUTOSCROLL_ENDED);
        return;
    }
    // Replaces a running scroll and starts from where the container is now; the replaced one sends
    // no AUTOSCROLL_ENDED. The time is above 0 here, so update can divide by it.
    _auto = {true, _inner->getPosition(), target, time, 0, attenuated};
    markVisibleChange();  // the bar shows
}

void ScrollView::stopAutoScroll() {
    // The bar disappears with the scroll, so a redraw is needed only if one was running. No event
    // is sent from here.
    if (_auto.active) markVisibleChange();
    _auto.active = false;
}

void ScrollView::scrollToContainerPosition(Vec2 p, float time, bool att) { startAutoScroll(p, time, att); }
void ScrollView::scrollToTop(float time, bool att) {
    startAutoScroll({_inner->getPositionX(), minPosition().y}, time, att);
}
void ScrollView::scrollToBottom(float time, bool att) { startAutoScroll({_inner->getPositionX(), 0}, time, att); }
void ScrollView::scrollToLeft(float time, bool att) { startAutoScroll({0, _inner->getPositionY()}, time, att); }
void ScrollView::scrollToRight(float time, bool att) {
    startAutoScroll({minPosition().x, _inner->getPositionY()}, time, att);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool att) {
    float lo = minPosition().y;
    // With the top at lo = -200, 25 percent gives -200 + 50 = -150; 100 percent gives 0, the
    // bottom.
    startAutoScroll({_inner->getPositionX(), lo - lo * std::clamp(percent, 0.0f, 100.0f) / 100}, time, att);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool att) {
    float lo = minPosition().x;
    // Runs the other way from the vertical case, as the left end is at 0: with lo = -200, 25
    // percent gives -50.
    startAutoScroll({lo * std::clamp(percent, 0.0f, 100.0f) / 100, _inner->getPositionY()}, time, att);
}

void ScrollView::scrollToPercentBothDirection(Vec2 percent, float time, bool att) {
    Vec2 lo = minPosition();
    startAutoScroll(
        {lo.x * std::clamp(percent.x, 0.0f, 100.0f) / 100, lo.y - lo.y * std::clamp(percent.y, 0.0f, 100.0f) / 100},
        time, att);
}

// The jumps are scrolls with no time, so their events have been sent when they return.
void ScrollView::jumpToTop() { scrollToTop(0, false); }
void ScrollView::jumpToBottom() { scrollToBottom(0, false); }
void ScrollView::jumpToLeft() { scrollToLeft(0, false); }
void ScrollView::jumpToRight() { scrollToRight(0, false); }
void ScrollView::jumpToPercentVertical(float p) { scrollToPercentVertical(p, 0, false); }
void ScrollView::jumpToPercentHorizontal(float p) { scrollToPercentHorizontal(p, 0, false); }
void ScrollView::jumpToPercentBothDirection(Vec2 p) { scrollToPercentBothDirection(p, 0, false); }

float ScrollView::getScrolledPercentVertical() const {
    float lo = minPosition().y;
    // Inverse of scrollToPercentVertical: -150 with lo = -200 gives 25. Content that fits returns
    // 0 and avoids a division by zero. While dragged past an end the result leaves 0..100, for
    // example -10 at -220.
    return lo >= 0 ? 0 : (1 - _inner->getPositionY() / lo) * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float lo = minPosition().x;
    return lo >= 0 ? 0 : _inner->getPositionX() / lo * 100;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // A handle of 0 means no timer, which keeps a repeated enter from scheduling a second one.
    if (!_timer) _timer = schedule([this](float dt) { update(dt); }, 0);
}

void ScrollView::onExit() {
    if (_timer) {
        unschedule(_timer);
        _timer = 0;
    }
    // A drag cut off by leaving is dropped without a release. An auto scroll is kept and goes on
    // when onEnter starts the timer again.
    _gesture = _dragging = false;
    Layout::onExit();
}

void ScrollView::update(float dt) {
    if (!_auto.active) return;
    _auto.elapsed += dt;
    float t = std::min(1.0f, _auto.elapsed / _auto.time);
    // The attenuated curve covers most of the way early: at half the time it is at 1 - 0.5 cubed =
    // 0.875 of the distance.
    float k = _auto.attenuated ? 1 - std::pow(1 - t, 3.0f) : t;
    moveInnerTo(_auto.from + (_auto.to - _auto.from) * k);
    if (t >= 1) {
        // Stopped before the event, so a listener sees the scroll as over and can start a new one.
        stopAutoScroll();
        fireScrollEvent(EventType::AUTOSCROLL_ENDED);
    }
}

void ScrollView::gestureBegan(Vec2 world) {
    _gesture = true;
    if (_dragging) markVisibleChange();
    _dragging = false;
    _touchStart = _touchLast = world;
    _velocity = {};
    _lastMoveTime = Director::instance().now();
    // Touching a gliding view catches it where it is, even if no drag follows.
    stopAutoScroll();
}

void ScrollView::gestureMoved(Vec2 world) {
    if (!_gesture) return;
    Vec2 total = world - _touchStart;
    if (!_dragging) {
        float along = horizontal(_direction) && vertical(_direction) ? total.length()
                      : vertical(_direction)                         ? std::fabs(total.y)
                                                                     : std::fabs(total.x);
        // Measured from the start of the touch, so small moves add up: 6 and then 12 along the
        // direction begins the drag at 12. _touchLast stays at the start until then, so the first
        // step covers the whole distance and the content catches up with the finger.
        if (along <= kClaimDistance || _direction == Direction::NONE) return;
        _dragging = true;
        markVisibleChange();  // the bar shows
        fireScrollEvent(EventType::SCROLLING_BEGAN);
    }
    // The finger moves in world space; the container in ours.
    Vec2 d = convertToNodeSpace(world) - convertToNodeSpace(_touchLast);
    _touchLast = world;
    double now = Director::instance().now();
    // At least a millisecond, so two moves at the same time do not divide by zero. The speed comes
    // from the latest step alone, in units per second.
    float span = static_cast<float>(std::max(1e-3, now - _lastMoveTime));
    _velocity = d * (1.0f / span);
    _lastMoveTime = now;
    Vec2 p = _inner->getPosition();
    Vec2 lo = minPosition();
    // Past the ends: with bounce it resists, without it stops.
    Vec2 next = p + d;
    if (_bounce) {
        // Past an end only half of the step counts: from -4 a step of 10 would reach 6, so the
        // container goes to 1 instead.
        if (next.y > 0 || next.y < lo.y) next.y = p.y + d.y / 2;
        if (next.x > 0 || next.x < lo.x) next.x = p.x + d.x / 2;
    } else {
        next = clampPosition(next);
    }
    moveInnerTo(next);
}

void ScrollView::gestureEnded(Vec2 world, bool cancelled) {
    if (!_gesture) return;
    _gesture = false;
    if (!_dragging) {
        // A touch that never became a drag is a tap, unless it was cancelled.
        if (!cancelled) onTapped(world);
        return;
    }
    _dragging = false;
    markVisibleChange();
    // A pause before letting go leaves no speed.
    if (Director::instance().now() - _lastMoveTime > 0.1) _velocity = {};
    // _dragging is already cleared here, and any bounce or glide has been started by the time
    // SCROLLING_ENDED is sent.
    onDragReleased(_velocity);
    fireScrollEvent(EventType::SCROLLING_ENDED);
}

void ScrollView::onDragReleased(Vec2 velocity) {
    Vec2 p = _inner->getPosition();
    Vec2 inside = clampPosition(p);
    if (!(inside == p)) {
        // The clamped position tells which end was passed: -230 with a limit of -200 comes back up
        // to -200, which is the top.
        if (inside.y > p.y) fireScrollEvent(EventType::BOUNCE_TOP);
        if (inside.y < p.y) fireScrollEvent(EventType::BOUNCE_BOTTOM);
        if (inside.x > p.x) fireScrollEvent(EventType::BOUNCE_RIGHT);
        if (inside.x < p.x) fireScrollEvent(EventType::BOUNCE_LEFT);
        startAutoScroll(inside, kBounceBackTime, true);
        return;
    }
    if (_inertia && velocity.length() > 50) {
        // A speed of 400 glides 100 further; startAutoScroll clamps the target, so a glide ends at
        // the edge without a bounce.
        Vec2 glide = velocity * 0.25f;
        startAutoScroll(p + glide, 0.6f, true);
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // When the base refuses the touch no gesture starts, and gestureMoved and gestureEnded ignore
    // calls without one.
    if (!Layout::onTouchBegan(touch, event)) return false;
    gestureBegan(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    gestureMoved(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    gestureEnded(touch->getLocation(), false);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    gestureEnded(touch->getLocation(), true);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!isTouchEnabled() || !isEnabled()) return;
    Vec2 at = touch->getLocation();
    switch (type) {
        case TouchEventType::BEGAN: gestureBegan(at); break;
        case TouchEventType::MOVED: {
            bool was = _dragging;
            gestureMoved(at);
            // The child is cancelled only on the move that turns the touch into a drag, so it
            // hears of it once.
            if (!was && _dragging && sender) sender->cancelTouch();
            break;
        }
        case TouchEventType::ENDED:
            // The child took the tap itself when it was not taken over.
            if (!_dragging) {
                // Ends the gesture here because gestureEnded would also call onTapped.
                _gesture = false;
                break;
            }
            gestureEnded(at, false);
            break;
        case TouchEventType::CANCELED: gestureEnded(at, true); break;
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t flags) {
    Layout::visit(renderer, parentTransform, flags);
    // The bar is drawn after the base visit has removed its clip, over the children, and only
    // while a drag or auto scroll is running.
    if (!isVisible() || !_scrollBar || !(_dragging || _auto.active)) return;
    AffineTransform t = parentTransform * getNodeToParentTransform();
    Size view = getContentSize();
    Size in = _inner->getContentSize();
    Vec2 p = _inner->getPosition();
    const Color4B bar{0, 0, 0, 110};
    constexpr float kWidth = 4;
    if (vertical(_direction) && in.height > view.height) {
        // A view of 100 over 400 gives a bar 25 long, never under 20 so that it stays visible. At
        // y = -150 the share is 150 / 300 = 0.5, which puts the bar at 37.5.
        float len = std::max(20.0f, view.height * view.height / in.height);
        float share = -p.y / (in.height - view.height);  // 0 at the bottom end, 1 at the top
        float y = std::clamp(share, 0.0f, 1.0f) * (view.height - len);
        renderer.drawSolidRect({view.width - kWidth - 2, y, kWidth, len}, bar, t);
    }
    if (horizontal(_direction) && in.width > view.width) {
        float len = std::max(20.0f, view.width * view.width / in.width);
        float share = -p.x / (in.width - view.width);
        // Clamped so that the bar stays inside the view while the container is past an end.
        float x = std::clamp(share, 0.0f, 1.0f) * (view.width - len);
        renderer.drawSolidRect({x, 2, len, kWidth}, bar, t);
    }
}

}  // namespace eng

/*
 * Turns a touch into press looks and callbacks. onTouchBegan accepts it, sets _touching and
 * highlights the widget; moves update the highlight, and the release ends in releaseUpEvent or
 * cancelUpEvent. Widget ancestors are told of a stage before the widget's own callback, so a
 * container can call cancelTouch, which clears _touching and silences the rest. _forwarding
 * survives that, so the container goes on hearing the finger through this widget.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/core/VisibleChange.h"

namespace eng {

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget::~Widget() = default;  // Node's destructor drops the listener bound to this node

std::shared_ptr<Widget> Widget::create() { return std::make_shared<Widget>(); }

// Runs from both setTouchEnabled and onEnter, so touches may be enabled before or after the node
// starts running. The listener object is made once and reused; only its registration is repeated
// after a cleanup.
void Widget::registerListener() {
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        // The listener outlives no widget: the dispatcher drops it with the node.
        _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    _listener->setSwallowTouches(_swallowTouches);
    _listener->setEnabled(_touchEnabled);
    if (!_listener->isRegistered() && _touchEnabled && isRunning())
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(_listener, this);
}

void Widget::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    // Turning touches off in mid-gesture ends it with CANCELED, so the widget does not stay
    // highlighted.
    if (!enabled && _touching) cancelTouch();
    registerListener();
}

void Widget::setEnabled(bool enabled) {
    setDrawn(_enabled, enabled);
    // _enabled has already changed, so the look goes straight to disabled instead of passing
    // through normal when the highlight is dropped.
    if (!enabled && _touching) cancelTouch();
    updatePressState();
}

void Widget::setBright(bool bright) {
    setDrawn(_bright, bright);
    updatePressState();
}

void Widget::setHighlighted(bool highlighted) {
    if (!setDrawn(_highlighted, highlighted)) return;
    updatePressState();
}

void Widget::updatePressState() {
    // The disabled look wins over the pressed one, and a widget that is not bright shows it even
    // while enabled.
    if (!_bright || !_enabled) {
        onPressStateChangedToDisabled();
    } else if (_highlighted) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

void Widget::onEnter() {
    Node::onEnter();
    registerListener();
}

void Widget::cleanup() {
    _touching = false;
    _forwarding = false;
    _highlighted = false;
    Node::cleanup();  // drops the listener; the next onEnter registers it again
}

bool Widget::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    Size s = getContentSize();
    // All four edges count as inside: with a width of 100, both x = 0 and x = 100 hit.
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

bool Widget::isClippingParentContainsPoint(Vec2 world) const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        // Ancestors that are not widgets, or do not clip, are passed over and the walk goes on
        // above them.
        if (w && w->isClippingEnabled() && !w->hitTest(world)) return false;
    }
    return true;
}

bool Widget::isAncestorsEnabled() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

bool Widget::canTakeTouchAt(Vec2 world) const {
    return _touchEnabled && _enabled && isVisibleInTree() && isAncestorsEnabled() && hitTest(world) &&
           isClippingParentContainsPoint(world);
}

Widget* Widget::parentWidget() const {
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    return nullptr;
}

// Reaches only the nearest widget ancestor; going further up is left to that ancestor's
// interceptTouchEvent.
void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!_forwarding) return;
    if (Widget* parent = parentWidget()) parent->interceptTouchEvent(type, this, touch);
}

// The base merely relays, keeping the original sender, until a widget with propagation off or the
// topmost widget ends the chain. A container overrides this to act on the touch.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = parentWidget()) {
        if (_propagateTouchEvents) parent->interceptTouchEvent(type, sender, touch);
    }
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 at = touch->getLocation();
    if (!canTakeTouchAt(at)) return false;
    // Callbacks may release the last other reference, so the widget holds itself until the handler
    // returns. shared_from_this throws unless a shared_ptr owns the widget.
    auto keep = shared_from_this();
    _touching = true;
    // A widget that lets touches through is seen by the container directly.
    _forwarding = _propagateTouchEvents && _swallowTouches && parentWidget() != nullptr;
    _touchBeganPosition = _touchMovePosition = at;
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    // The container may have called cancelTouch while hearing BEGAN; the widget's own BEGAN is
    // then skipped, yet the touch is still claimed so that later moves can be forwarded.
    if (_touching) pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    auto keep = shared_from_this();
    if (!_touching) {
        // Taken over by the container: it still follows the finger through us.
        propagate(TouchEventType::MOVED, touch);
        return;
    }
    _touchMovePosition = touch->getLocation();
    // Sliding off the box drops the highlight and sliding back restores it, so leaving does not
    // end the gesture.
    setHighlighted(hitTest(_touchMovePosition));
    propagate(TouchEventType::MOVED, touch);
    if (_touching) moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    auto keep = shared_from_this();
    if (!_touching) {
        propagate(TouchEventType::ENDED, touch);
        _forwarding = false;
        return;
    }
    // Cleared before the container is told, so a cancelTouch from there does nothing and the
    // release reports either ENDED or CANCELED, not both.
    _touching = false;
    _touchEndPosition = touch->getLocation();
    propagate(TouchEventType::ENDED, touch);
    _forwarding = false;
    // Must be worked out before the highlight is cleared below, because a widget no longer
    // highlighted does not count as released inside.
    bool inside = _highlighted && hitTest(_touchEndPosition) && isClippingParentContainsPoint(_touchEndPosition);
    setHighlighted(false);
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    auto keep = shared_from_this();
    // Told before the _touching check, so a container that took the touch over also learns of its
    // end; _forwarding must still be set for this to get through.
    propagate(TouchEventType::CANCELED, touch);
    _forwarding = false;
    if (!_touching) return;
    _touching = false;
    _touchEndPosition = touch->getLocation();
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::cancelTouch() {
    if (!_touching) return;
    auto keep = weak_from_this().lock();
    // Cleared before any callback runs, so a nested cancelTouch returns at once and CANCELED is
    // sent a single time.
    _touching = false;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::pushDownEvent() {
    if (_touchCallback) {
        auto cb = _touchCallback;  // the callback may bind a new one
        cb(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    if (_touchCallback) {
        auto cb = _touchCallback;
        cb(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    if (_touchCallback) {
        auto cb = _touchCallback;
        cb(this, TouchEventType::ENDED);
    }
    // Read after the touch callback has run, so a click callback bound or removed during ENDED
    // already counts for this release.
    if (_clickCallback) {
        auto cb = _clickCallback;
        cb(this);
    }
}

void Widget::cancelUpEvent() {
    if (_touchCallback) {
        auto cb = _touchCallback;
        cb(this, TouchEventType::CANCELED);
    }
}

void Widget::dispatchWidgetEvent(int event) {
    if (_eventCallback) {
        // Unlike shared_from_this, lock() gives null instead of throwing when no shared_ptr owns
        // the widget.
        auto keep = weak_from_this().lock();
        auto cb = _eventCallback;
        cb(this, event);
    }
}

}  // namespace eng

#pragma once
// Base of every widget: a node that takes touches through one listener of its own.
//
// A widget holds one touch callback; binding again replaces it. It is told BEGAN when a
// touch starts on it, MOVED while the finger moves, ENDED when released inside, CANCELED
// when released outside or taken away (by a scroll container, or the node leaving).
// Hidden or disabled ancestors and clipping parents stop hits.
// A widget that swallows (the default) hides the touch from what lies beneath, but still
// reports it to the scroll container around it, which may take it over once it drags; one
// that lets touches through (setSwallowTouches(false)) leaves the container to see the
// touch itself and is never taken over: it decides on release, as a list row's button does.
#include <functional>
#include <memory>

#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

namespace eng {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;
    // Widget-specific events (check box selected, slider percent changed, page turned, ...),
    // as the subclass's own event enum cast to int.
    using EventCallback = std::function<void(Widget* sender, int event)>;

    Widget();
    ~Widget() override;
    static std::shared_ptr<Widget> create();

    void addTouchEventListener(TouchCallback cb) { _touchCallback = std::move(cb); }
    void addClickEventListener(ClickCallback cb) { _clickCallback = std::move(cb); }
    void addEventListener(EventCallback cb) { _eventCallback = std::move(cb); }
    bool hasTouchEventListener() const { return static_cast<bool>(_touchCallback); }

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // The point (world space) lies on this widget's content box.
    virtual bool hitTest(Vec2 world) const;
    // Every clipping ancestor contains the point.
    bool isClippingParentContainsPoint(Vec2 world) const;
    // Every widget ancestor is enabled.
    bool isAncestorsEnabled() const;
    // Whether a touch starting at this world point would be taken.
    bool canTakeTouchAt(Vec2 world) const;

    Vec2 getTouchBeganPosition() const { return _touchBeganPosition; }
    Vec2 getTouchMovePosition() const { return _touchMovePosition; }
    Vec2 getTouchEndPosition() const { return _touchEndPosition; }
    bool isTouching() const { return _touching; }
    // The scroll container around took the touch over: CANCELED now, nothing more.
    void cancelTouch();

    // Scroll containers hear their children's touches through this.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Clipping containers (panels with clipping, scroll views) cut hits and drawing.
    virtual bool isClippingEnabled() const { return false; }

    void onEnter() override;
    void cleanup() override;

    // Touch entry points (the listener calls them); subclasses extend them.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    // Look changes of subclasses.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void updatePressState();

    // What a finished gesture does; subclasses add their behaviour before or after the base.
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void dispatchWidgetEvent(int event);
    // Displayed colour and opacity, as pictures are tinted with them.
    Color4B displayedColor4() const {
        Color3B c = getDisplayedColor();
        return {c.r, c.g, c.b, getDisplayedOpacity()};
    }
    void propagate(TouchEventType type, Touch* touch);
    Widget* parentWidget() const;

private:
    void registerListener();

    std::shared_ptr<EventListenerTouchOneByOne> _listener;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    EventCallback _eventCallback;
    bool _touchEnabled = false;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _touching = false;
    bool _forwarding = false;  // a scroll container hears this touch through us
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
};

}  // namespace eng

#pragma once
// A clipped view over a larger inner container that the finger drags. Children added to
// the scroll view go into the container. Positions of the container follow the usual
// rule: (0, 0) shows its bottom-left corner; the top is at y = view height - inner height.
//
// A drag that starts on a child widget which swallows touches is taken over once the
// finger has moved more than kClaimDistance along the scroll direction: the child hears
// CANCELED and the view scrolls. Children that let touches through keep their touch.
#include "engine/core/VisibleChange.h"
#include "engine/ui/Layout.h"

namespace eng {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED
    };
    using ScrollCallback = std::function<void(ScrollView* sender, EventType type)>;
    static constexpr float kClaimDistance = 10;

    ScrollView();
    static std::shared_ptr<ScrollView> create();

    void setDirection(Direction d) { setDrawn(_direction, d); }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _inner.get(); }
    // At least the view's size.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return _inner->getContentSize(); }
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const { return _inner->getPosition(); }
    void setContentSize(Size size) override;

    void setBounceEnabled(bool on) { _bounce = on; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool on) { _inertia = on; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setScrollBarEnabled(bool on) { setDrawn(_scrollBar, on); }
    bool isScrollBarEnabled() const { return _scrollBar; }

    // Animated scrolls (time in seconds; attenuated slows down towards the end) and jumps.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    // 0 = top (left), 100 = bottom (right).
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(Vec2 percent, float time, bool attenuated);
    void scrollToContainerPosition(Vec2 position, float time, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(Vec2 percent);
    void stopAutoScroll();
    bool isAutoScrolling() const { return _auto.active; }
    bool isScrolling() const { return _dragging; }
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    // Typed form of addEventListener; binding again replaces it.
    void addScrollEventListener(ScrollCallback cb);

    // Children go into the inner container.
    void addChild(const std::shared_ptr<Node>& child) { _inner->addChild(child); }
    void addChild(const std::shared_ptr<Node>& child, int z) { _inner->addChild(child, z); }
    void addChild(const std::shared_ptr<Node>& child, int z, int tag) { _inner->addChild(child, z, tag); }
    void addChild(const std::shared_ptr<Node>& child, int z, const std::string& name) {
        _inner->addChild(child, z, name);
    }
    void removeChild(Node* child, bool cleanup = true) { _inner->removeChild(child, cleanup); }
    void removeAllChildren() { _inner->removeAllChildren(); }
    void removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }
    void removeChildByTag(int tag, bool cleanup = true) { _inner->removeChildByTag(tag, cleanup); }
    void removeChildByName(std::string_view name, bool cleanup = true) { _inner->removeChildByName(name, cleanup); }
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return _inner->getChildren(); }
    std::size_t getChildrenCount() const { return _inner->getChildrenCount(); }
    Node* getChildByName(std::string_view name) const { return _inner->getChildByName(name); }
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(_inner->getChildByName(name));
    }
    Node* getChildByTag(int tag) const { return _inner->getChildByTag(tag); }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    // The bar shows while the view scrolls, over the children.
    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t flags) override;

protected:
    Vec2 minPosition() const;  // the most negative container position (bottom / right end shown)
    Vec2 clampPosition(Vec2 p) const;
    // Moves the container, telling listeners; the base of every scroll.
    void moveInnerTo(Vec2 p);
    void startAutoScroll(Vec2 target, float time, bool attenuated);
    // Per frame, while on screen.
    virtual void update(float dt);
    // The finger let go after dragging; the base bounces back or glides on.
    virtual void onDragReleased(Vec2 velocity);
    // Position changed (by drag, glide or code): subclasses lay out what is shown.
    virtual void onInnerMoved() {}
    // A tap (touch ended without a drag) at a world point.
    virtual void onTapped(Vec2 /*world*/) {}
    void fireScrollEvent(EventType type);
    bool dragged() const { return _dragging; }

    std::shared_ptr<Layout> _inner;

private:
    void gestureBegan(Vec2 world);
    void gestureMoved(Vec2 world);
    void gestureEnded(Vec2 world, bool cancelled);

    Direction _direction = Direction::VERTICAL;
    bool _bounce = false;
    bool _inertia = true;
    bool _scrollBar = true;
    TimerHandle _timer = 0;

    bool _gesture = false;
    bool _dragging = false;
    Vec2 _touchStart, _touchLast;
    double _lastMoveTime = 0;
    Vec2 _velocity;

    struct AutoScroll {
        bool active = false;
        Vec2 from, to;
        float time = 0, elapsed = 0;
        bool attenuated = false;
    } _auto;
};

}  // namespace eng

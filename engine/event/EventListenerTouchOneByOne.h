#pragma once
// Single-touch listener. The touch is offered on began; returning true claims it, and the
// claimer then gets moved, ended and cancelled. A claiming listener swallows the touch
// (no lower listener sees it) unless swallowing is turned off.
#include "engine/event/EventListener.h"
#include "engine/event/EventTouch.h"

#include <functional>
#include <memory>

namespace eng {

class EventListenerTouchOneByOne : public EventListener {
public:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    static std::shared_ptr<EventListenerTouchOneByOne> create() {
        return std::make_shared<EventListenerTouchOneByOne>();
    }

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool _swallow = true;
};

}  // namespace eng

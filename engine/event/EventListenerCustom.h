/*
 * Pairs an event name with the callback that handles it. Both are moved in at construction and
 * have no setter, so listening for another name takes a new listener; the getters return
 * references that live only as long as this listener.
 */
#pragma once
#include "engine/event/EventCustom.h"
#include "engine/event/EventListener.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    EventListenerCustom(std::string eventName, Callback cb)
        : EventListener(Type::Custom), _eventName(std::move(eventName)), _callback(std::move(cb)) {}
    static std::shared_ptr<EventListenerCustom> create(std::string eventName, Callback cb) {
        return std::make_shared<EventListenerCustom>(std::move(eventName), std::move(cb));
    }

    const std::string& getEventName() const { return _eventName; }
    const Callback& getCallback() const { return _callback; }

private:
    std::string _eventName;
    Callback _callback;
};

}  // namespace eng

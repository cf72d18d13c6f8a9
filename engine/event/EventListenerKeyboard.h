#pragma once
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListener.h"

#include <functional>
#include <memory>

namespace eng {

class EventListenerKeyboard : public EventListener {
public:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    static std::shared_ptr<EventListenerKeyboard> create() { return std::make_shared<EventListenerKeyboard>(); }

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    // The Back key acts on release, as phones report it.
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;
};

}  // namespace eng

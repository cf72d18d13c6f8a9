/*
 * Carries one key and whether it went down or up, both fixed at construction and read through
 * getters.
 */
#pragma once
#include "engine/event/Event.h"

namespace eng {

class EventKeyboard : public Event {
public:
    enum class KeyCode { Back, Menu, Enter, Other };

    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

}  // namespace eng

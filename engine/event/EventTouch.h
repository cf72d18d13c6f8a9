/*
 * Couples one phase with the touch it concerns. The Touch pointer is not owned, so the Touch must
 * outlive the event.
 */
#pragma once
#include "engine/event/Event.h"
#include "engine/event/Touch.h"

namespace eng {

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    EventTouch(Phase phase, Touch* touch) : Event(Type::Touch), _phase(phase), _touch(touch) {}
    Phase getPhase() const { return _phase; }
    Touch* getTouch() const { return _touch; }

private:
    Phase _phase;
    Touch* _touch;
};

}  // namespace eng

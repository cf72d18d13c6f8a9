#pragma once
#include "engine/core/Clock.h"

namespace eng {

// Time that moves only when told to: tests and the scripted driver step it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : _now(start) {}
    double now() const override { return _now; }
    // Negative steps are ignored: the clock never goes backwards.
    void advance(double dt) {
        if (dt > 0) _now += dt;
    }

private:
    double _now;
};

}  // namespace eng

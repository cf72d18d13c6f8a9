#pragma once
// Where the engine reads time. Everything that waits goes through the director's clock,
// so tests can swap in a ManualClock and step frames without sleeping.

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin; never goes backwards.
    virtual double now() const = 0;
};

}  // namespace eng

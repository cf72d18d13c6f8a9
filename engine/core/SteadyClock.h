#pragma once
#include "engine/core/Clock.h"

#include <chrono>

namespace eng {

// Monotonic wall time for the real program.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    double now() const override;

private:
    std::chrono::steady_clock::time_point _origin;
};

}  // namespace eng

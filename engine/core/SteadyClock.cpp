/*
 * Measures seconds since its own construction on the monotonic clock, unaffected by system time
 * changes.
 */
#include "engine/core/SteadyClock.h"

namespace eng {

SteadyClock::SteadyClock() : _origin(std::chrono::steady_clock::now()) {}

double SteadyClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _origin).count();
}

}  // namespace eng

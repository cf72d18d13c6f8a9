/*
 * Two power curves meeting at 0.5; with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
 */
#include "engine/action/EaseInOut.h"

#include <cmath>

namespace eng {

float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, _rate);
    return 1.0f - 0.5f * std::pow(2 - t, _rate);
}

}  // namespace eng

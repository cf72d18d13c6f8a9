/*
 * Cubic that dips below zero first: t = 0.5 gives about -0.088, t = 1 gives 1.
 */
#include "engine/action/EaseBackIn.h"

namespace eng {

float EaseBackIn::ease(float t) const {
    constexpr float s = 1.70158f;
    return t * t * ((s + 1) * t - s);
}

}  // namespace eng

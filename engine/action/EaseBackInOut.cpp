/*
 * Joins two mirrored cubics at t = 0.5, where both give 0.5; results run below 0 and above 1.
 */
#include "engine/action/EaseBackInOut.h"

namespace eng {

float EaseBackInOut::ease(float t) const {
    constexpr float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

}  // namespace eng

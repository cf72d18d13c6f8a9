/*
 * Cubic that passes its end early: t = 0.5 already gives about 1.088, t = 1 gives 1.
 */
#include "engine/action/EaseBackOut.h"

namespace eng {

float EaseBackOut::ease(float t) const {
    constexpr float s = 1.70158f;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

}  // namespace eng

/*
 * Interpolates linearly between the opacity read at start and the final one.
 */
#include "engine/action/FadeTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    float v = _from + (static_cast<float>(_to) - _from) * t;
    // Rounded, not truncated: from 0 to 255, t = 0.5 gives 127.5 and sets 128.
    _target->setOpacity(static_cast<std::uint8_t>(std::lround(v)));
}

}  // namespace eng

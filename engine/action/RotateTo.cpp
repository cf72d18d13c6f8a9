/*
 * Turns an end angle into the start and delta that RotateBy::update() blends.
 */
#include "engine/action/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    _start = std::fmod(_start, 360.0f);
    float diff = std::fmod(_end - _start, 360.0f);
    // From 350 to 10, -340 becomes 20.
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    _delta = diff;
}

}  // namespace eng

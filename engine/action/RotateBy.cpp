/*
 * Sets the rotation from the start angle at each update, so rounding errors do not add up.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

namespace eng {

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

}  // namespace eng

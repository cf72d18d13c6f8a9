/*
 * Blends both axes linearly from the scale read at start: from 1 to 3, t = 0.25 gives 1.5.
 */
#include "engine/action/ScaleTo.h"

#include "engine/scene/Node.h"

namespace eng {

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startX + (_endX - _startX) * t);
    _target->setScaleY(_startY + (_endY - _startY) * t);
}

}  // namespace eng

/*
 * Places the node along a line whose start shifts with outside movement.
 */
#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace eng {

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    Vec2 now = _target->getPosition();
    // If another move shifted the node by 5 since the last update, the start shifts by 5 too and
    // both offsets add up.
    _start = _start + (now - _previous);  // someone else moved it meanwhile
    Vec2 next = _start + _delta * t;
    _target->setPosition(next);
    _previous = next;
}

}  // namespace eng

/*
 * Turns the end point into an offset at start, then leaves the motion to MoveBy.
 */
#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

namespace eng {

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _end - target->getPosition();
}

}  // namespace eng

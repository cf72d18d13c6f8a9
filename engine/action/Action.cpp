/*
 * Starting sets both target pointers and stopping clears only the current one, so
 * getOriginalTarget() keeps its value afterwards.
 */
#include "engine/action/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() { _target = nullptr; }

void Action::update(float) {}

bool Action::isDone() const { return true; }

}  // namespace eng

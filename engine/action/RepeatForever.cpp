/*
 * Loops the inner action by restarting it within the step in which it finishes, until stop() is
 * called.
 */
#include "engine/action/RepeatForever.h"

namespace eng {

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!_inner || !_target) return;
    _inner->step(dt);
    // The inner step may have ended this action and cleared _target, so it is tested again.
    if (!_target || !_inner->isDone()) return;
    // Start the next round with the time the last one overran.
    float over = _inner->getElapsed() - _inner->getDuration();
    _inner->stop();
    _inner->startWithTarget(_target);
    // An inner action of 1 second that reached 1.25 starts its new round 0.25 in.
    if (over > 0 && _inner->getDuration() > 0) _inner->step(over);
}

void RepeatForever::stop() {
    if (_inner && _target) _inner->stop();
    Action::stop();
}

std::shared_ptr<Action> RepeatForever::clone() const {
    auto r = create(_inner ? std::static_pointer_cast<ActionInterval>(_inner->clone()) : nullptr);
    r->setTag(_tag);
    return r;
}

}  // namespace eng

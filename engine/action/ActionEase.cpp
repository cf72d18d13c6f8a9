/*
 * Drives an inner timed action through update() alone, so the wrapper's own clock decides progress
 * and the inner elapsed time stays at zero.
 */
#include "engine/action/ActionEase.h"

namespace eng {

ActionEase::ActionEase(std::shared_ptr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0), _inner(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    // The end passes exactly 1, so rounding in a curve cannot leave the inner action short of its
    // final value.
    if (_inner && _target) _inner->update(t >= 1 ? 1.0f : ease(t));
}

void ActionEase::stop() {
    if (_inner && _target) _inner->stop();
    ActionInterval::stop();
}

std::shared_ptr<ActionInterval> ActionEase::cloneInner() const {
    return _inner ? std::static_pointer_cast<ActionInterval>(_inner->clone()) : nullptr;
}

}  // namespace eng

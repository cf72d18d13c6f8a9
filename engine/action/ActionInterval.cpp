#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace eng {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _started = true;
}

void ActionInterval::step(float dt) {
    _elapsed += std::max(0.0f, dt);
    float t = _duration > 0 ? std::min(1.0f, _elapsed / _duration) : 1.0f;
    update(t);
}

bool ActionInterval::isDone() const { return _started && _elapsed >= _duration; }

}  // namespace eng

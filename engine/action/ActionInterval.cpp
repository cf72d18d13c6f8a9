#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace eng {

namespace {
// Frame steps are floats: sixty steps of 1/60 may fall short of 1 by a rounding error.
constexpr float kEpsilon = 1e-5f;
}  // namespace

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _started = true;
}

void ActionInterval::step(float dt) {
    _elapsed += std::max(0.0f, dt);
    float t = _elapsed + kEpsilon >= _duration ? 1.0f : _elapsed / _duration;
    update(t);
}

bool ActionInterval::isDone() const { return _started && _elapsed + kEpsilon >= _duration; }

}  // namespace eng

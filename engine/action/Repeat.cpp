/*
 * Turns overall progress into finished cycles plus a fraction, and drives the inner action by
 * start, update and stop, not by step().
 */
#include "engine/action/Repeat.h"

#include <algorithm>
#include <cmath>

namespace eng {

Repeat::Repeat(std::shared_ptr<FiniteTimeAction> action, unsigned times) : _inner(std::move(action)), _times(times) {
    setDuration(_inner ? _inner->getDuration() * static_cast<float>(times) : 0);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done = 0;
    _innerRunning = false;
}

void Repeat::update(float t) {
    if (!_inner || _times == 0) return;
    float total = t >= 1 ? static_cast<float>(_times) : t * static_cast<float>(_times);
    // The small addition counts a boundary that rounding left just short as reached.
    auto cycles = std::min<unsigned>(_times, static_cast<unsigned>(std::floor(total + 1e-6f)));
    // A long frame may cross several cycles; each is still run to its end, so no inner effect is
    // lost.
    while (_done < cycles && _target) {
        if (!_innerRunning) {
            _inner->startWithTarget(_target);
            _innerRunning = true;
        }
        _inner->update(1);
        // The inner update may have stopped this action, which clears _target.
        if (!_target) return;
        _inner->stop();
        _innerRunning = false;
        ++_done;
    }
    if (_done >= _times || !_target) return;
    if (!_innerRunning) {
        _inner->startWithTarget(_target);
        _innerRunning = true;
    }
    // With 3 times and t = 0.5, total is 1.5: one cycle is done and the second stands at 0.5.
    _inner->update(std::clamp(total - static_cast<float>(_done), 0.0f, 1.0f));
}

void Repeat::stop() {
    if (_innerRunning && _inner) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

std::shared_ptr<Action> Repeat::clone() const {
    auto r = create(_inner ? _inner->cloneFinite() : nullptr, _times);
    r->setTag(_tag);
    return r;
}

}  // namespace eng

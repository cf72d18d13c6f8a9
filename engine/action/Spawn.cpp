/*
 * Steps its actions side by side and stops the shorter ones as they finish.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

namespace eng {

Spawn::Spawn(Actions actions) : ActionGroupOf(std::move(actions)) {
    float longest = 0;
    for (auto& a : _actions) longest = std::max(longest, a->getDuration());
    setDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), 0);
    for (auto& a : _actions) a->startWithTarget(target);
}

void Spawn::update(float t) {
    float now = t * _duration;
    for (std::size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        float d = _actions[i]->getDuration();
        // With durations 1 and 4, t = 0.5 gives now = 2: the first gets 1 and ends, the second
        // gets 0.5.
        float local = (t >= 1 || d <= 0) ? 1.0f : std::min(1.0f, now / d);
        auto a = _actions[i];
        a->update(local);
        // Our stop() has already stopped this action, so it must not be stopped again below.
        if (!_target) return;
        if (local >= 1) {
            a->stop();
            _finished[i] = 1;
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i)
        if (i < _finished.size() && !_finished[i]) _actions[i]->stop();
    // Marked as finished so that a second stop() does not reach them.
    _finished.assign(_actions.size(), 1);
    ActionInterval::stop();
}

}  // namespace eng

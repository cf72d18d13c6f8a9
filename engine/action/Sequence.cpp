/*
 * Plays its actions in order by turning the group's progress into local progress for the current
 * one.
 */
#include "engine/action/Sequence.h"

namespace eng {

Sequence::Sequence(Actions actions) : ActionGroupOf(std::move(actions)) {
    float total = 0;
    for (auto& a : _actions) total += a->getDuration();
    setDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::update(float t) {
    float now = t * _duration;
    float begin = 0;
    // The current action begins where the durations of the finished ones end.
    for (std::size_t i = 0; i < _current; ++i) begin += _actions[i]->getDuration();
    while (_current < _actions.size() && _target) {
        auto a = _actions[_current];
        float d = a->getDuration();
        // At t >= 1 the remaining actions finish too, even if rounding leaves now short of their
        // end.
        bool finishes = t >= 1 || now >= begin + d;
        if (!finishes && now < begin) return;
        Node* target = _target;
        if (!_currentStarted) {
            a->startWithTarget(target);
            _currentStarted = true;
        }
        if (finishes) {
            a->update(1);
            if (!_target) return;  // the action removed its own node: we were stopped
            a->stop();
            ++_current;
            _currentStarted = false;
            begin += d;
        } else {
            // With durations 1 and 3, t = 0.5 gives now = 2: the second action gets (2 - 1) / 3.
            a->update(d > 0 ? (now - begin) / d : 1);
            return;
        }
    }
}

void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) {
        _actions[_current]->stop();
        _currentStarted = false;
    }
    ActionInterval::stop();
}

}  // namespace eng

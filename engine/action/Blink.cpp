/*
 * Splits the run into equal slices, each hidden for its first half and visible for the rest.
 */
#include "engine/action/Blink.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setVisible(_originalVisible);
        return;
    }
    float slice = 1.0f / static_cast<float>(_times);
    // With 2 blinks a slice is 0.5: t = 0.6 leaves 0.1, hidden; t = 0.9 leaves 0.4, visible.
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

}  // namespace eng

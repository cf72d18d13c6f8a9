/*
 * Turns a node by a fixed amount, spread over the duration.
 */
#pragma once
#include "engine/action/ActionInterval.h"

namespace eng {

// Degrees, clockwise.
class RotateBy : public ActionInterval {
public:
    RotateBy(float duration, float degrees) : ActionInterval(duration), _delta(degrees) {}
    static std::shared_ptr<RotateBy> create(float duration, float degrees) {
        return std::make_shared<RotateBy>(duration, degrees);
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override { return create(_duration, _delta); }

protected:
    // Not fixed for subclasses: RotateTo writes it anew at each start, once the node's angle is
    // known.
    float _delta;
    float _start = 0;
};

}  // namespace eng

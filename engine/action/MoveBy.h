#pragma once
#include "engine/action/ActionInterval.h"
#include "engine/math/Geometry.h"

namespace eng {

// Moves by an offset. Moves running together add up: each frame applies only its own change.
class MoveBy : public ActionInterval {
public:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), _delta(delta) {}
    static std::shared_ptr<MoveBy> create(float duration, Vec2 delta) {
        return std::make_shared<MoveBy>(duration, delta);
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override { return create(_duration, _delta); }

protected:
    Vec2 _delta;
    Vec2 _start, _previous;
};

}  // namespace eng

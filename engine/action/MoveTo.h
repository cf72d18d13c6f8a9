/*
 * Moves to a fixed point by working out the offset when it starts. MoveBy then applies it, so
 * movement from elsewhere during the run shifts the final position too.
 */
#pragma once
#include "engine/action/MoveBy.h"

namespace eng {

class MoveTo : public MoveBy {
public:
    MoveTo(float duration, Vec2 position) : MoveBy(duration, {}), _end(position) {}
    static std::shared_ptr<MoveTo> create(float duration, Vec2 position) {
        return std::make_shared<MoveTo>(duration, position);
    }

    void startWithTarget(Node* target) override;
    std::shared_ptr<Action> clone() const override { return create(_duration, _end); }

private:
    Vec2 _end;
};

}  // namespace eng

#pragma once
#include "engine/action/RotateBy.h"

namespace eng {

// Turns to an angle the short way round (at most 180 degrees).
class RotateTo : public RotateBy {
public:
    RotateTo(float duration, float degrees) : RotateBy(duration, 0), _end(degrees) {}
    static std::shared_ptr<RotateTo> create(float duration, float degrees) {
        return std::make_shared<RotateTo>(duration, degrees);
    }

    void startWithTarget(Node* target) override;
    std::shared_ptr<Action> clone() const override { return create(_duration, _end); }

private:
    float _end;
};

}  // namespace eng

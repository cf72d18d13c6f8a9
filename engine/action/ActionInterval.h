#pragma once
#include "engine/action/FiniteTimeAction.h"

namespace eng {

// A timed action: step() accumulates time and calls update(elapsed / duration).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return _elapsed; }

protected:
    explicit ActionInterval(float duration = 0) { setDuration(duration); }
    float _elapsed = 0;
    bool _started = false;
};

}  // namespace eng

#pragma once
#include "engine/action/FiniteTimeAction.h"

namespace eng {

// Done in one step: update(1) runs on the first frame.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    bool _done = false;
};

}  // namespace eng

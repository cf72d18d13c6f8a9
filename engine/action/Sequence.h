#pragma once
// Runs actions one after another; time left over by one carries into the next.
#include "engine/action/ActionGroup.h"

namespace eng {

class Sequence : public ActionGroupOf<Sequence> {
public:
    explicit Sequence(Actions actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::size_t _current = 0;  // first action not yet finished
    bool _currentStarted = false;
};

}  // namespace eng

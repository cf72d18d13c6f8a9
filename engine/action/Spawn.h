#pragma once
// Runs actions together; lasts as long as the longest.
#include "engine/action/ActionGroup.h"

namespace eng {

class Spawn : public ActionGroupOf<Spawn> {
public:
    explicit Spawn(Actions actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<char> _finished;
};

}  // namespace eng

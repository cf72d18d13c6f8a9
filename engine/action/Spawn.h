#pragma once
// Runs actions together; lasts as long as the longest.
#include "engine/action/ActionInterval.h"

#include <vector>

namespace eng {

class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<std::shared_ptr<FiniteTimeAction>> actions);
    static std::shared_ptr<Spawn> create(std::vector<std::shared_ptr<FiniteTimeAction>> actions) {
        return std::make_shared<Spawn>(std::move(actions));
    }
    template <class... A>
    static std::shared_ptr<Spawn> create(std::shared_ptr<A>... actions) {
        return create(std::vector<std::shared_ptr<FiniteTimeAction>>{std::move(actions)...});
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::shared_ptr<Action> clone() const override;

private:
    std::vector<std::shared_ptr<FiniteTimeAction>> _actions;
    std::vector<char> _finished;
};

}  // namespace eng

#pragma once
// Runs actions one after another; time left over by one carries into the next.
#include "engine/action/ActionInterval.h"

#include <initializer_list>
#include <vector>

namespace eng {

class Sequence : public ActionInterval {
public:
    explicit Sequence(std::vector<std::shared_ptr<FiniteTimeAction>> actions);
    static std::shared_ptr<Sequence> create(std::vector<std::shared_ptr<FiniteTimeAction>> actions) {
        return std::make_shared<Sequence>(std::move(actions));
    }
    template <class... A>
    static std::shared_ptr<Sequence> create(std::shared_ptr<A>... actions) {
        return create(std::vector<std::shared_ptr<FiniteTimeAction>>{std::move(actions)...});
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::shared_ptr<Action> clone() const override;

private:
    std::vector<std::shared_ptr<FiniteTimeAction>> _actions;
    std::size_t _current = 0;  // first action not yet finished
    bool _currentStarted = false;
};

}  // namespace eng

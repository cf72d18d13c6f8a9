#pragma once
// What Sequence and Spawn share: the actions they hold (empty entries dropped), their
// creation from a list or from arguments, and their copy.
#include "engine/action/ActionInterval.h"

#include <vector>

namespace eng {

class ActionGroup : public ActionInterval {
public:
    using Actions = std::vector<std::shared_ptr<FiniteTimeAction>>;

    const Actions& getActions() const { return _actions; }
    // A group of fresh copies of every held action, with the same tag.
    std::shared_ptr<Action> clone() const override;

protected:
    explicit ActionGroup(Actions actions);
    virtual std::shared_ptr<ActionGroup> makeGroup(Actions actions) const = 0;

    Actions _actions;
};

template <class Derived>
class ActionGroupOf : public ActionGroup {
public:
    static std::shared_ptr<Derived> create(Actions actions) { return std::make_shared<Derived>(std::move(actions)); }
    template <class... A>
    static std::shared_ptr<Derived> create(std::shared_ptr<A>... actions) {
        return create(Actions{std::move(actions)...});
    }

protected:
    using ActionGroup::ActionGroup;
    std::shared_ptr<ActionGroup> makeGroup(Actions actions) const override { return create(std::move(actions)); }
};

}  // namespace eng

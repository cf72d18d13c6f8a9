/*
 * Drops null entries once at construction, which lets clone() call each held action unchecked and
 * rebuild the concrete type through makeGroup().
 */
#include "engine/action/ActionGroup.h"

namespace eng {

ActionGroup::ActionGroup(Actions actions) : _actions(std::move(actions)) { std::erase(_actions, nullptr); }

std::shared_ptr<Action> ActionGroup::clone() const {
    Actions copies;
    copies.reserve(_actions.size());
    for (auto& a : _actions) copies.push_back(a->cloneFinite());
    auto group = makeGroup(std::move(copies));
    group->setTag(_tag);
    return group;
}

}  // namespace eng

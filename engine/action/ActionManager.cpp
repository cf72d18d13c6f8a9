/*
 * Keeps a list of running actions per target node and steps them once per update(). Removal first
 * marks an entry; erasing is left to compact() or, while stepping is in progress, to the sweep at
 * the end of update(), so indexes stay valid when an action adds or removes others. beginFrame()
 * advances the counter that addAction() stamps on entries, and update() skips entries stamped with
 * the current frame, so beginFrame() has to come before update() in each frame.
 */
#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(const std::shared_ptr<Action>& action, Node* target, bool paused) {
    if (!action || !target) return;
    // A non-null target marks an action that was started and not yet stopped; one object holds the
    // state of one run.
    if (action->getTarget()) {
        log::warn("runAction: the action is already running; it is not started again");
        return;
    }
    auto [it, fresh] = _targets.try_emplace(target);
    Target& t = it->second;
    bool stale = !fresh && t.node.expired();  // a dead node's entry at a reused address
    // The paused argument is used only for a new or stale entry; a live one keeps its current
    // state.
    if (fresh || stale) {
        // The dead node's actions are only marked, as erasing here could shift the indexes
        // update() is using.
        if (stale)
            for (auto& e : t.actions) e.removed = true;
        t.node = NodeRef(target);
        t.paused = paused;
    }
    // An action added in frame 7 is skipped by update() until beginFrame() makes the counter 8.
    t.actions.push_back(Entry{action, _frame, false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(const Action* action) {
    if (!action) return;
    for (auto& [node, t] : _targets) {
        for (auto& e : t.actions) {
            if (!e.removed && e.action.get() == action) {
                e.removed = true;
                e.action->stop();
                // compact() may erase the map entry this loop stands on, so the return has to
                // follow at once.
                compact(node);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (auto& e : it->second.actions) {
        if (!e.removed && e.action->getTag() == tag) {
            e.removed = true;
            e.action->stop();
            break;
        }
    }
    compact(target);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    // stop() may remove more actions; index loop on a vector that may grow.
    for (std::size_t i = 0; i < it->second.actions.size(); ++i) {
        auto& e = it->second.actions[i];
        if (!e.removed && e.action->getTag() == tag) {
            e.removed = true;
            // Holds the action by its own pointer, because stop() may grow the vector and leave e
            // dangling.
            auto a = e.action;
            a->stop();
        }
    }
    compact(target);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (std::size_t i = 0; i < it->second.actions.size(); ++i) {
        auto& e = it->second.actions[i];
        if (!e.removed) {
            e.removed = true;
            auto a = e.action;
            a->stop();
        }
    }
    compact(target);
}

void ActionManager::removeAllActions() {
    // Keys are copied first, because the removal below may erase map entries.
    std::vector<const Node*> keys;
    for (auto& [node, t] : _targets) keys.push_back(node);
    for (auto* k : keys) removeAllActionsFromTarget(k);
}

// The oldest live match wins; the pointer is borrowed and does not keep the action alive.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    for (auto& e : it->second.actions)
        if (!e.removed && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return 0;
    std::size_t n = 0;
    for (auto& e : it->second.actions)
        if (!e.removed) ++n;
    return n;
}

// Actions of paused targets are counted too.
std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (auto& [node, t] : _targets)
        for (auto& e : t.actions)
            if (!e.removed) ++n;
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    auto it = _targets.find(target);
    // Without an entry the call has no effect: pause state exists only while the target has
    // actions, so addAction() takes it from its caller.
    if (it != _targets.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

void ActionManager::beginFrame() { ++_frame; }

void ActionManager::compact(const Node* target) {
    if (_updating) return;  // update() compacts when it is done
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    auto& v = it->second.actions;
    std::erase_if(v, [](const Entry& e) { return e.removed; });
    // Dropping the empty entry also forgets its paused flag.
    if (v.empty()) _targets.erase(it);
}

void ActionManager::update(float dt) {
    // Walks a snapshot of the keys, so targets added by an action are not visited in this pass.
    std::vector<const Node*> keys;
    keys.reserve(_targets.size());
    for (auto& [node, t] : _targets) keys.push_back(node);

    ++_updating;
    for (const Node* key : keys) {
        auto it = _targets.find(key);
        if (it == _targets.end()) continue;
        Target& t = it->second;  // map nodes are stable; nothing is erased while updating
        std::shared_ptr<Node> keepAlive;
        if (t.node.expired()) {
            // A destroyed node's actions are dropped without stop(), since their target pointer no
            // longer leads to a node.
            for (auto& e : t.actions) e.removed = true;
            continue;
        }
        keepAlive = t.node.lock();
        // Size and pause state are read again each round, because a step may add actions or pause
        // the target.
        for (std::size_t i = 0; i < t.actions.size() && !t.paused; ++i) {
            if (t.actions[i].removed || t.actions[i].addedFrame >= _frame) continue;
            std::shared_ptr<Action> a = t.actions[i].action;
            a->step(dt);
            // The mark is checked again, because the step itself may have removed and already
            // stopped the action.
            if (!t.actions[i].removed && a->isDone()) {
                t.actions[i].removed = true;
                a->stop();
            }
        }
    }
    --_updating;

    for (auto it = _targets.begin(); it != _targets.end();) {
        auto& v = it->second.actions;
        std::erase_if(v, [](const Entry& e) { return e.removed; });
        if (v.empty()) it = _targets.erase(it);
        else ++it;
    }
}

}  // namespace eng

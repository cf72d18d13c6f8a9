#pragma once
// Steps running actions once per frame (the director's action step). Actions of a target
// are paused while the target is off the running scene; they end when it is cleaned up or
// destroyed. The target is kept alive while its actions are stepped, so an action may
// remove its own node. An action added during a frame first counts time in the next frame.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/NodeRef.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(const std::shared_ptr<Action>& action, Node* target, bool paused);
    void removeAction(const Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    void beginFrame();
    void update(float dt);

private:
    struct Entry {
        std::shared_ptr<Action> action;
        std::uint64_t addedFrame = 0;
        bool removed = false;
    };
    struct Target {
        NodeRef node;
        bool paused = false;
        std::vector<Entry> actions;
    };
    void compact(const Node* target);

    std::map<const Node*, Target> _targets;
    std::uint64_t _frame = 0;
    int _updating = 0;
};

}  // namespace eng

#pragma once
// Base of everything a node runs over time. The action manager steps running actions once
// per frame; an action is started on one target and stopped when done or removed.
//
// To write an action: derive from ActionInterval (timed, override update(t) with t in
// [0,1] and startWithTarget to capture start values) or ActionInstant (override update),
// and implement clone() so it can be reused in sequences and repeats.
#include <memory>

namespace eng {

class Node;

class Action : public std::enable_shared_from_this<Action> {
public:
    static constexpr int kInvalidTag = -1;

    Action() = default;
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Called every frame with the frame's delta time.
    virtual void step(float dt) = 0;
    // Progress from 0 to 1 (for timed actions).
    virtual void update(float t);
    virtual bool isDone() const;
    // A fresh, unstarted copy.
    virtual std::shared_ptr<Action> clone() const = 0;

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

}  // namespace eng

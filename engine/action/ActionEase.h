#pragma once
// Base of easings: runs an inner timed action with its progress reshaped by ease().
#include "engine/action/ActionInterval.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    explicit ActionEase(std::shared_ptr<ActionInterval> inner);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    const std::shared_ptr<ActionInterval>& getInner() const { return _inner; }

protected:
    virtual float ease(float t) const = 0;
    std::shared_ptr<ActionInterval> cloneInner() const;
    std::shared_ptr<ActionInterval> _inner;
};

}  // namespace eng

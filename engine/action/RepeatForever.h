/*
 * Wraps one timed action and forwards start, step and stop to it.
 */
#pragma once
#include "engine/action/ActionInterval.h"

namespace eng {

// Runs a timed action again and again until stopped.
class RepeatForever : public Action {
public:
    explicit RepeatForever(std::shared_ptr<ActionInterval> action) : _inner(std::move(action)) {}
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<ActionInterval> action) {
        return std::make_shared<RepeatForever>(std::move(action));
    }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    // The inner action finishing does not count as the end, so whoever runs this must call stop()
    // to end the loop.
    bool isDone() const override { return false; }
    std::shared_ptr<Action> clone() const override;

private:
    std::shared_ptr<ActionInterval> _inner;
};

}  // namespace eng

/*
 * Presents the repeats as one timed action whose duration is the inner duration times the count.
 */
#pragma once
#include "engine/action/ActionInterval.h"

namespace eng {

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    Repeat(std::shared_ptr<FiniteTimeAction> action, unsigned times);
    static std::shared_ptr<Repeat> create(std::shared_ptr<FiniteTimeAction> action, unsigned times) {
        return std::make_shared<Repeat>(std::move(action), times);
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::shared_ptr<Action> clone() const override;

private:
    std::shared_ptr<FiniteTimeAction> _inner;
    unsigned _times;
    // Cycles finished in this run; reset on start.
    unsigned _done = 0;
    // True between the inner start and its stop, so stopping early ends the inner action only when
    // it is running.
    bool _innerRunning = false;
};

}  // namespace eng

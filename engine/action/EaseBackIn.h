/*
 * Eases a timed action with a curve that returns values below 0 early on, so the inner update()
 * receives negative progress.
 */
#pragma once
#include "engine/action/ActionEase.h"

namespace eng {

// Starts by pulling back a little, then goes.
class EaseBackIn : public ActionEase {
public:
    explicit EaseBackIn(std::shared_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    static std::shared_ptr<EaseBackIn> create(std::shared_ptr<ActionInterval> inner) {
        return std::make_shared<EaseBackIn>(std::move(inner));
    }
    // cloneInner() gives the copy its own inner action, so the two runs share no state.
    std::shared_ptr<Action> clone() const override { return create(cloneInner()); }

protected:
    float ease(float t) const override;
};

}  // namespace eng

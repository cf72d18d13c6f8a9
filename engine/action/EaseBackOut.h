/*
 * Eases a timed action with a curve that rises above 1 before the end, so the inner update()
 * receives progress beyond its final value.
 */
#pragma once
#include "engine/action/ActionEase.h"

namespace eng {

// Overshoots the end a little, then settles.
class EaseBackOut : public ActionEase {
public:
    explicit EaseBackOut(std::shared_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    static std::shared_ptr<EaseBackOut> create(std::shared_ptr<ActionInterval> inner) {
        return std::make_shared<EaseBackOut>(std::move(inner));
    }
    // The copy needs its own inner action, since elapsed time and target belong to one run.
    std::shared_ptr<Action> clone() const override { return create(cloneInner()); }

protected:
    float ease(float t) const override;
};

}  // namespace eng

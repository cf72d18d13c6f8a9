#pragma once
#include "engine/action/ActionEase.h"

namespace eng {

// Pulls back at the start and overshoots at the end.
class EaseBackInOut : public ActionEase {
public:
    explicit EaseBackInOut(std::shared_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
    static std::shared_ptr<EaseBackInOut> create(std::shared_ptr<ActionInterval> inner) {
        return std::make_shared<EaseBackInOut>(std::move(inner));
    }
    std::shared_ptr<Action> clone() const override { return create(cloneInner()); }

protected:
    float ease(float t) const override;
};

}  // namespace eng

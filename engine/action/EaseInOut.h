#pragma once
#include "engine/action/ActionEase.h"

namespace eng {

// Slow at both ends; `rate` sets how slow (2 is quadratic).
class EaseInOut : public ActionEase {
public:
    EaseInOut(std::shared_ptr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), _rate(rate) {}
    static std::shared_ptr<EaseInOut> create(std::shared_ptr<ActionInterval> inner, float rate) {
        return std::make_shared<EaseInOut>(std::move(inner), rate);
    }
    std::shared_ptr<Action> clone() const override { return create(cloneInner(), _rate); }

protected:
    float ease(float t) const override;

private:
    float _rate;
};

}  // namespace eng

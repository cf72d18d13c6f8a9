#pragma once
#include "engine/action/FadeTo.h"

namespace eng {

// To transparent, from whatever the node has when it starts.
class FadeOut : public FadeTo {
public:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    static std::shared_ptr<FadeOut> create(float duration) { return std::make_shared<FadeOut>(duration); }
    std::shared_ptr<Action> clone() const override { return create(_duration); }
};

}  // namespace eng

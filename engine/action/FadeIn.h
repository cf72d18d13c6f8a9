#pragma once
#include "engine/action/FadeTo.h"

namespace eng {

// To full opacity, from whatever the node has when it starts.
class FadeIn : public FadeTo {
public:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    static std::shared_ptr<FadeIn> create(float duration) { return std::make_shared<FadeIn>(duration); }
    std::shared_ptr<Action> clone() const override { return create(_duration); }
};

}  // namespace eng

/*
 * Reuses ScaleTo's blending, with an end scale worked out at each start.
 */
#pragma once
#include "engine/action/ScaleTo.h"

namespace eng {

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), _byX(sx), _byY(sy) {}
    static std::shared_ptr<ScaleBy> create(float duration, float s) {
        return std::make_shared<ScaleBy>(duration, s, s);
    }
    static std::shared_ptr<ScaleBy> create(float duration, float sx, float sy) {
        return std::make_shared<ScaleBy>(duration, sx, sy);
    }

    void startWithTarget(Node* target) override;
    std::shared_ptr<Action> clone() const override { return create(_duration, _byX, _byY); }

private:
    // Kept apart from _endX and _endY, which a start overwrites; clone() must pass on the factors,
    // not a computed end scale.
    float _byX, _byY;
};

}  // namespace eng

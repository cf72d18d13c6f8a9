/*
 * Scales a node to given values on each axis over the duration.
 */
#pragma once
#include "engine/action/ActionInterval.h"

namespace eng {

// The end scale is absolute, so it does not depend on the scale the node starts with.
class ScaleTo : public ActionInterval {
public:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), _endX(sx), _endY(sy) {}
    static std::shared_ptr<ScaleTo> create(float duration, float s) {
        return std::make_shared<ScaleTo>(duration, s, s);
    }
    static std::shared_ptr<ScaleTo> create(float duration, float sx, float sy) {
        return std::make_shared<ScaleTo>(duration, sx, sy);
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override { return create(_duration, _endX, _endY); }

protected:
    // Protected because ScaleBy replaces them at start.
    float _endX, _endY;
    float _startX = 1, _startY = 1;
};

}  // namespace eng

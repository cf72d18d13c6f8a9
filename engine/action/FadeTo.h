/*
 * Fades a node to a fixed opacity; the starting value is read when the action starts, so a clone
 * fits nodes of differing opacity.
 */
#pragma once
#include "engine/action/ActionInterval.h"

#include <cstdint>

namespace eng {

class FadeTo : public ActionInterval {
public:
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), _to(opacity) {}
    static std::shared_ptr<FadeTo> create(float duration, std::uint8_t opacity) {
        return std::make_shared<FadeTo>(duration, opacity);
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override { return create(_duration, _to); }

protected:
    std::uint8_t _to;
    // Replaced by startWithTarget(), so a run does not begin from this default.
    std::uint8_t _from = 255;
};

}  // namespace eng

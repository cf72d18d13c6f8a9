#pragma once
#include "engine/action/Action.h"

namespace eng {

// An action with a known duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration < 0 ? 0 : duration; }
    std::shared_ptr<FiniteTimeAction> cloneFinite() const {
        return std::static_pointer_cast<FiniteTimeAction>(clone());
    }

protected:
    float _duration = 0;
};

}  // namespace eng

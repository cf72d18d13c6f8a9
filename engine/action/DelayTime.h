/*
 * Does nothing for its duration: the inherited update() is empty, so only elapsed time counts
 * towards being done.
 */
#pragma once
#include "engine/action/ActionInterval.h"

namespace eng {

class DelayTime : public ActionInterval {
public:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    static std::shared_ptr<DelayTime> create(float duration) { return std::make_shared<DelayTime>(duration); }
    std::shared_ptr<Action> clone() const override { return create(_duration); }
};

}  // namespace eng

#pragma once
#include "engine/action/ActionInstant.h"

#include <functional>

namespace eng {

// Calls a function once. The target stays alive during the call, even if it removes itself.
class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn) : _fn(std::move(fn)) {}
    static std::shared_ptr<CallFunc> create(std::function<void()> fn) {
        return std::make_shared<CallFunc>(std::move(fn));
    }

    void update(float t) override;
    std::shared_ptr<Action> clone() const override { return create(_fn); }

private:
    std::function<void()> _fn;
};

}  // namespace eng

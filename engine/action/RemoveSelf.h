#pragma once
#include "engine/action/ActionInstant.h"

namespace eng {

// Removes the target from its parent (with clean-up unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    explicit RemoveSelf(bool cleanup = true) : _cleanup(cleanup) {}
    static std::shared_ptr<RemoveSelf> create(bool cleanup = true) { return std::make_shared<RemoveSelf>(cleanup); }

    void update(float t) override;
    std::shared_ptr<Action> clone() const override { return create(_cleanup); }

private:
    bool _cleanup;
};

}  // namespace eng

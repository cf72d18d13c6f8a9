#pragma once
#include "engine/action/ActionInterval.h"

namespace eng {

// Hides and shows the node `times` times over the duration; restores its visibility at the end.
class Blink : public ActionInterval {
public:
    Blink(float duration, unsigned times) : ActionInterval(duration), _times(times ? times : 1) {}
    static std::shared_ptr<Blink> create(float duration, unsigned times) {
        return std::make_shared<Blink>(duration, times);
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::shared_ptr<Action> clone() const override { return create(_duration, _times); }

private:
    unsigned _times;
    bool _originalVisible = true;
};

}  // namespace eng

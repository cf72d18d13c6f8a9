#pragma once
#include <memory>

#include "engine/action/ActionInterval.h"
#include "engine/scene/Animation.h"

namespace eng {

// Shows the frames of an animation on a Sprite target, each for the animation's delay,
// `loops` times over. With restoreOriginalFrame the sprite gets its earlier frame back when
// the action ends or is stopped. A target that is not a sprite is left alone.
class Animate : public ActionInterval {
public:
    explicit Animate(std::shared_ptr<Animation> animation);
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation);

    const std::shared_ptr<Animation>& getAnimation() const { return _animation; }
    // Index into the animation's frames shown last; -1 before the first.
    int getCurrentFrameIndex() const { return _current; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    std::shared_ptr<Action> clone() const override { return create(_animation); }

private:
    std::shared_ptr<Animation> _animation;
    std::shared_ptr<SpriteFrame> _original;
    int _current = -1;
};

}  // namespace eng

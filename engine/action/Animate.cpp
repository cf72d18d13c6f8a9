/*
 * Maps progress onto frame indexes spread evenly over all loops and swaps the sprite's frame only
 * when the index changes. startWithTarget() saves the frame to restore, and both reaching the end
 * and stop() put it back.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace eng {

namespace {
// A loop count below 1 is treated as one pass, matching the count in update().
float durationOf(const std::shared_ptr<Animation>& a) {
    return a ? a->getDuration() * static_cast<float>(std::max(1, a->getLoops())) : 0;
}
}  // namespace

Animate::Animate(std::shared_ptr<Animation> animation)
    : ActionInterval(durationOf(animation)), _animation(std::move(animation)) {}

std::shared_ptr<Animate> Animate::create(std::shared_ptr<Animation> animation) {
    return std::make_shared<Animate>(std::move(animation));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    _original = sprite && _animation && _animation->getRestoreOriginalFrame() ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite || !_animation || _animation->getFrames().empty()) return;
    const auto& frames = _animation->getFrames();
    int n = static_cast<int>(frames.size());
    int total = n * std::max(1, _animation->getLoops());
    // A frame boundary reached by float steps may fall a rounding error short.
    int step = std::min(total - 1, static_cast<int>(std::floor(t * static_cast<float>(total) + 1e-4f)));
    // With 4 frames and 2 loops, t = 0.625 gives step 5 and index 1; t = 1 gives 8, capped to 7,
    // so index 3.
    int index = std::max(0, step) % n;
    if (index != _current) {
        _current = index;
        sprite->setSpriteFrame(frames[index]);
    }
    if (t >= 1 && _original) sprite->setSpriteFrame(_original);
}

void Animate::stop() {
    // Has to run before the base stop() clears _target.
    if (auto* sprite = dynamic_cast<Sprite*>(_target); sprite && _original) sprite->setSpriteFrame(_original);
    _original.reset();
    ActionInterval::stop();
}

}  // namespace eng

/*
 * Shares animations by name through one process-wide map; removing an entry does not destroy an
 * animation that is still held elsewhere.
 */
#include "engine/cache/AnimationCache.h"

namespace eng {

AnimationCache& AnimationCache::instance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(std::shared_ptr<Animation> animation, const std::string& name) {
    // Null animations and empty names are ignored; a known name gets the new animation.
    if (animation && !name.empty()) _animations[name] = std::move(animation);
}

std::shared_ptr<Animation> AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) { _animations.erase(name); }

void AnimationCache::removeUnusedAnimations() {
    for (auto it = _animations.begin(); it != _animations.end();) {
        // A count of 1 means the map holds the last reference.
        if (it->second.use_count() == 1) {
            it = _animations.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng

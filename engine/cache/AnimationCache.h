#pragma once
// Frame animations by name, as windows register and release them.
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Animation.h"

namespace eng {

class AnimationCache {
public:
    static AnimationCache& instance();

    void addAnimation(std::shared_ptr<Animation> animation, const std::string& name);
    std::shared_ptr<Animation> getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    // Animations that no running action holds.
    void removeUnusedAnimations();
    void removeAllAnimations() { _animations.clear(); }
    std::size_t size() const { return _animations.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, std::shared_ptr<Animation>> _animations;
};

}  // namespace eng

#pragma once
// A skeletal animation on screen, drawn frame by frame from its registered data
// (docs/armature-format.md). Created by name; nothing when the name is not registered.
#include <map>
#include <memory>
#include <string>

#include "engine/anim/ArmatureAnimation.h"
#include "engine/scene/Node.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class Armature : public Node {
public:
    explicit Armature(std::shared_ptr<const ArmatureData> data);
    static std::shared_ptr<Armature> create(const std::string& name);

    ArmatureAnimation* getAnimation() { return &_animation; }
    const std::string& getArmatureName() const { return _data->name; }
    const ArmatureData& getArmatureData() const { return *_data; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    std::shared_ptr<const ArmatureData> _data;
    ArmatureAnimation _animation;
    TimerHandle _timer = 0;
    const ArmatureKeyFrame* _shownKey = nullptr;
    std::map<std::string, WidgetImage> _images;
};

}  // namespace eng

#pragma once
// A frame animation: sprite frames shown one after another, each for delayPerUnit seconds,
// repeated `loops` times. Played on a sprite by the Animate action.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SpriteFrame.h"

namespace eng {

class Animation {
public:
    static std::shared_ptr<Animation> create();
    static std::shared_ptr<Animation> create(std::vector<std::shared_ptr<SpriteFrame>> frames, float delayPerUnit,
                                             int loops = 1);

    void addSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    // A whole picture as one frame, through the texture cache; false when it cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& path);
    const std::vector<std::shared_ptr<SpriteFrame>>& getFrames() const { return _frames; }

    float getDelayPerUnit() const { return _delay; }
    void setDelayPerUnit(float seconds) { _delay = seconds; }
    int getLoops() const { return _loops; }
    void setLoops(int loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restore; }
    void setRestoreOriginalFrame(bool restore) { _restore = restore; }
    // One pass over the frames.
    float getDuration() const { return _delay * static_cast<float>(_frames.size()); }

private:
    Animation() = default;
    std::vector<std::shared_ptr<SpriteFrame>> _frames;
    float _delay = 0;
    int _loops = 1;
    bool _restore = false;
};

}  // namespace eng

/*
 * Collects sprite frames with their timing, keeping null frames out on every way in, so that
 * players can use the list unchecked.
 */
#include "engine/scene/Animation.h"

#include "engine/cache/TextureCache.h"

namespace eng {

std::shared_ptr<Animation> Animation::create() { return std::shared_ptr<Animation>(new Animation()); }

std::shared_ptr<Animation> Animation::create(std::vector<std::shared_ptr<SpriteFrame>> frames, float delayPerUnit,
                                             int loops) {
    auto a = create();
    // Dropped nulls also shorten the duration: three entries with one null at 0.5 seconds each
    // last 1 second.
    for (auto& f : frames)
        if (f) a->_frames.push_back(std::move(f));
    a->_delay = delayPerUnit;
    a->_loops = loops;
    return a;
}

void Animation::addSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    if (frame) _frames.push_back(std::move(frame));
}

bool Animation::addSpriteFrameWithFile(const std::string& path) {
    auto frame = SpriteFrame::create(TextureCache::instance().addImage(path));
    if (!frame) return false;
    _frames.push_back(std::move(frame));
    return true;
}

}  // namespace eng

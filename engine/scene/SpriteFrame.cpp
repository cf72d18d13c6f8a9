/*
 * Builds frames through one path: the shorter factories fill in the whole texture's rectangle, a
 * zero offset or the rectangle's size as untrimmed size, then call the fullest one.
 */
#include "engine/scene/SpriteFrame.h"

namespace eng {

std::shared_ptr<SpriteFrame> SpriteFrame::create(std::shared_ptr<Texture> texture, const Rect& rect) {
    return create(std::move(texture), rect, {0, 0}, rect.size);
}

std::shared_ptr<SpriteFrame> SpriteFrame::create(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 offset,
                                                 Size originalSize) {
    if (!texture) return nullptr;
    std::shared_ptr<SpriteFrame> f(new SpriteFrame());
    f->_texture = std::move(texture);
    f->_rect = rect;
    f->_offset = offset;
    f->_originalSize = originalSize;
    return f;
}

std::shared_ptr<SpriteFrame> SpriteFrame::create(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    // Read before the move below, which leaves texture null; this is also why null is tested here.
    Size s = texture->getContentSize();
    return create(std::move(texture), Rect(0, 0, s.width, s.height));
}

}  // namespace eng

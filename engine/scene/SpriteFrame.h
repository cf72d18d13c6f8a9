#pragma once
// A rectangle of a texture that a sprite shows: a whole picture, or one frame of an atlas.
// Frames trimmed by the atlas keep their untrimmed size and the offset of the kept part.
#include <memory>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteFrame {
public:
    // rect in texture pixels, origin at the texture's top-left. Null without a texture.
    static std::shared_ptr<SpriteFrame> create(std::shared_ptr<Texture> texture, const Rect& rect);
    static std::shared_ptr<SpriteFrame> create(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 offset,
                                               Size originalSize);
    // The whole texture.
    static std::shared_ptr<SpriteFrame> create(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    // Centre of the kept part relative to the centre of the untrimmed picture (y up).
    Vec2 getOffset() const { return _offset; }
    Size getOriginalSize() const { return _originalSize; }

    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

private:
    SpriteFrame() = default;
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vec2 _offset;
    Size _originalSize;
    std::string _name;
};

}  // namespace eng

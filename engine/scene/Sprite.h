#pragma once
// A picture node: a texture, or a rectangle of one (an atlas frame). Content size is the
// frame's untrimmed size; the anchor defaults to the centre.
#include <memory>
#include <string>

#include "engine/core/VisibleChange.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class Sprite : public Node {
public:
    Sprite();

    // An empty sprite (no texture, draws nothing until given one).
    static std::shared_ptr<Sprite> create();
    // A picture file through the texture cache, or "#name" for a sprite frame of the
    // sprite-frame cache. nullptr when it cannot be found or read.
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> create(const std::string& file, const Rect& rect);
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture, const Rect& rect);
    static std::shared_ptr<Sprite> createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& name);

    // Whole texture; the content size becomes the texture's size. Null clears the sprite.
    virtual void setTexture(std::shared_ptr<Texture> texture);
    // A file (or "#frame"); false, leaving the sprite unchanged, when it cannot be loaded.
    bool setTexture(const std::string& file);
    const std::shared_ptr<Texture>& getTexture() const { return _texture; }

    // Part of the texture, in texture pixels from its top-left; sets the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, Vec2 offset, Size untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }

    virtual void setSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    // From the sprite-frame cache; false (sprite unchanged) when there is no such frame.
    bool setSpriteFrame(const std::string& frameName);
    // The frame shown now (made from texture and rect when set without one).
    std::shared_ptr<SpriteFrame> getSpriteFrame() const;
    bool isFrameDisplayed(const std::shared_ptr<SpriteFrame>& frame) const;

    void setFlippedX(bool flipped) { setDrawn(_flipX, flipped); }
    void setFlippedY(bool flipped) { setDrawn(_flipY, flipped); }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }

    void setBlendMode(BlendMode mode) { setDrawn(_blend, mode); }
    BlendMode getBlendMode() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    std::shared_ptr<Texture> _texture;
    std::shared_ptr<SpriteFrame> _frame;  // when shown from a frame
    Rect _rect;
    Vec2 _offset;
    Size _untrimmed;
    bool _flipX = false, _flipY = false;
    BlendMode _blend = BlendMode::Normal;
};

}  // namespace eng

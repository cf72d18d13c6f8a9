/*
 * Holds a picture as a texture, a rectangle, an offset and an untrimmed size, and turns them into
 * one textured quad when drawn. The factories make an empty sprite and feed it through the
 * setters, which finish by setting the content size, so loading a picture replaces a size set
 * earlier. The frame pointer is kept beside the copied fields for getSpriteFrame and
 * isFrameDisplayed; drawing reads only the copies.
 */
#include "engine/scene/Sprite.h"

#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Log.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_shared<Sprite>();
    if (!s->setTexture(file)) return nullptr;
    return s;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    auto s = create(file);
    if (s) s->setTextureRect(rect);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture, const Rect& rect) {
    auto s = createWithTexture(std::move(texture));
    if (s) s->setTextureRect(rect);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    if (!frame) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->setSpriteFrame(std::move(frame));
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    auto frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        log::warn("Sprite: no sprite frame " + name);
        return nullptr;
    }
    return createWithSpriteFrame(std::move(frame));
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    // The frame has to go first: setTextureRect would otherwise keep a frame of the old texture
    // whenever its rectangle and offset equal the new ones.
    _frame.reset();
    setDrawn(_texture, std::move(texture));
    Size s = _texture ? _texture->getContentSize() : Size();
    setTextureRect(Rect(0, 0, s.width, s.height));
}

bool Sprite::setTexture(const std::string& file) {
    // "#hero" looks up the frame "hero"; any other name, the empty one included, goes to the
    // texture cache.
    if (!file.empty() && file[0] == '#') return setSpriteFrame(file.substr(1));
    auto tex = TextureCache::instance().addImage(file);
    if (!tex) return false;
    setTexture(std::move(tex));
    return true;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, {0, 0}, rect.size); }

void Sprite::setTextureRect(const Rect& rect, Vec2 offset, Size untrimmedSize) {
    // A remembered frame survives only a call that repeats its rectangle and offset.
    if (_frame && (_frame->getRect() != rect || _frame->getOffset() != offset)) _frame.reset();
    setDrawn(_rect, rect);
    setDrawn(_offset, offset);
    setDrawn(_untrimmed, untrimmedSize);
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    if (!frame) return;
    setDrawn(_texture, frame->getTexture());
    setDrawn(_rect, frame->getRect());
    setDrawn(_offset, frame->getOffset());
    setDrawn(_untrimmed, frame->getOriginalSize());
    // Moved only after its values are copied; from here on frame is empty, so the size comes from
    // _untrimmed.
    _frame = std::move(frame);
    setContentSize(_untrimmed);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    auto frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!frame) {
        log::warn("Sprite: no sprite frame " + frameName);
        return false;
    }
    setSpriteFrame(std::move(frame));
    return true;
}

std::shared_ptr<SpriteFrame> Sprite::getSpriteFrame() const {
    if (_frame) return _frame;
    if (!_texture) return nullptr;
    // Built anew on each call and not stored, so two calls return different pointers.
    return SpriteFrame::create(_texture, _rect, _offset, _untrimmed);
}

bool Sprite::isFrameDisplayed(const std::shared_ptr<SpriteFrame>& frame) const {
    if (!frame) return false;
    return frame == _frame || (frame->getTexture() == _texture && frame->getRect() == _rect);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    Size content = getContentSize();
    // The untrimmed size is a divisor below, so zero must not get past this line.
    if (content.width <= 0 || content.height <= 0 || _untrimmed.width <= 0 || _untrimmed.height <= 0) return;
    // A content size other than the frame's stretches the picture.
    float sx = content.width / _untrimmed.width, sy = content.height / _untrimmed.height;
    // Left edge of the kept part within the untrimmed picture. Untrimmed width 100, kept width 60
    // and offset 10 give 20 + 10 = 30; flipped, the offset changes sign and gives 10. A content
    // width of 200 then doubles both the edge and the quad's width.
    float ox = (_untrimmed.width - _rect.size.width) / 2 + (_flipX ? -_offset.x : _offset.x);
    float oy = (_untrimmed.height - _rect.size.height) / 2 + (_flipY ? -_offset.y : _offset.y);
    TexturedQuad q;
    q.texture = _texture.get();
    q.textureRect = _rect;
    q.size = {_rect.size.width * sx, _rect.size.height * sy};
    q.transform = transform * AffineTransform{1, 0, 0, 1, ox * sx, oy * sy};
    Color3B c = getDisplayedColor();
    q.color = {c.r, c.g, c.b, getDisplayedOpacity()};
    q.blend = _blend;
    q.flipX = _flipX;
    q.flipY = _flipY;
    renderer.drawQuad(q);
}

}  // namespace eng

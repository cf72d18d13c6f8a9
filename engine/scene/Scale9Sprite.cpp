/*
 * Draws a sprite frame stretched to the node's size while its borders keep their pixel size where
 * they fit. A frame arrives through setSpriteFrame(), directly or from setTexture(), and sizes the
 * node until setPreferredSize() has been called. draw() cuts frame and node into a 3 by 3 grid at
 * the cap insets and sends the nine cells to the renderer in one call.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Log.h"

namespace eng {

Scale9Sprite::Scale9Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Scale9Sprite> Scale9Sprite::create() { return std::make_shared<Scale9Sprite>(); }

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto s = create();
    if (!s->setTexture(file)) return nullptr;
    s->setCapInsets(capInsets);
    return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame,
                                                                  const Rect& capInsets) {
    if (!frame) return nullptr;
    auto s = create();
    s->setSpriteFrame(std::move(frame));
    s->setCapInsets(capInsets);
    return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name), capInsets);
}

void Scale9Sprite::setSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    if (!frame) return;
    setDrawn(_frame, std::move(frame));
    // A size given by setPreferredSize() survives a later change of frame.
    if (!_sizeSet) Node::setContentSize(_frame->getRect().size);
}

bool Scale9Sprite::setTexture(const std::string& file) {
    std::shared_ptr<SpriteFrame> frame;
    // '#coin.png' looks up the frame coin.png in SpriteFrameCache; a name without '#' is loaded as
    // an image file through TextureCache.
    if (!file.empty() && file[0] == '#') {
        frame = SpriteFrameCache::instance().getSpriteFrameByName(file.substr(1));
    } else {
        frame = SpriteFrame::create(TextureCache::instance().addImage(file));
    }
    if (!frame) {
        log::warn("Scale9Sprite: cannot load " + file);
        return false;
    }
    setSpriteFrame(std::move(frame));
    return true;
}

void Scale9Sprite::setPreferredSize(Size size) {
    _sizeSet = true;
    Node::setContentSize(size);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t) {
    if (!_frame || !_frame->getTexture()) return;
    const Texture& tex = *_frame->getTexture();
    const Rect fr = _frame->getRect();
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || fr.size.width <= 0 || fr.size.height <= 0) return;
    Color3B c3 = getDisplayedColor();
    Color4B color{c3.r, c3.g, c3.b, getDisplayedOpacity()};

    // Source columns/rows in frame pixels (x right, y down) and target ones in local units (y up).
    Rect in = _capInsets;
    // Insets over the whole frame give sx = 0, 0, w, w: the outer cells have no area and the
    // middle one stretches the full picture.
    if (!_scale9) in = Rect(0, 0, fr.size.width, fr.size.height);
    // Without usable insets the frame is cut in thirds: a width of 90 gives columns of 30.
    if (in.size.width <= 0 || in.size.height <= 0)
        in = Rect(fr.size.width / 3, fr.size.height / 3, fr.size.width / 3, fr.size.height / 3);
    float sx[4] = {0, in.minX(), in.maxX(), fr.size.width};
    float sy[4] = {0, in.minY(), in.maxY(), fr.size.height};
    for (float& v : sx) v = std::clamp(v, 0.0f, fr.size.width);
    for (float& v : sy) v = std::clamp(v, 0.0f, fr.size.height);
    float left = sx[1], right = fr.size.width - sx[2], top = sy[1], bottom = fr.size.height - sy[2];
    // Too small for the caps: the caps shrink in proportion.
    float kx = left + right > size.width ? size.width / (left + right) : 1;
    float ky = top + bottom > size.height ? size.height / (top + bottom) : 1;
    // Caps of 20 and 20 in a width of 30 give kx = 0.75, so tx is 0, 15, 15, 30 and the middle
    // column is empty.
    float tx[4] = {0, left * kx, size.width - right * kx, size.width};
    float ty[4] = {size.height, size.height - top * ky, bottom * ky, 0};  // row 0 is the top

    float tw = static_cast<float>(tex.getPixelsWide()), th = static_cast<float>(tex.getPixelsHigh());
    RenderVertex v[16];
    // Neighbouring cells share these 16 corners, so no gap opens between them. The frame's origin
    // is added before dividing by the texture size because the frame may be one part of a larger
    // texture.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            v[r * 4 + col] = {
                transform.apply({tx[col], ty[r]}), color, {(fr.minX() + sx[col]) / tw, (fr.minY() + sy[r]) / th}};
    int idx[54];
    int n = 0;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            // Cell 0 uses corners 0, 1, 5 and 0, 5, 4; nine cells of six indices fill idx exactly.
            int a = r * 4 + col, b = a + 1, d = a + 4, e = d + 1;
            int quad[6] = {a, b, e, a, e, d};
            for (int q : quad) idx[n++] = q;
        }
    renderer.drawTriangles(&tex, v, std::span<const int>(idx, n), _blend, DrawKind::Quad);
}

}  // namespace eng

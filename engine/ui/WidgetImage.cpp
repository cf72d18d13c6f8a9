/*
 * Resolves a picture reference to a sprite frame and draws that frame as textured quads. load
 * fills _frame from the atlas cache or from a texture wrapped as a frame, and draw does nothing
 * while _frame is empty. Plain drawing scales one quad and cuts it to the share; nine-slice
 * drawing narrows the box to the share first and then lays out up to nine quads.
 */
#include "engine/ui/WidgetImage.h"

#include <algorithm>

#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Log.h"

namespace eng {

bool WidgetImage::load(const ImageRef& ref) {
    _ref = ref;
    // Dropped before the lookup, so a failed load leaves no old picture showing; _ref still names
    // what was asked for.
    _frame.reset();
    markVisibleChange();
    if (ref.empty()) return false;
    if (ref.isFrame) {
        auto& frames = SpriteFrameCache::instance();
        // The atlas is loaded on first need, before the frame is looked up by name.
        if (!ref.plist.empty() && !frames.isSpriteFramesWithFileLoaded(ref.plist))
            frames.addSpriteFramesWithFile(ref.plist);
        _frame = frames.getSpriteFrameByName(ref.path);
        // Layouts may name a frame that is also a plain file.
        if (!_frame) {
            if (auto tex = TextureCache::instance().addImage(ref.path)) _frame = SpriteFrame::create(tex);
        }
    } else if (auto tex = TextureCache::instance().addImage(ref.path)) {
        _frame = SpriteFrame::create(tex);
    }
    if (!_frame) log::warn("picture not found: " + ref.path);
    return _frame != nullptr;
}

Size WidgetImage::naturalSize() const {
    if (!_frame) return {};
    Size o = _frame->getOriginalSize();
    // A frame without a usable original size falls back to its rectangle in the texture.
    if (o.width > 0 && o.height > 0) return o;
    return _frame->getRect().size;
}

void WidgetImage::draw(Renderer& r, const AffineTransform& t, Size size, Color4B color, bool scale9, Rect caps,
                       float share, bool fromRight) const {
    if (!_frame || size.width <= 0 || size.height <= 0) return;
    // Shares outside the range are pulled in: 1.4 draws the whole picture, -0.2 draws nothing.
    share = std::clamp(share, 0.0f, 1.0f);
    if (share <= 0) return;
    const Rect fr = _frame->getRect();
    auto quad = [&](Rect src, Rect dst) {
        if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0) return;
        TexturedQuad q;
        q.texture = _frame->getTexture().get();
        q.textureRect = src;
        q.size = dst.size;
        AffineTransform move{1, 0, 0, 1, dst.origin.x, dst.origin.y};
        q.transform = t * move;
        q.color = color;
        r.drawQuad(q);
    };
    if (!scale9) {
        Size natural = naturalSize();
        float sx = natural.width > 0 ? size.width / natural.width : 1;
        float sy = natural.height > 0 ? size.height / natural.height : 1;
        // Trimmed frames: the kept part sits inside the untrimmed box.
        float x0 = (natural.width - fr.size.width) / 2 + _frame->getOffset().x;
        float y0 = (natural.height - fr.size.height) / 2 + _frame->getOffset().y;
        Rect src = fr;
        // Example: natural width 100, kept width 60 and offset 5 give x0 = 20 + 5 = 25; drawn 200
        // wide, sx is 2, so the quad starts at 50 and is 120 wide.
        Rect dst{x0 * sx, y0 * sy, fr.size.width * sx, fr.size.height * sy};
        if (share < 1) {
            float keepW = fr.size.width * share;
            // Source and destination move together, so the right edge stays put: with a kept width
            // of 60 and a share of 0.25, keepW is 15 and the source starts 45 further right.
            if (fromRight) {
                src.origin.x += fr.size.width - keepW;
                dst.origin.x += (fr.size.width - keepW) * sx;
            }
            src.size.width = keepW;
            dst.size.width = keepW * sx;
        }
        quad(src, dst);
        return;
    }
    // Nine slices; the box shrinks to the share first.
    float w = size.width * share;
    float ox = fromRight ? size.width - w : 0;
    if (caps.size.width <= 0 || caps.size.height <= 0)
        caps = Rect{fr.size.width / 3, fr.size.height / 3, fr.size.width / 3, fr.size.height / 3};
    float l = caps.origin.x, top = caps.origin.y;
    // Caps reaching past the picture give a zero border, not a negative one.
    float rgt = std::max(0.0f, fr.size.width - l - caps.size.width);
    float bot = std::max(0.0f, fr.size.height - top - caps.size.height);
    // Corners shrink together when the box is smaller than them.
    float fx = std::min(1.0f, w / std::max(1.0f, l + rgt));
    // The inner max avoids dividing by zero when there are no corners.
    float fy = std::min(1.0f, size.height / std::max(1.0f, top + bot));
    // With left and right corners of 20 and a box 30 wide, fx is 30 / 40 = 0.75; both become 15
    // and the empty middle column is skipped by quad.
    float dl = l * fx, dr = rgt * fx, dt = top * fy, db = bot * fy;
    float srcX[4] = {fr.origin.x, fr.origin.x + l, fr.origin.x + fr.size.width - rgt, fr.origin.x + fr.size.width};
    float srcY[4] = {fr.origin.y, fr.origin.y + top, fr.origin.y + fr.size.height - bot, fr.origin.y + fr.size.height};
    float dstX[4] = {ox, ox + dl, ox + w - dr, ox + w};
    // Destination rows go bottom-up while source rows go top-down.
    float dstY[4] = {size.height, size.height - dt, db, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            // The lower edge is the next dstY entry: at height 100 with dt 10, row 0 starts at y
            // 90 and is 10 high, so the top of the picture lands on top.
            Rect dst{dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col], dstY[row] - dstY[row + 1]};
            quad(src, dst);
        }
}

}  // namespace eng

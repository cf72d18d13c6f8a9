/*
 * Paints a panel's background and, when clipping is on, limits what is drawn below it to the
 * panel's box. visit wraps Widget::visit in a clip rectangle, which worldBox computes from the
 * node's transform. draw paints only the panel's own colour and picture, from the fields that the
 * setters store.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

namespace eng {

Layout::Layout() { setAnchorPoint({0, 0}); }

std::shared_ptr<Layout> Layout::create() { return std::make_shared<Layout>(); }

void Layout::setBackGroundColor(Color3B color) {
    setDrawn(_bgColor, color);
    setBackGroundColorType(BackGroundColorType::SOLID);
}

// All four corners are transformed because rotation or mirroring can put the extremes at different
// corners. A 100 x 50 box turned by 90 degrees gives an upright 50 x 100 rectangle.
Rect Layout::worldBox(const AffineTransform& t, Size s) {
    Vec2 p[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}), t.apply({s.width, s.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t flags) {
    if (!isVisible()) return;
    if (!isClippingEnabled()) {
        Widget::visit(renderer, parentTransform, flags);
        return;
    }
    renderer.pushClipRect(worldBox(parentTransform * getNodeToParentTransform(), getContentSize()));
    Widget::visit(renderer, parentTransform, flags);
    // Pairs with the push above; without it the clip would stay on for whatever is drawn next.
    renderer.popClipRect();
}

void Layout::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t) {
    Size s = getContentSize();
    std::uint8_t op = getDisplayedOpacity();
    if (_colorType == BackGroundColorType::SOLID) {
        Color3B c = _bgColor;
        Color3B d = getDisplayedColor();
        // The displayed colour tints the background channel by channel: 200 under a tint of 128
        // gives 200 * 128 / 255 = 100.
        Color4B fill{static_cast<std::uint8_t>(c.r * d.r / 255), static_cast<std::uint8_t>(c.g * d.g / 255),
                     static_cast<std::uint8_t>(c.b * d.b / 255), static_cast<std::uint8_t>(_bgOpacity * op / 255)};
        renderer.drawSolidRect(Rect{0, 0, s.width, s.height}, fill, t);
    }
    if (!_bgImage.empty()) {
        Color3B d = getDisplayedColor();
        _bgImage.draw(renderer, t, s, Color4B{d.r, d.g, d.b, op}, _bgScale9, _bgCaps);
    }
}

}  // namespace eng

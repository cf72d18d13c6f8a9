/*
 * Keeps a list of primitives and replays it on each draw, so a shape added once stays until
 * clear(). The public drawing calls reduce to three stored kinds: outlines become lines, dots
 * become filled circles and rectangles become polygons. List order is drawing order. Items keep
 * the colours they were given; draw() applies the node's displayed colour and opacity to a copy.
 */
#include "engine/scene/DrawNode.h"

#include <cmath>
#include <numbers>

namespace eng {

std::shared_ptr<DrawNode> DrawNode::create() { return std::make_shared<DrawNode>(); }

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4B color, float width) {
    _items.push_back({Kind::Line, {from, to}, width, 0, color});
    markVisibleChange();
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4B color) {
    // Line items store the full width, so a radius of 3 becomes a width of 6. With the two end
    // dots, one segment adds three items to the list.
    _items.push_back({Kind::Line, {from, to}, radius * 2, 0, color});
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawDot(Vec2 pos, float radius, Color4B color) { drawSolidCircle(pos, radius, 24, color); }

void DrawNode::drawSolidCircle(Vec2 center, float radius, int segments, Color4B color) {
    _items.push_back({Kind::Circle, {center}, radius, segments, color});
    markVisibleChange();
}

void DrawNode::drawCircle(Vec2 center, float radius, int segments, Color4B color, float width) {
    // Fewer than three sides cannot enclose an area, so lower counts, zero and negatives included,
    // become a triangle.
    segments = std::max(segments, 3);
    Vec2 prev{center.x + radius, center.y};
    // Running up to i == segments brings the last point back to angle 2π and closes the ring. Four
    // segments of radius 10 go through (10,0), (0,10), (-10,0), (0,-10) and back, adding four line
    // items.
    for (int i = 1; i <= segments; ++i) {
        float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        Vec2 p{center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
        drawLine(prev, p, color, width);
        prev = p;
    }
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, Color4B color, float width) {
    Vec2 a = origin, b{destination.x, origin.y}, c = destination, d{origin.x, destination.y};
    drawLine(a, b, color, width);
    drawLine(b, c, color, width);
    drawLine(c, d, color, width);
    drawLine(d, a, color, width);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4B color) {
    drawPolygon({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, color, 0, {});
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth, Color4B border) {
    if (points.size() < 2) return;
    // A fill needs three corners; two points can still get a border below.
    if (fill.a > 0 && points.size() >= 3) {
        _items.push_back({Kind::Polygon, points, 0, 0, fill});
        markVisibleChange();
    }
    if (borderWidth > 0)
        for (size_t i = 0; i < points.size(); ++i)
            drawLine(points[i], points[(i + 1) % points.size()], border, borderWidth);
}

void DrawNode::clear() {
    if (_items.empty()) return;
    _items.clear();
    markVisibleChange();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t) {
    Color3B tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.0f;
    for (const auto& it : _items) {
        // Colour channels truncate (200 * 128 / 255 gives 100), while alpha is rounded so that
        // float error cannot drop it by one.
        Color4B c{static_cast<std::uint8_t>(it.color.r * tint.r / 255),
                  static_cast<std::uint8_t>(it.color.g * tint.g / 255),
                  static_cast<std::uint8_t>(it.color.b * tint.b / 255),
                  static_cast<std::uint8_t>(std::lround(it.color.a * opacity))};
        switch (it.kind) {
            case Kind::Line: renderer.drawLine(it.points[0], it.points[1], it.size, c, transform, _blend); break;
            case Kind::Circle:
                renderer.drawSolidCircle(it.points[0], it.size, it.segments, c, transform, _blend);
                break;
            case Kind::Polygon: renderer.drawSolidPolygon(it.points, c, transform, _blend); break;
        }
    }
}

}  // namespace eng

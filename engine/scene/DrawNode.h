#pragma once
// A node that keeps a list of primitives and draws them every frame in its own space:
// lines, thick segments, dots and filled circles, rectangles and polygons. The blend mode
// applies to everything it draws (BlendMode::Erase clears what it covers, for drawing into
// a render target). Opacity and colour of the node multiply the primitives' colours.
#include <vector>

#include "engine/core/VisibleChange.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class DrawNode : public Node {
public:
    static std::shared_ptr<DrawNode> create();

    void drawLine(Vec2 from, Vec2 to, Color4B color, float width = 1);
    // A line of the given radius with round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4B color);
    void drawDot(Vec2 pos, float radius, Color4B color);
    void drawSolidCircle(Vec2 center, float radius, int segments, Color4B color);
    void drawCircle(Vec2 center, float radius, int segments, Color4B color, float width = 1);
    void drawRect(Vec2 origin, Vec2 destination, Color4B color, float width = 1);
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4B color);
    // Convex polygon: filled (when fill alpha > 0) and outlined (when borderWidth > 0).
    void drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth, Color4B border);
    void drawSolidPoly(const std::vector<Vec2>& points, Color4B color) { drawPolygon(points, color, 0, {}); }
    void clear();
    bool isEmpty() const { return _items.empty(); }
    std::size_t primitiveCount() const { return _items.size(); }

    void setBlendMode(BlendMode mode) { setDrawn(_blend, mode); }
    BlendMode getBlendMode() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    enum class Kind { Line, Circle, Polygon };
    struct Item {
        Kind kind;
        std::vector<Vec2> points;  // line: 2; circle: centre; polygon: corners
        float size = 0;            // line width, circle radius
        int segments = 0;
        Color4B color;
    };
    std::vector<Item> _items;
    BlendMode _blend = BlendMode::Normal;
};

}  // namespace eng

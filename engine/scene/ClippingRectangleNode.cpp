/*
 * Limits the drawing of a node and its children to a rectangle given in the node's own space.
 * While visiting, the region is turned into a world rectangle, pushed as clip, and popped after
 * the subtree is drawn.
 */
#include "engine/scene/ClippingRectangleNode.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace eng {

namespace {
// Upright box around the four transformed corners. All four are needed, as rotation can make any
// of them the outermost: a unit square turned by 45 degrees gives a box about 1.41 wide.
Rect hull(const AffineTransform& t, const Rect& r) {
    Vec2 p[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}), t.apply({r.maxX(), r.maxY()}),
                 t.apply({r.minX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

std::shared_ptr<ClippingRectangleNode> ClippingRectangleNode::create() {
    return std::make_shared<ClippingRectangleNode>();
}

std::shared_ptr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& clippingRegion) {
    auto n = create();
    n->setClippingRegion(clippingRegion);
    return n;
}

Rect ClippingRectangleNode::getWorldClippingRegion() const { return hull(getNodeToWorldTransform(), _region); }

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t flags) {
    if (!isVisible()) return;
    if (!_enabled) {
        Node::visit(renderer, parentTransform, flags);
        return;
    }
    // Both early returns lie before this push, so each push meets its pop.
    renderer.pushClipRect(hull(parentTransform * getNodeToParentTransform(), _region));
    Node::visit(renderer, parentTransform, flags);
    renderer.popClipRect();
}

}  // namespace eng

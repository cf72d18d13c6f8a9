#pragma once
// Cuts its children (and itself) to a rectangle of its own space. Under rotation the cut is
// the rectangle's axis-aligned hull in world space.
#include "engine/core/VisibleChange.h"
#include "engine/scene/Node.h"

namespace eng {

class ClippingRectangleNode : public Node {
public:
    static std::shared_ptr<ClippingRectangleNode> create();
    static std::shared_ptr<ClippingRectangleNode> create(const Rect& clippingRegion);

    void setClippingRegion(const Rect& region) { setDrawn(_region, region); }
    const Rect& getClippingRegion() const { return _region; }
    void setClippingEnabled(bool enabled) { setDrawn(_enabled, enabled); }
    bool isClippingEnabled() const { return _enabled; }
    // The region in world space, as the renderer cuts it.
    Rect getWorldClippingRegion() const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t flags = 0) override;

private:
    Rect _region;
    bool _enabled = true;
};

}  // namespace eng

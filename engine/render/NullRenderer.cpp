/*
 * Records each draw as a bounding box with its colour, texture, clip and target instead of
 * rasterising it; the list restarts at beginFrame and stays readable after endFrame.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace eng {

void NullRenderer::beginFrame(Color4B) {
    frameStarted();
    _records.clear();
}

void NullRenderer::endFrame() { runCaptures(); }

void NullRenderer::submit(DrawKind kind, const Texture* texture, std::span<const RenderVertex> vertices,
                          std::span<const int>, BlendMode blend) {
    // Reading vertices[0] relies on drawTriangles dropping empty spans. Indices are ignored, so
    // the box covers every vertex given.
    float x0 = vertices[0].pos.x, x1 = x0, y0 = vertices[0].pos.y, y1 = y0;
    for (const auto& v : vertices) {
        x0 = std::min(x0, v.pos.x);
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
    }
    _records.push_back({kind, texture, texture ? texture->getPath() : std::string(), Rect(x0, y0, x1 - x0, y1 - y0),
                        vertices[0].color, blend, getClipRect(), currentTarget(), static_cast<int>(vertices.size())});
}

std::optional<Image> NullRenderer::readBound() {
    if (Texture* t = currentTarget()) return Image(t->getPixelsWide(), t->getPixelsHigh());
    return Image(static_cast<int>(_pixels.width), static_cast<int>(_pixels.height));
}

}  // namespace eng

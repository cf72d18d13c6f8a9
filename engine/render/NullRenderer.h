#pragma once
// Draws nothing and records every primitive, so unit tests can assert what was drawn.
// Redraws as a window does (only after a visible change), so tests can count the frames.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class NullRenderer final : public Renderer {
public:
    struct Record {
        DrawKind kind;
        const Texture* texture;
        std::string texturePath;  // the texture's path, empty for flat primitives
        Rect bounds;              // world-space bounding box of the vertices
        Color4B color;            // of the first vertex
        BlendMode blend;
        std::optional<Rect> clip;
        const Texture* target;  // render target drawn into, null for the screen
        int vertexCount;
    };

    explicit NullRenderer(Size pixels = {1136, 640}) : _pixels(pixels) { setRedrawPolicy(RedrawPolicy::WhenChanged); }

    void beginFrame(Color4B clear) override;
    void endFrame() override;
    Size getPixelSize() const override { return _pixels; }

    const std::vector<Record>& records() const { return _records; }
    void clearRecords() { _records.clear(); }

protected:
    void submit(DrawKind kind, const Texture* texture, std::span<const RenderVertex> vertices,
                std::span<const int> indices, BlendMode blend) override;
    void clearBound(Color4B color) override {}
    // A blank picture of the output size, so capture roads work without pixels.
    std::optional<Image> readBound() override;

private:
    Size _pixels;
    std::vector<Record> _records;
};

}  // namespace eng

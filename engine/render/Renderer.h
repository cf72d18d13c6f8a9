#pragma once
// What the scene graph draws through. Backends: an SDL2 window, an offscreen software
// surface (headless, PNG capture), and a null backend for unit tests that records calls.
//
// Coordinates given to the drawing calls are world (design) coordinates: 1136 x 640 by
// default, y up, mapped with exact fit onto the window, the surface, or the render target
// being drawn into (a target of w x h pixels covers world (0,0)-(w,h)).
// Every primitive becomes triangles handed to one backend hook, so each backend only has
// to rasterise, clip, switch targets and read pixels back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/Image.h"

namespace eng {

class Texture;

enum class BlendMode {
    Normal,    // source over, straight alpha
    Additive,  // source * alpha added to what is there
    Erase,     // covered pixels become fully transparent (scratch cards)
};

// A point of a triangle: world position, colour (alpha = opacity), texture coordinate
// (0..1, from the texture's top-left corner; ignored without a texture).
struct RenderVertex {
    Vec2 pos;
    Color4B color;
    Vec2 uv;
};

enum class DrawKind { Quad, Triangles, Line, Rect, SolidRect, Circle, Polygon };

// When the director's frame draws through a renderer. A screenshot asked for is always
// taken from a frame drawn in full.
enum class RedrawPolicy {
    EveryFrame,   // changed or not
    WhenChanged,  // only after something visible changed: a window keeps its last picture
    WhenRead,     // only when something reads the picture (headless: screenshots)
};

// A textured (or flat, when texture is null) rectangle of `size` local units, placed by
// `transform` (local -> world). Local (0,0) is the bottom-left corner.
struct TexturedQuad {
    const Texture* texture = nullptr;
    Rect textureRect;  // in texture pixels, origin at the top-left; empty = the whole texture
    Size size;
    AffineTransform transform;
    Color4B color;
    BlendMode blend = BlendMode::Normal;
    bool flipX = false;
    bool flipY = false;
};

class Renderer {
public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;

    RedrawPolicy getRedrawPolicy() const { return _policy; }
    void setRedrawPolicy(RedrawPolicy policy) { _policy = policy; }
    // Frames begun since the renderer was made.
    int getFramesDrawn() const { return _framesDrawn; }

    // Design space and the output it is fitted onto.
    Size getDesignSize() const { return _design; }
    void setDesignSize(Size s) { _design = s; }
    virtual Size getPixelSize() const { return _design; }
    // A point in window pixels (y down, as input events give it) in design space.
    Vec2 windowToDesign(Vec2 px) const;

    // Primitives. Transforms map the given local coordinates to world space.
    void drawQuad(const TexturedQuad& quad);
    void drawTriangles(const Texture* texture, std::span<const RenderVertex> vertices, std::span<const int> indices,
                       BlendMode blend = BlendMode::Normal, DrawKind kind = DrawKind::Triangles);
    void drawLine(Vec2 from, Vec2 to, float width, Color4B color, const AffineTransform& t = {},
                  BlendMode blend = BlendMode::Normal);
    void drawRect(const Rect& r, float lineWidth, Color4B color, const AffineTransform& t = {},
                  BlendMode blend = BlendMode::Normal);
    void drawSolidRect(const Rect& r, Color4B color, const AffineTransform& t = {},
                       BlendMode blend = BlendMode::Normal);
    void drawSolidCircle(Vec2 center, float radius, int segments, Color4B color, const AffineTransform& t = {},
                         BlendMode blend = BlendMode::Normal);
    // Convex polygon, filled as a fan.
    void drawSolidPolygon(std::span<const Vec2> points, Color4B color, const AffineTransform& t = {},
                          BlendMode blend = BlendMode::Normal);

    // Clipping by world rectangles; a nested one is intersected with the one around it.
    void pushClipRect(const Rect& world);
    void popClipRect();
    std::optional<Rect> getClipRect() const;

    // Draw into a texture made by Texture::createRenderTarget until endTarget. Targets nest.
    // A clear colour, when given, fills the target first. False when the backend cannot.
    bool beginTarget(const std::shared_ptr<Texture>& target, std::optional<Color4B> clear = std::nullopt);
    void endTarget();
    bool isDrawingIntoTarget() const { return !_targets.empty(); }
    // Clears the target being drawn into (or the screen) to a colour, ignoring the clip.
    void clearCurrent(Color4B color);

    // What has been drawn so far into the screen output, top row first: the last drawn
    // frame when called between frames (which may be old; captureScreen gets a fresh one).
    std::optional<Image> readPixels();
    // The current pixels of a render target (also stored in the texture).
    std::optional<Image> readTexture(const std::shared_ptr<Texture>& target);

    // Screenshot to a PNG file, taken at the end of the current frame after drawing.
    // The callback gets (false, path) when reading or writing failed.
    using CaptureCallback = std::function<void(bool ok, const std::string& path)>;
    void captureScreen(const std::string& path, CaptureCallback done);
    bool hasPendingCaptures() const { return !_captures.empty(); }

    // Numbers of the last finished frame, for the benchmark and for tests.
    int getDrawCallsLastFrame() const { return _drawCallsLastFrame; }

    // A texture going away tells the backend that uploaded it.
    virtual void forgetTexture(Texture& texture) {}

protected:
    // Backend hooks. Vertices are already in world space.
    virtual void submit(DrawKind kind, const Texture* texture, std::span<const RenderVertex> vertices,
                        std::span<const int> indices, BlendMode blend) {}
    virtual void applyClip(const std::optional<Rect>& worldClip) {}
    // target null: back to the screen output.
    virtual bool bindTarget(Texture* target) { return true; }
    virtual void clearBound(Color4B color) {}
    virtual std::optional<Image> readBound() { return std::nullopt; }

    // Size in world units of what is being drawn into (design size, or the target's size).
    Size currentWorldSize() const;
    Texture* currentTarget() const { return _targets.empty() ? nullptr : _targets.back().texture.get(); }

    // Backends call these from beginFrame/endFrame.
    void frameStarted();
    // Takes the screenshots asked for during this frame; call after drawing, before presenting.
    void runCaptures();

private:
    struct TargetState {
        std::shared_ptr<Texture> texture;
        std::vector<Rect> clips;
    };
    Size _design{1136, 640};
    std::vector<Rect> _clips;  // of the current output
    std::vector<TargetState> _targets;
    std::vector<std::pair<std::string, CaptureCallback>> _captures;
    std::vector<RenderVertex> _scratch;
    std::vector<int> _scratchIdx;
    int _drawCalls = 0;
    int _drawCallsLastFrame = 0;
    int _framesDrawn = 0;
    RedrawPolicy _policy = RedrawPolicy::EveryFrame;
};

}  // namespace eng

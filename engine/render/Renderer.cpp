/*
 * Reduces every shape to world-space triangles, which pass through drawTriangles to the backend's
 * submit. Around that it keeps a stack of clip rectangles, a stack of render targets and a queue
 * of screenshots, and tells the backend of changes through applyClip and bindTarget. A backend
 * calls frameStarted before drawing, which resets both stacks, and runCaptures after it, which
 * serves the queue from a single read-back. Pushes and pops must pair up within a frame; a stray
 * pop only logs a warning.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Vec2 Renderer::windowToDesign(Vec2 px) const {
    Size out = getPixelSize();
    if (out.width <= 0 || out.height <= 0) return px;
    // Y is flipped as well as scaled. With a 1136 x 640 design on a 2272 x 1280 output, pixel
    // (568, 320) gives x = 284 and y = 640 - 160 = 480.
    return {px.x * _design.width / out.width, _design.height - px.y * _design.height / out.height};
}

Size Renderer::currentWorldSize() const {
    if (auto* t = currentTarget()) return t->getContentSize();
    return _design;
}

void Renderer::drawQuad(const TexturedQuad& q) {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (q.texture && q.texture->getPixelsWide() > 0 && q.texture->getPixelsHigh() > 0) {
        Rect r = q.textureRect;
        if (r.size.width <= 0 || r.size.height <= 0)
            r = Rect(0, 0, q.texture->getContentSize().width, q.texture->getContentSize().height);
        float tw = static_cast<float>(q.texture->getPixelsWide());
        float th = static_cast<float>(q.texture->getPixelsHigh());
        // Pixels become fractions of the texture: on a 100 x 50 texture, a rect at (10, 5) of size
        // 20 x 10 gives u 0.1 to 0.3 and v 0.1 to 0.3.
        u0 = r.minX() / tw;
        u1 = r.maxX() / tw;
        v0 = r.minY() / th;
        v1 = r.maxY() / th;
    }
    // Flipping swaps texture coordinates only, so the corners, and with them the quad's place in
    // the world, stay as they are.
    if (q.flipX) std::swap(u0, u1);
    if (q.flipY) std::swap(v0, v1);
    const float w = q.size.width, h = q.size.height;
    // Local y up: the bottom edge samples the texture's lower row (v1).
    RenderVertex v[4] = {
        {q.transform.apply({0, 0}), q.color, {u0, v1}},
        {q.transform.apply({w, 0}), q.color, {u1, v1}},
        {q.transform.apply({w, h}), q.color, {u1, v0}},
        {q.transform.apply({0, h}), q.color, {u0, v0}},
    };
    static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(q.texture, v, idx, q.blend, DrawKind::Quad);
}

void Renderer::drawTriangles(const Texture* texture, std::span<const RenderVertex> vertices,
                             std::span<const int> indices, BlendMode blend, DrawKind kind) {
    // Backends may read vertices[0] without checking, because empty input stops here and is not
    // counted as a draw call.
    if (vertices.empty()) return;
    ++_drawCalls;
    submit(kind, texture, vertices, indices, blend);
}

void Renderer::drawLine(Vec2 from, Vec2 to, float width, Color4B color, const AffineTransform& t, BlendMode blend) {
    // The ends are transformed first and the width applied afterwards, so a scale in t does not
    // thicken the line. From (0,0) to (10,0) with width 4, n is (0,2) and the corners lie at y = 2
    // and y = -2.
    Vec2 a = t.apply(from), b = t.apply(to);
    Vec2 d = b - a;
    float len = d.length();
    float half = std::max(width, 1.0f) * 0.5f;
    // A zero-length line still marks its point, as a square of the line's width.
    Vec2 n = len > 0 ? Vec2(-d.y / len, d.x / len) * half : Vec2(half, 0);
    Vec2 e = len > 0 ? Vec2(0, 0) : Vec2(0, half);
    RenderVertex v[4] = {
        {a + n - e, color, {}},
        {b + n + e, color, {}},
        {b - n + e, color, {}},
        {a - n - e, color, {}},
    };
    static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(nullptr, v, idx, blend, DrawKind::Line);
}

void Renderer::drawRect(const Rect& r, float lineWidth, Color4B color, const AffineTransform& t, BlendMode blend) {
    Vec2 p[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
    // An outline therefore counts as four draw calls of kind Line.
    for (int i = 0; i < 4; ++i) drawLine(p[i], p[(i + 1) % 4], lineWidth, color, t, blend);
}

void Renderer::drawSolidRect(const Rect& r, Color4B color, const AffineTransform& t, BlendMode blend) {
    RenderVertex v[4] = {
        {t.apply({r.minX(), r.minY()}), color, {}},
        {t.apply({r.maxX(), r.minY()}), color, {}},
        {t.apply({r.maxX(), r.maxY()}), color, {}},
        {t.apply({r.minX(), r.maxY()}), color, {}},
    };
    static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(nullptr, v, idx, blend, DrawKind::SolidRect);
}

void Renderer::drawSolidCircle(Vec2 center, float radius, int segments, Color4B color, const AffineTransform& t,
                               BlendMode blend) {
    segments = std::max(segments, 3);
    // The scratch buffers are shared with drawSolidPolygon and refilled by the next such call, so
    // submit must not keep the spans after it returns.
    _scratch.clear();
    _scratchIdx.clear();
    _scratch.push_back({t.apply(center), color, {}});
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        _scratch.push_back({t.apply({center.x + radius * std::cos(a), center.y + radius * std::sin(a)}), color, {}});
    }
    for (int i = 0; i < segments; ++i) {
        _scratchIdx.push_back(0);
        _scratchIdx.push_back(1 + i);
        // The modulo closes the rim. With 4 segments the rim is vertices 1 to 4, and the last
        // triangle is (0, 4, 1).
        _scratchIdx.push_back(1 + (i + 1) % segments);
    }
    drawTriangles(nullptr, _scratch, _scratchIdx, blend, DrawKind::Circle);
}

void Renderer::drawSolidPolygon(std::span<const Vec2> points, Color4B color, const AffineTransform& t,
                                BlendMode blend) {
    if (points.size() < 3) return;
    _scratch.clear();
    _scratchIdx.clear();
    for (auto p : points) _scratch.push_back({t.apply(p), color, {}});
    // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4).
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        _scratchIdx.push_back(0);
        _scratchIdx.push_back(static_cast<int>(i));
        _scratchIdx.push_back(static_cast<int>(i + 1));
    }
    drawTriangles(nullptr, _scratch, _scratchIdx, blend, DrawKind::Polygon);
}

namespace {
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that do not meet give a size of zero, never a negative one; the clip then lets
    // nothing through.
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}
}  // namespace

void Renderer::pushClipRect(const Rect& world) {
    // Each entry is already cut by those below it, so the top alone is the effective clip and a
    // pop only has to apply the new top.
    Rect r = _clips.empty() ? world : intersect(_clips.back(), world);
    _clips.push_back(r);
    applyClip(r);
}

void Renderer::popClipRect() {
    if (_clips.empty()) {
        log::warn("Renderer: popClipRect without a matching push");
        return;
    }
    _clips.pop_back();
    applyClip(getClipRect());
}

std::optional<Rect> Renderer::getClipRect() const {
    if (_clips.empty()) return std::nullopt;
    return _clips.back();
}

bool Renderer::beginTarget(const std::shared_ptr<Texture>& target, std::optional<Color4B> clear) {
    if (!target || !target->isRenderTarget()) return false;
    if (!bindTarget(target.get())) return false;
    // The outer clips are set aside because they are in the outer output's coordinates. The shared
    // pointer keeps the texture alive while it is on the stack. This comes after the bind, so a
    // failed bind leaves both stacks untouched, and no endTarget is due.
    _targets.push_back({target, std::move(_clips)});
    _clips.clear();
    // Must follow the push, since a backend scales clips by currentTarget.
    applyClip(std::nullopt);
    if (clear) clearBound(*clear);
    return true;
}

void Renderer::endTarget() {
    if (_targets.empty()) {
        log::warn("Renderer: endTarget without a matching beginTarget");
        return;
    }
    // The clips are moved out before pop_back destroys the entry holding them.
    _clips = std::move(_targets.back().clips);
    _targets.pop_back();
    bindTarget(currentTarget());
    applyClip(getClipRect());
}

void Renderer::clearCurrent(Color4B color) { clearBound(color); }

std::optional<Image> Renderer::readPixels() {
    if (!_targets.empty()) {
        // Read the screen even while a target is bound.
        Texture* t = currentTarget();
        bindTarget(nullptr);
        auto img = readBound();
        bindTarget(t);
        return img;
    }
    return readBound();
}

std::optional<Image> Renderer::readTexture(const std::shared_ptr<Texture>& target) {
    if (!target || !target->isRenderTarget()) return std::nullopt;
    Texture* previous = currentTarget();
    if (!bindTarget(target.get())) return std::nullopt;
    auto img = readBound();
    bindTarget(previous);
    // A failed read leaves the texture's stored copy as it was.
    if (img) target->keepReadback(*img);
    return img;
}

void Renderer::captureScreen(const std::string& path, CaptureCallback done) {
    _captures.emplace_back(path, std::move(done));
}

void Renderer::frameStarted() {
    ++_framesDrawn;
    _drawCalls = 0;
    // Drops whatever an unfinished frame left on the stacks. No target is unbound here, so the
    // backend must have the screen bound already.
    _clips.clear();
    _targets.clear();
    applyClip(std::nullopt);
}

void Renderer::runCaptures() {
    _drawCallsLastFrame = _drawCalls;
    if (_captures.empty()) return;
    // The queue is emptied before the callbacks run, so one that calls captureScreen again queues
    // for a later frame and does not change the list being walked.
    auto captures = std::move(_captures);
    _captures.clear();
    std::optional<Image> img = readPixels();
    for (auto& [path, done] : captures) {
        bool ok = img && img->savePng(path);
        if (!ok) log::warn("Renderer: screenshot not written: " + path);
        if (done) done(ok, path);
    }
}

}  // namespace eng

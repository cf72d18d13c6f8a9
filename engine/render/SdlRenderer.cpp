/*
 * Converts world-space triangles to output pixels and hands them to SDL in batches that share a
 * texture and blend mode. submit scales and flips the vertices, tries copyQuad for upright quads,
 * and otherwise collects triangles through addTriangle until flush sends them. Clip changes,
 * target switches, clears and read-backs call flush first, so that earlier triangles land under
 * the old state. handleFor creates SDL textures on first use and notes them in the texture's
 * binding and in _uploaded, which forgetAll walks at the end. attach must supply the SDL renderer
 * before a frame starts.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

SdlRenderer::~SdlRenderer() { forgetAll(); }

void SdlRenderer::forgetAll() {
    // Textures go before the renderer, because SDL_DestroyRenderer frees the textures that are
    // left and their handles would then be destroyed twice. Emptying the set and nulling _sdl
    // makes a second call harmless.
    for (Texture* t : _uploaded) {
        auto& b = t->binding();
        if (b.handle) SDL_DestroyTexture(static_cast<SDL_Texture*>(b.handle));
        b = {};
    }
    _uploaded.clear();
    if (_sdl) SDL_DestroyRenderer(_sdl);
    _sdl = nullptr;
}

void SdlRenderer::attach(SDL_Renderer* renderer) { _sdl = renderer; }

Size SdlRenderer::getPixelSize() const {
    int w = 0, h = 0;
    if (_sdl) SDL_GetRendererOutputSize(_sdl, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::forgetTexture(Texture& texture) {
    auto& b = texture.binding();
    if (b.handle) {
        // Triangles still waiting with this texture are drawn now, while the handle exists.
        if (_batchTexture == b.handle) flush();
        SDL_DestroyTexture(static_cast<SDL_Texture*>(b.handle));
    }
    b = {};
    _uploaded.erase(&texture);
}

SDL_Texture* SdlRenderer::handleFor(const Texture& texture) {
    auto& b = texture.binding();
    // A texture has one binding, so one renderer at a time holds its upload. The former owner
    // empties the binding, and as b is a reference, the handle read next is null and a new one
    // gets made here.
    if (b.renderer && b.renderer != this) b.renderer->forgetTexture(const_cast<Texture&>(texture));
    auto* handle = static_cast<SDL_Texture*>(b.handle);
    if (texture.isRenderTarget()) {
        if (!handle) {
            handle = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       texture.getPixelsWide(), texture.getPixelsHigh());
            if (!handle) {
                log::error(std::string("Renderer: render target not made: ") + SDL_GetError());
                return nullptr;
            }
            // A new target's contents are undefined, so it is cleared to transparent. This can run
            // in the middle of drawing, hence the return to the target that was bound.
            SDL_Texture* previous = SDL_GetRenderTarget(_sdl);
            SDL_SetRenderTarget(_sdl, handle);
            SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 0);
            SDL_RenderClear(_sdl);
            SDL_SetRenderTarget(_sdl, previous);
        }
    } else if (!handle || b.version != texture.version()) {
        const Image& img = texture.getImage();
        // Without a handle, submit drops the draw.
        if (img.empty()) return nullptr;
        int w = 0, h = 0;
        if (handle) SDL_QueryTexture(handle, nullptr, nullptr, &w, &h);
        if (!handle || w != img.width || h != img.height) {
            if (handle) SDL_DestroyTexture(handle);
            handle = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
            if (!handle) {
                b = {};
                _uploaded.erase(const_cast<Texture*>(&texture));
                log::error(std::string("Renderer: texture not uploaded: ") + SDL_GetError());
                return nullptr;
            }
        }
        SDL_UpdateTexture(handle, nullptr, img.rgba.data(), img.width * 4);
    }
    b.renderer = this;
    b.handle = handle;
    b.version = texture.version();
    _uploaded.insert(const_cast<Texture*>(&texture));
    return handle;
}

void SdlRenderer::startFrame(Color4B clear) {
    // Leftovers of an abandoned frame are dropped first; otherwise the applyClip inside
    // frameStarted would flush them into this one.
    _verts.clear();
    _indices.clear();
    SDL_SetRenderTarget(_sdl, nullptr);
    frameStarted();
    SDL_SetRenderDrawColor(_sdl, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_sdl);
}

void SdlRenderer::finishFrame() {
    flush();
    if (isDrawingIntoTarget()) {
        log::warn("Renderer: frame ended inside a render target");
        SDL_SetRenderTarget(_sdl, nullptr);
    }
    runCaptures();
}

void SdlRenderer::flush() {
    if (_indices.empty()) {
        _verts.clear();
        return;
    }
    auto mode = static_cast<SDL_BlendMode>(_batchBlend);
    // SDL takes the blend mode of geometry from the texture if there is one, and from the
    // renderer's draw state if not.
    if (_batchTexture) {
        SDL_SetTextureBlendMode(_batchTexture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(_sdl, mode);
    }
    SDL_RenderGeometry(_sdl, _batchTexture, _verts.data(), static_cast<int>(_verts.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
    _verts.clear();
    _indices.clear();
}

// An unrotated picture (most sprites) goes through SDL's blitter, which is many times faster
// than its triangle filler on the software renderer. Expects the corner order of drawQuad.
bool SdlRenderer::copyQuad(SDL_Texture* handle, const Texture& texture) {
    const SDL_Vertex* v = _converted.data();
    auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    // Opposite corners must line up to within 0.01 pixel. Scaled and mirrored quads pass; a
    // quarter turn fails, because its bottom edge runs vertically.
    if (!same(v[0].position.y, v[1].position.y) || !same(v[2].position.y, v[3].position.y) ||
        !same(v[0].position.x, v[3].position.x) || !same(v[1].position.x, v[2].position.x))
        return false;
    // A copy has a single tint, so quads with differing corner colours go to the triangle path.
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&v[i].color, &v[0].color, sizeof(SDL_Color)) != 0) return false;
    float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    float su0 = v[0].tex_coord.x * tw, su1 = v[1].tex_coord.x * tw;  // along the bottom edge
    float sv0 = v[3].tex_coord.y * th, sv1 = v[0].tex_coord.y * th;  // top to bottom
    auto whole = [](float f) { return std::fabs(f - std::round(f)) < 0.01f; };
    // The source rectangle is in whole texels. An edge at texel 10 can be copied, but one at 10.5
    // is left to the triangles.
    if (!whole(su0) || !whole(su1) || !whole(sv0) || !whole(sv1)) return false;
    int flip = SDL_FLIP_NONE;
    // A flip is needed only when texture and screen run in opposite directions. With flipX, u
    // falls while x rises, so it flips; if the transform mirrors x too, both fall and the two
    // cancel out.
    if ((su1 < su0) != (v[1].position.x < v[0].position.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((sv1 < sv0) != (v[0].position.y < v[3].position.y)) flip |= SDL_FLIP_VERTICAL;
    SDL_Rect src{static_cast<int>(std::lround(std::min(su0, su1))), static_cast<int>(std::lround(std::min(sv0, sv1))),
                 static_cast<int>(std::lround(std::fabs(su1 - su0))),
                 static_cast<int>(std::lround(std::fabs(sv1 - sv0)))};
    SDL_FRect dst{std::min(v[0].position.x, v[1].position.x), std::min(v[0].position.y, v[3].position.y),
                  std::fabs(v[1].position.x - v[0].position.x), std::fabs(v[0].position.y - v[3].position.y)};
    // Nothing to draw still counts as handled, so submit does not fall back to triangles.
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;
    // The copy bypasses the batch, so waiting triangles go first to keep the painting order.
    flush();
    SDL_SetTextureBlendMode(handle, static_cast<SDL_BlendMode>(_batchBlend));
    SDL_SetTextureColorMod(handle, v[0].color.r, v[0].color.g, v[0].color.b);
    SDL_SetTextureAlphaMod(handle, v[0].color.a);
    SDL_RenderCopyExF(_sdl, handle, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    return true;
}

void SdlRenderer::submit(DrawKind kind, const Texture* texture, std::span<const RenderVertex> vertices,
                         std::span<const int> indices, BlendMode blend) {
    if (!_sdl) return;
    SDL_Texture* handle = nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // Erase ignores the texture, so a textured quad clears its whole rectangle, including where
    // the picture is transparent.
    bool erase = blend == BlendMode::Erase;
    if (erase) {
        // Writing transparent black without blending clears what the shape covers.
        mode = SDL_BLENDMODE_NONE;
    } else {
        if (blend == BlendMode::Additive) mode = SDL_BLENDMODE_ADD;
        if (texture) {
            handle = handleFor(*texture);
            if (!handle) return;
        }
    }
    // A batch has one texture and one blend mode; a change in either sends the old batch before
    // the new state is stored.
    if (handle != _batchTexture || static_cast<int>(mode) != _batchBlend) {
        flush();
        _batchTexture = handle;
        _batchBlend = static_cast<int>(mode);
    }
    Size world = currentWorldSize();
    Size px = currentTarget() ? currentTarget()->getContentSize() : getPixelSize();
    // Inside a target both sizes are the same and the scale is 1. On a 2272 x 1280 screen with the
    // default design it is 2, so world y = 600 becomes pixel y (640 - 600) * 2 = 80.
    float sx = world.width > 0 ? px.width / world.width : 1;
    float sy = world.height > 0 ? px.height / world.height : 1;
    _converted.clear();
    for (const auto& v : vertices) {
        SDL_Vertex sv;
        sv.position.x = v.pos.x * sx;
        sv.position.y = (world.height - v.pos.y) * sy;
        sv.color = erase ? SDL_Color{0, 0, 0, 0} : SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        sv.tex_coord.x = v.uv.x;
        sv.tex_coord.y = v.uv.y;
        _converted.push_back(sv);
    }
    if (kind == DrawKind::Quad && handle && _converted.size() == 4 && indices.size() == 6 && copyQuad(handle, *texture))
        return;
    auto triangle = [&](int a, int b, int c) { addTriangle(_converted[a], _converted[b], _converted[c], 0); };
    // Without indices, each three vertices in a row form a triangle and one or two left over are
    // ignored. With them, each index must be below the vertex count.
    if (indices.empty()) {
        for (size_t i = 0; i + 2 < _converted.size(); i += 3)
            triangle(static_cast<int>(i), static_cast<int>(i + 1), static_cast<int>(i + 2));
    } else {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) triangle(indices[i], indices[i + 1], indices[i + 2]);
    }
}

namespace {
// Averages position, texture coordinate and colour, so the pieces of a cut triangle keep its look.
// Colour halves round down: 255 and 0 give 127.
SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    SDL_Vertex m;
    m.position.x = (a.position.x + b.position.x) / 2;
    m.position.y = (a.position.y + b.position.y) / 2;
    m.tex_coord.x = (a.tex_coord.x + b.tex_coord.x) / 2;
    m.tex_coord.y = (a.tex_coord.y + b.tex_coord.y) / 2;
    m.color.r = static_cast<Uint8>((a.color.r + b.color.r) / 2);
    m.color.g = static_cast<Uint8>((a.color.g + b.color.g) / 2);
    m.color.b = static_cast<Uint8>((a.color.b + b.color.b) / 2);
    m.color.a = static_cast<Uint8>((a.color.a + b.color.a) / 2);
    return m;
}
}  // namespace

// SDL's software triangle filler overflows on triangles of several hundred thousand pixels
// (it crashes or draws nothing), so big triangles are cut into four until they are small.
void SdlRenderer::addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth) {
    float x0 = std::min({a.position.x, b.position.x, c.position.x});
    float x1 = std::max({a.position.x, b.position.x, c.position.x});
    float y0 = std::min({a.position.y, b.position.y, c.position.y});
    float y1 = std::max({a.position.y, b.position.y, c.position.y});
    // The test uses the bounding box. Half of a 1136 x 640 quad has 727040 pixels, then 568 x 320
    // = 181760 after one cut and 284 x 160 = 45440 after two, which is under 131072, so it ends as
    // 16 triangles. The depth limit caps one triangle at 4096 pieces.
    if (depth < 6 && (x1 - x0) * (y1 - y0) > 128.0f * 1024.0f) {
        SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
        addTriangle(a, ab, ca, depth + 1);
        addTriangle(ab, b, bc, depth + 1);
        addTriangle(ca, bc, c, depth + 1);
        addTriangle(ab, bc, ca, depth + 1);
        return;
    }
    // Pieces share no vertices, so the indices simply count on from the end of the batch.
    int base = static_cast<int>(_verts.size());
    _verts.push_back(a);
    _verts.push_back(b);
    _verts.push_back(c);
    _indices.push_back(base);
    _indices.push_back(base + 1);
    _indices.push_back(base + 2);
}

void SdlRenderer::applyClip(const std::optional<Rect>& worldClip) {
    if (!_sdl) return;
    flush();
    if (!worldClip) {
        SDL_RenderSetClipRect(_sdl, nullptr);
        return;
    }
    Size world = currentWorldSize();
    Size px = currentTarget() ? currentTarget()->getContentSize() : getPixelSize();
    float sx = world.width > 0 ? px.width / world.width : 1;
    float sy = world.height > 0 ? px.height / world.height : 1;
    // Edges are rounded rather than sizes, so clips that touch in the world also touch in pixels.
    int x0 = static_cast<int>(std::lround(worldClip->minX() * sx));
    int x1 = static_cast<int>(std::lround(worldClip->maxX() * sx));
    // The flip makes maxY the top edge: at scale 1 and height 640, world y 100 to 300 becomes
    // pixels 340 to 540.
    int y0 = static_cast<int>(std::lround((world.height - worldClip->maxY()) * sy));
    int y1 = static_cast<int>(std::lround((world.height - worldClip->minY()) * sy));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) {
        // SDL treats an empty rectangle as "no clip"; keep a one-pixel strip off the output instead.
        r = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(_sdl, &r);
}

bool SdlRenderer::bindTarget(Texture* target) {
    if (!_sdl) return false;
    // Waiting triangles belong to the output still bound, so they are drawn before the switch.
    flush();
    SDL_Texture* handle = nullptr;
    if (target) {
        handle = handleFor(*target);
        if (!handle) return false;
    }
    if (SDL_SetRenderTarget(_sdl, handle) != 0) {
        log::error(std::string("Renderer: cannot draw into target: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SdlRenderer::clearBound(Color4B color) {
    if (!_sdl) return;
    // Triangles left waiting would otherwise be drawn over the clear.
    flush();
    SDL_SetRenderDrawColor(_sdl, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_sdl);
}

std::optional<Image> SdlRenderer::readBound() {
    if (!_sdl) return std::nullopt;
    flush();
    int w = 0, h = 0;
    if (SDL_Texture* t = SDL_GetRenderTarget(_sdl)) {
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(_sdl, &w, &h);
    }
    if (w <= 0 || h <= 0) return std::nullopt;
    // The clip rectangle limits reading too; lift it for the read.
    SDL_Rect clip;
    SDL_RenderGetClipRect(_sdl, &clip);
    bool clipped = SDL_RenderIsClipEnabled(_sdl);
    SDL_RenderSetClipRect(_sdl, nullptr);
    Image img(w, h);
    int rc = SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4);
    // The clip is put back before the result is checked, so a failed read does not leave it
    // lifted.
    if (clipped) SDL_RenderSetClipRect(_sdl, &clip);
    if (rc != 0) {
        log::error(std::string("Renderer: read-back failed: ") + SDL_GetError());
        return std::nullopt;
    }
    return img;
}

}  // namespace eng

#pragma once
// Shared part of the SDL2 backends: triangles through SDL_RenderGeometry, batched while
// texture and blend stay the same; clip rectangles; render targets; read-back.
#include <unordered_set>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;
    Size getPixelSize() const override;
    void forgetTexture(Texture& texture) override;

protected:
    SdlRenderer() = default;
    // Takes ownership of the SDL renderer.
    void attach(SDL_Renderer* renderer);
    SDL_Renderer* sdl() const { return _sdl; }
    // Frees every uploaded texture and the SDL renderer; subclasses call it before
    // freeing what the renderer draws into.
    void forgetAll();

    void startFrame(Color4B clear);
    // Flushes, takes the screenshots of the frame; the subclass presents afterwards.
    void finishFrame();

    void submit(DrawKind kind, const Texture* texture, std::span<const RenderVertex> vertices,
                std::span<const int> indices, BlendMode blend) override;
    void applyClip(const std::optional<Rect>& worldClip) override;
    bool bindTarget(Texture* target) override;
    void clearBound(Color4B color) override;
    std::optional<Image> readBound() override;

private:
    SDL_Texture* handleFor(const Texture& texture);
    void flush();
    bool copyQuad(SDL_Texture* handle, const Texture& texture);
    void addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth);

    SDL_Renderer* _sdl = nullptr;
    std::unordered_set<Texture*> _uploaded;
    // The batch being collected.
    std::vector<SDL_Vertex> _verts;
    std::vector<int> _indices;
    std::vector<SDL_Vertex> _converted;
    SDL_Texture* _batchTexture = nullptr;
    int _batchBlend = -1;
};

}  // namespace eng

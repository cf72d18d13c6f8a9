/*
 * Ties an SDL software renderer to a memory surface and runs the base class's frame steps on it,
 * presenting only after finishFrame has taken the captures.
 */
#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(int pixelsWide, int pixelsHigh) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pixelsWide, pixelsHigh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log::error(std::string("OffscreenRenderer: no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        log::error(std::string("OffscreenRenderer: no software renderer: ") + SDL_GetError());
        // No object owns the surface yet, so it is freed by hand here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
    r->_surface = surface;
    r->attach(sdl);
    r->setRedrawPolicy(RedrawPolicy::WhenRead);
    return r;
}

OffscreenRenderer::~OffscreenRenderer() {
    // The base destroys the SDL renderer; the surface must outlive it.
    SdlRenderer::forgetAll();
    // The base destructor calls forgetAll again, which then finds no textures and a null renderer
    // and does nothing.
    if (_surface) SDL_FreeSurface(_surface);
}

void OffscreenRenderer::beginFrame(Color4B clear) { startFrame(clear); }

void OffscreenRenderer::endFrame() {
    finishFrame();
    SDL_RenderPresent(sdl());
}

}  // namespace eng

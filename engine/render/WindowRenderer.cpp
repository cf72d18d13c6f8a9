/*
 * Opens an SDL window with a renderer on it and presents finished frames there. create acquires
 * the video subsystem, the window and the renderer in that order, and undoes the earlier steps
 * when a later one fails. Drawing itself is left to SdlRenderer, between beginFrame and endFrame.
 */
#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

std::unique_ptr<WindowRenderer> WindowRenderer::create(const std::string& title, int pixelsWide, int pixelsHigh) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("WindowRenderer: no video: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelsWide,
                                          pixelsHigh, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        log::error(std::string("WindowRenderer: no window: ") + SDL_GetError());
        // SDL counts subsystem starts, so each failure after the start gives its own one back.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Vsync where the driver offers it; a driver that refuses the flag is asked again without.
    SDL_Renderer* sdl = nullptr;
    for (Uint32 kind : {SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE}) {
        for (Uint32 vsync : {Uint32(SDL_RENDERER_PRESENTVSYNC), Uint32(0)}) {
            // The first success ends the search: accelerated with vsync, accelerated without, then
            // software in the same order. Render targets are required in every case.
            if (!sdl) sdl = SDL_CreateRenderer(window, -1, kind | vsync | SDL_RENDERER_TARGETTEXTURE);
        }
    }
    if (!sdl) {
        log::error(std::string("WindowRenderer: no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<WindowRenderer> r(new WindowRenderer());
    r->_window = window;
    r->attach(sdl);
    r->setRedrawPolicy(RedrawPolicy::WhenChanged);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0)
        log::info(std::string("WindowRenderer: ") + SDL_GetCurrentVideoDriver() + ", " + info.name +
                  ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ", no vsync"));
    return r;
}

WindowRenderer::~WindowRenderer() {
    // Must come before the window goes: the base destructor runs only after this body, when the
    // renderer's window would already be destroyed.
    SdlRenderer::forgetAll();
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void WindowRenderer::beginFrame(Color4B clear) { startFrame(clear); }

void WindowRenderer::endFrame() {
    // Flushing and screenshots come before presenting, since SDL leaves the back buffer's contents
    // undefined afterwards.
    finishFrame();
    SDL_RenderPresent(sdl());
}

unsigned int WindowRenderer::getWindowId() const { return _window ? SDL_GetWindowID(_window) : 0; }

}  // namespace eng

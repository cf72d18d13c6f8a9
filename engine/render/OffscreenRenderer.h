#pragma once
// Headless backend: SDL's software renderer drawing into a memory surface. Needs no video
// device, so it runs in CI; screenshots and read-back work as with a window. Nobody looks
// at the surface, so the director draws into it only for a screenshot (RedrawPolicy::WhenRead).
#include <memory>

#include "engine/render/SdlRenderer.h"

struct SDL_Surface;

namespace eng {

class OffscreenRenderer final : public SdlRenderer {
public:
    // nullptr when SDL cannot make the surface or the renderer.
    static std::unique_ptr<OffscreenRenderer> create(int pixelsWide = 1136, int pixelsHigh = 640);
    ~OffscreenRenderer() override;

    void beginFrame(Color4B clear) override;
    void endFrame() override;

private:
    OffscreenRenderer() = default;
    SDL_Surface* _surface = nullptr;
};

}  // namespace eng

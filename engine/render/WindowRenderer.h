#pragma once
// A real window under X: SDL's accelerated renderer when there is one, its software
// renderer otherwise, presenting in step with the display where the driver can. The design
// space is stretched onto the window (exact fit). The window keeps its last picture, so the
// director redraws only after a visible change (RedrawPolicy::WhenChanged).
#include <memory>
#include <string>

#include "engine/render/SdlRenderer.h"

struct SDL_Window;

namespace eng {

class WindowRenderer final : public SdlRenderer {
public:
    // nullptr when there is no display or SDL cannot open the window.
    static std::unique_ptr<WindowRenderer> create(const std::string& title, int pixelsWide = 1136,
                                                  int pixelsHigh = 640);
    ~WindowRenderer() override;

    void beginFrame(Color4B clear) override;
    void endFrame() override;

    // For the input side: events carry this id.
    unsigned int getWindowId() const;

private:
    WindowRenderer() = default;
    SDL_Window* _window = nullptr;
};

}  // namespace eng

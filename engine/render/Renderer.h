#pragma once
// What the scene graph draws through. Backends: an SDL2 window, an offscreen software
// surface (headless, PNG capture), and a null backend for unit tests.
// The drawing operations are filled in by the rendering module; the director only needs
// the frame bracket below.
#include "engine/math/Geometry.h"

namespace eng {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;
};

}  // namespace eng

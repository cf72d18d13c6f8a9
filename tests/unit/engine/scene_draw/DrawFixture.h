/*
 * Gives drawing tests a 1136 x 640 offscreen screen and pixel checks in design coordinates. A test
 * builds a node tree, passes its root to draw(), which runs one whole frame, and probes the
 * returned image with at() or inked(). Caches are shared between tests, so they are emptied after
 * each one.
 */
#pragma once
// Draws a node tree on the offscreen renderer and hands back the pixels.
#include <gtest/gtest.h>

#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng::test {

class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTests();
        FileUtils::instance().setInstalledRoot(HALL_PACKAGE_DIR);
        renderer = OffscreenRenderer::create(1136, 640);
        // A fatal failure in SetUp keeps the test body from running, so tests may use the renderer
        // without checking it.
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        SpriteFrameCache::instance().removeSpriteFrames();
        TextureCache::instance().removeAllTextures();
    }

    Image draw(Node& root, Color4B clear = {0, 0, 0, 255}) {
        renderer->beginFrame(clear);
        root.visit(*renderer, AffineTransform::identity());
        // Pixels are read while the frame is still open; a failed read gives an empty image.
        auto img = renderer->readPixels();
        renderer->endFrame();
        return img ? *img : Image();
    }
    // Design coordinates, y up.
    static Color4B at(const Image& img, float x, float y) {
        // Image rows run from the top: in a 640 px image, y = 530 reads row 109.
        return img.at(static_cast<int>(x), img.height - 1 - static_cast<int>(y));
    }
    static std::shared_ptr<Texture> solid(int w, int h, Color4B c) { return Texture::createWithImage(Image(w, h, c)); }
    // Pixels in a design rectangle whose colour differs from `background`.
    static int inked(const Image& img, Rect r, Color4B background) {
        int n = 0;
        // The upper bounds are excluded, so a 120 x 60 box checks 7200 pixels.
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x)
                if (!(at(img, static_cast<float>(x), static_cast<float>(y)) == background)) ++n;
        return n;
    }

    std::unique_ptr<OffscreenRenderer> renderer;
};

}  // namespace eng::test

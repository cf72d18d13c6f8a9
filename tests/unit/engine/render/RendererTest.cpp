// The backends draw primitives where the design space says, clip, blend and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

// Design y is up; pixel rows count down from the top.
Color4B designPixel(const Image& img, int x, int y) { return img.at(x, img.height - 1 - y); }

// With a single colour, scaling and filtering cannot change the pixel a test samples.
std::shared_ptr<Texture> solidTexture(int w, int h, Color4B c) { return Texture::createWithImage(Image(w, h, c)); }

// The surface has the same size as the design space, so one design unit is one pixel and the
// expected coordinates need no scaling.
class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        r = OffscreenRenderer::create(1136, 640);
        // If no renderer can be created the test fails here, before its body would use a null
        // pointer.
        ASSERT_NE(r, nullptr);
    }
    std::unique_ptr<OffscreenRenderer> r;
};

}  // namespace

TEST_F(OffscreenTest, TexturedQuadLandsWhereTheTransformPutsIt) {
    auto tex = solidTexture(10, 10, {255, 0, 0, 255});
    r->beginFrame({0, 0, 0, 255});
    TexturedQuad q;
    // The quad holds a plain pointer, so the texture must stay alive until it has been drawn.
    q.texture = tex.get();
    q.size = {100, 50};
    // Moves the quad to x 200..300 and y 100..150. Of the points sampled below, (250,125) is
    // inside, (195,125) lies left of it and (250,155) above it.
    q.transform = AffineTransform{1, 0, 0, 1, 200, 100};
    r->drawQuad(q);
    // Read while the frame is still open, after the draw it is meant to show.
    auto img = r->readPixels();
    r->endFrame();
    ASSERT_TRUE(img);
    EXPECT_EQ(designPixel(*img, 250, 125), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(designPixel(*img, 195, 125), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(designPixel(*img, 250, 155), (Color4B{0, 0, 0, 255}));
}

TEST_F(OffscreenTest, ExactFitScalesDesignOntoSmallerSurface) {
    auto half = OffscreenRenderer::create(568, 320);
    ASSERT_NE(half, nullptr);
    half->beginFrame({0, 0, 0, 255});
    // The top-right quarter of the 1136x640 design space. At half scale it fills columns 284..567
    // and rows 0..159 counted from the top, so at(400, 50) is inside and at(100, 250) is not.
    half->drawSolidRect(Rect(568, 320, 568, 320), {0, 255, 0, 255});
    auto img = half->readPixels();
    half->endFrame();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 568);
    EXPECT_EQ(img->at(400, 50), (Color4B{0, 255, 0, 255}));  // top-right quarter
    EXPECT_EQ(img->at(100, 250), (Color4B{0, 0, 0, 255}));
    // Each window pixel spans two design units: (284,160) becomes (568,320), the centre, where
    // flipping y makes no difference.
    EXPECT_EQ(half->windowToDesign({284, 160}), (Vec2{568, 320}));
}

TEST_F(OffscreenTest, ClipRectCutsAndNestsByIntersection) {
    r->beginFrame({0, 0, 0, 255});
    r->pushClipRect(Rect(100, 100, 100, 100));
    // The outer clip spans x 100..200 and y 100..200, the inner one x 150..650 and y 0..500, which
    // leaves x 150..200 and y 100..200. If the inner clip replaced the outer one, the point
    // (175,250) would turn blue.
    r->pushClipRect(Rect(150, 0, 500, 500));
    r->drawSolidRect(Rect(0, 0, 1136, 640), {0, 0, 255, 255});
    // Each push is matched by a pop, otherwise the clip would still cut later draws.
    r->popClipRect();
    r->popClipRect();
    auto img = r->readPixels();
    r->endFrame();
    ASSERT_TRUE(img);
    EXPECT_EQ(designPixel(*img, 175, 150).b, 255);
    EXPECT_EQ(designPixel(*img, 125, 150).b, 0);  // cut by the inner clip
    EXPECT_EQ(designPixel(*img, 175, 250).b, 0);  // cut by the outer clip
}

TEST_F(OffscreenTest, OpacityBlendsAndEraseClearsARenderTarget) {
    auto target = Texture::createRenderTarget(200, 200);
    // The target starts out opaque white and is drawn to outside a frame; endTarget() comes before
    // it is read or used as a texture.
    ASSERT_TRUE(r->beginTarget(target, Color4B{255, 255, 255, 255}));
    // With Erase the circle takes alpha away instead of painting its black: the centre drops to 0
    // while (10,10), outside the radius of 30, stays white.
    r->drawSolidCircle({100, 100}, 30, 30, {0, 0, 0, 255}, {}, BlendMode::Erase);
    r->endTarget();
    auto cover = r->readTexture(target);
    ASSERT_TRUE(cover);
    EXPECT_EQ(designPixel(*cover, 100, 100).a, 0);
    EXPECT_EQ(designPixel(*cover, 10, 10), (Color4B{255, 255, 255, 255}));

    // The cover drawn over red: the hole shows red, half opacity mixes.
    r->beginFrame({255, 0, 0, 255});
    TexturedQuad q;
    q.texture = target.get();
    q.size = {200, 200};
    // Alpha 128 of 255 is about 0.502. White over red keeps red at 255 and lifts green from 0 to
    // about 128, with a tolerance of 3 for rounding. In the hole the texture's alpha is 0, so pure
    // red remains.
    q.color = {255, 255, 255, 128};
    r->drawQuad(q);
    auto img = r->readPixels();
    r->endFrame();
    ASSERT_TRUE(img);
    EXPECT_EQ(designPixel(*img, 100, 100), (Color4B{255, 0, 0, 255}));
    Color4B mixed = designPixel(*img, 10, 10);
    EXPECT_EQ(mixed.r, 255);
    EXPECT_NEAR(mixed.g, 128, 3);
}

TEST_F(OffscreenTest, CaptureWritesPngAtFrameEndAndReportsFailure) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "render_capture_test";
    std::filesystem::create_directories(dir);
    std::string good = (dir / "screen.png").string();
    // The folder "missing" is not created, so writing this file has to fail.
    std::string bad = (dir / "missing" / "x.png").string();
    std::vector<std::pair<bool, std::string>> results;
    r->beginFrame({0, 0, 0, 255});
    r->captureScreen(good, [&](bool ok, const std::string& p) { results.emplace_back(ok, p); });
    r->captureScreen(bad, [&](bool ok, const std::string& p) { results.emplace_back(ok, p); });
    // Drawn after both captures were requested and still found in the saved image: a capture shows
    // the frame as it is at its end.
    r->drawSolidRect(Rect(0, 0, 10, 10), {1, 2, 3, 255});
    // No callback may run before endFrame(); afterwards both have run, in the order of the
    // requests, the failed one included.
    EXPECT_TRUE(results.empty());
    r->endFrame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], std::make_pair(true, good));
    EXPECT_EQ(results[1], std::make_pair(false, bad));
    auto saved = Image::load(good);
    ASSERT_TRUE(saved);
    EXPECT_EQ(designPixel(*saved, 5, 5), (Color4B{1, 2, 3, 255}));
    std::filesystem::remove_all(dir);
}

TEST(NullRendererTest, RecordsPrimitivesWithWorldBoundsClipAndTarget) {
    NullRenderer r;
    auto tex = solidTexture(4, 4, {});
    // The record identifies a texture by this path, which is compared below.
    tex->setPath("a.png");
    auto target = Texture::createRenderTarget(50, 50);
    r.beginFrame({});
    r.pushClipRect(Rect(0, 0, 100, 100));
    TexturedQuad q;
    q.texture = tex.get();
    q.size = {10, 20};
    // Scales by 2 and moves by (5,5), so the 10x20 quad is recorded with the bounds (5,5,20,40).
    q.transform = AffineTransform{2, 0, 0, 2, 5, 5};
    r.drawQuad(q);
    r.popClipRect();
    r.beginTarget(target);
    r.drawLine({0, 0}, {10, 0}, 2, {9, 9, 9, 255});
    r.endTarget();
    r.endFrame();
    // Only the quad and the line leave records; clip and target changes appear as properties of
    // the draws made under them.
    ASSERT_EQ(r.records().size(), 2u);
    const auto& a = r.records()[0];
    EXPECT_EQ(a.kind, DrawKind::Quad);
    EXPECT_EQ(a.texturePath, "a.png");
    EXPECT_EQ(a.bounds, Rect(5, 5, 20, 40));
    EXPECT_EQ(a.clip, Rect(0, 0, 100, 100));
    EXPECT_EQ(r.records()[1].kind, DrawKind::Line);
    // The line was drawn between beginTarget() and endTarget(), so its record names that target.
    EXPECT_EQ(r.records()[1].target, target.get());
    EXPECT_EQ(r.getDrawCallsLastFrame(), 2);
}

TEST(ImageTest, UndecodableBytesGiveNothing) {
    std::vector<std::uint8_t> junk = {'n', 'o', 't', 'p', 'n', 'g'};
    // Failure shows as an empty result from Image and as a null pointer from Texture, for bytes
    // that cannot be decoded and for a file that does not exist.
    EXPECT_FALSE(Image::decode(junk, ImageFormat::Png));
    EXPECT_FALSE(Image::decode(junk, ImageFormat::Jpeg));
    EXPECT_EQ(Texture::createWithFileData(junk, ImageFormat::Png), nullptr);
    EXPECT_EQ(Texture::createWithFile("/nonexistent/x.png"), nullptr);
}

/*
 * Drives a ScratchLayer with simulated touches and checks what is erased, how the scratched share
 * is counted and when the layer counts as over. The fixture supplies an offscreen renderer and a
 * white 100 x 100 sprite frame; the tests then compare the cover's pixels, the recorded points and
 * the shares. A layer is added to the scene before setScratchSize lays out its boxes in cells.
 */
#include <gtest/gtest.h>

#include "client/rcs/ScratchLayer.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/support/SceneFixture.h"

namespace {

class Scratch : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        renderer = eng::OffscreenRenderer::create(1136, 640);
        ASSERT_NE(renderer, nullptr);
        eng::Director::instance().setRenderer(renderer.get());
        auto tex = eng::Texture::createWithImage(eng::Image(100, 100, {255, 255, 255, 255}));
        eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(tex), "scratch_card.png");
    }
    void TearDown() override {
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        // The director was given a bare pointer, so it is cleared here, before the fixture
        // destroys the renderer it owns.
        eng::Director::instance().setRenderer(nullptr);
        SceneFixture::TearDown();
    }
    // One stroke through the centres of the given cells (10-point cells).
    static void stroke(const std::vector<std::pair<int, int>>& cells) {
        // A cell's centre in points: cell 17 gives 17 * 10 + 5 = 175.
        auto centre = [](std::pair<int, int> c) { return eng::Vec2{c.first * 10.f + 5, c.second * 10.f + 5}; };
        touch(eng::EventTouch::Phase::Began, centre(cells.front()));
        // The first cell gets a Moved event of its own, so even a one-cell stroke contains a
        // movement.
        for (auto c : cells) touch(eng::EventTouch::Phase::Moved, centre(c));
        touch(eng::EventTouch::Phase::Ended, centre(cells.back()));
    }
    eng::Color4B coverAt(ScratchLayer& layer, float x, float y) {
        auto img = layer.cover()->newImage();
        if (!img) return {};
        // Image rows count from the top while y counts from the bottom: in an image 640 high, y =
        // 200 reads row 439.
        return img->at(static_cast<int>(x), img->height - 1 - static_cast<int>(y));
    }
    std::unique_ptr<eng::OffscreenRenderer> renderer;
};

}  // namespace

TEST_F(Scratch, ErasesWhereTheFingerMovesAndEndsOnceTheShareIsReached) {
    int done = 0;
    // 100 x 100 centred on (200, 200): the box is cells 15..25 both ways, 10 x 10.
    auto layer = ScratchLayer::create({"scratch_card.png"}, {{200, 200}}, std::nullopt, std::nullopt, [&] { ++done; });
    scene->addChild(layer);
    layer->setScratchSize(10, {0.5}, true);
    ASSERT_EQ(layer->boxes().size(), 1u);
    EXPECT_EQ(layer->boxes()[0].x, 15);
    EXPECT_EQ(layer->boxes()[0].width, 10);
    ASSERT_NE(layer->cover(), nullptr);
    EXPECT_EQ(coverAt(*layer, 200, 200).a, 255);
    EXPECT_TRUE(layer->getPercents(true).empty());  // no point yet

    // Seven strokes' worth of separate cells (5 each) and one at the edge (4 inside): 39.
    stroke({{17, 17}, {17, 20}, {17, 23}, {20, 17}, {20, 20}, {20, 23}, {23, 17}, {15, 18}});
    auto shares = layer->getPercents(false);
    ASSERT_EQ(shares.size(), 1u);
    // The expected shares fit (cells inside + 1) / ((width - 1) * (height - 1)): here 39 + 1 = 40
    // over 9 * 9 = 81. That is about 0.494, just under the 0.5 asked for.
    EXPECT_DOUBLE_EQ(shares[0], 40.0 / 81);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(coverAt(*layer, 205, 205).a, 0);    // under the brush
    EXPECT_EQ(coverAt(*layer, 245, 245).a, 255);  // not reached yet
    EXPECT_EQ(coverAt(*layer, 600, 400).a, 0);    // never covered

    // Five new cells, none of them touched before, lift the share to 45 / 81, about 0.556, which
    // passes 0.5.
    stroke({{23, 23}});
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(layer->isScratchOver());
    EXPECT_DOUBLE_EQ(layer->getPercents(true)[0], 45.0 / 81);
    EXPECT_EQ(done, 1);

    // Over: touches are not taken, nothing more is drawn or counted.
    std::size_t points = layer->points().size();
    stroke({{24, 16}});
    EXPECT_EQ(layer->points().size(), points);
    EXPECT_EQ(coverAt(*layer, 245, 165).a, 255);
    EXPECT_EQ(done, 1);
}

TEST_F(Scratch, NineSlicePicturesTakeTheirSizeAndLeavingFreesTheBrush) {
    auto layer = ScratchLayer::create({"scratch_card.png", "scratch_card.png"}, {{200, 200}, {600, 300}},
                                      std::vector<eng::Size>{{200, 100}, {50, 50}},
                                      std::vector<eng::Rect>{{10, 10, 80, 80}, {10, 10, 80, 80}});
    scene->addChild(layer);
    layer->setScratchSize(20, {0.1, 0.1});
    ASSERT_EQ(layer->boxes().size(), 2u);
    EXPECT_EQ(layer->boxes()[0].width, 10);  // 200 / 20
    EXPECT_EQ(layer->boxes()[0].height, 5);
    EXPECT_EQ(layer->boxes()[1].x, 28);     // 575 / 20 rounded down
    EXPECT_EQ(layer->boxes()[1].width, 3);  // 50 / 20 rounded up
    layer->scratchAt({200, 200});
    auto shares = layer->getPercents(true);  // no callback given: not over
    ASSERT_EQ(shares.size(), 2u);
    // One point in the middle of the first box covers five cells, so 5 + 1 = 6 over 9 * 4. The
    // second box is untouched and still reads 1 over 2 * 2. Both shares exceed their 0.1, so the
    // shares are not what keeps the layer from being over.
    EXPECT_DOUBLE_EQ(shares[0], 6.0 / 36);
    EXPECT_DOUBLE_EQ(shares[1], 1.0 / 4);
    EXPECT_FALSE(layer->isScratchOver());

    layer->removeFromParent();
    layer->scratchAt({210, 210});  // no brush any more
    // The single point is the one made before the layer left its parent.
    EXPECT_EQ(layer->points().size(), 1u);
}

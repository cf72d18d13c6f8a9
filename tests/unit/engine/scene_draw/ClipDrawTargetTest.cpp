// Clipping cuts children, draw nodes draw in their node's space, and a render target
// keeps what was drawn into it, with the erasing brush clearing it (scratch card).
#include <filesystem>

#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/unit/engine/scene_draw/DrawFixture.h"

using namespace eng;
using eng::test::DrawFixture;

namespace {
const Color4B kBlack{0, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kWhite{255, 255, 255, 255};
}  // namespace

using ClipDrawTargetTest = DrawFixture;

TEST_F(ClipDrawTargetTest, ClippingRectangleCutsChildrenInItsOwnSpace) {
    auto root = Node::create();
    // With the node at (568, 530) the strip covers x 506 to 956 and y 530 to 563 on screen. The
    // probes sit one to three pixels either side of those edges, so a clip rectangle taken in the
    // wrong space fails.
    auto clip = ClippingRectangleNode::create(Rect(-62, 0, 450, 33));  // the marquee strip
    clip->setPosition(568, 530);
    root->addChild(clip);
    auto draw = DrawNode::create();
    draw->drawSolidRect({-1000, -100}, {1000, 100}, kGreen);
    clip->addChild(draw);
    auto img = this->draw(*root);
    EXPECT_EQ(at(img, 568 - 60, 531), kGreen);
    EXPECT_EQ(at(img, 568 + 385, 560), kGreen);
    EXPECT_EQ(at(img, 568 - 64, 531), kBlack);   // left of the strip
    EXPECT_EQ(at(img, 568 + 390, 531), kBlack);  // right of it
    EXPECT_EQ(at(img, 700, 565), kBlack);        // above it
    EXPECT_EQ(at(img, 700, 528), kBlack);        // below it

    // The rectangle starts at x = 568 - 1000, so x = 100 turns green as soon as the strip no
    // longer cuts it.
    clip->setClippingEnabled(false);
    img = this->draw(*root);
    EXPECT_EQ(at(img, 100, 531), kGreen);
}

TEST_F(ClipDrawTargetTest, DrawNodePrimitivesFollowTheNodeAndItsOpacity) {
    auto node = DrawNode::create();
    node->setPosition(100, 100);
    node->drawDot({0, 0}, 10, kWhite);
    node->drawLine({0, 50}, {200, 50}, kWhite, 2);
    // On screen the corners are (400, 100), (460, 100) and (460, 160). The probe at (445, 120) is
    // at least 15 px from each side, out of reach of the 1 px outline.
    node->drawPolygon({{300, 0}, {360, 0}, {360, 60}}, {0, 0, 0, 0}, 1, kWhite);  // outline only
    // Set after the primitives were recorded, so opacity has to be applied when drawing: white at
    // 128 over black reads about 128.
    node->setOpacity(128);
    auto img = draw(*node);
    EXPECT_NEAR(at(img, 100, 100).r, 128, 3);
    EXPECT_EQ(at(img, 100, 112), kBlack);
    EXPECT_NEAR(at(img, 200, 150).r, 128, 3);
    EXPECT_EQ(at(img, 445, 120), kBlack);  // inside the outlined triangle: not filled
    node->clear();
    EXPECT_TRUE(node->isEmpty());
}

TEST_F(ClipDrawTargetTest, ScratchCoverErasedByTheBrushShowsWhatLiesBelow) {
    Director::instance().setRenderer(renderer.get());
    auto root = Node::create();
    auto below = Sprite::createWithTexture(solid(1136, 640, kGreen));
    below->setPosition(568, 320);
    root->addChild(below);
    auto rt = RenderTexture::create(1136, 640);
    ASSERT_NE(rt, nullptr);
    // A target of screen size centred on the screen makes its own coordinates equal to design
    // coordinates, so the cover and the brush can use screen positions.
    rt->setPosition(568, 320);
    root->addChild(rt);

    auto cover = Sprite::createWithTexture(solid(400, 200, kWhite));
    cover->setPosition(568, 320);
    ASSERT_TRUE(rt->begin());
    rt->visitNode(*cover);
    rt->end();

    auto brush = DrawNode::create();
    brush->drawSolidCircle({0, 0}, 30, 30, kWhite);
    brush->setBlendMode(BlendMode::Erase);
    brush->setPosition(500, 300);  // a touch point
    // This second pass must keep what the first one drew. If it started from an empty target,
    // (700, 350) would show green instead of the white cover.
    ASSERT_TRUE(rt->begin());
    rt->visitNode(*brush);
    rt->end();

    auto img = draw(*root);
    EXPECT_EQ(at(img, 500, 300), kGreen);  // scratched
    EXPECT_EQ(at(img, 700, 350), kWhite);  // still covered
    EXPECT_EQ(at(img, 100, 100), kGreen);  // never covered

    auto file = std::filesystem::path(::testing::TempDir()) / "scratch_rt.png";
    ASSERT_TRUE(rt->saveToFile(file.string()));
    auto saved = Image::load(file.string());
    ASSERT_TRUE(saved);
    // The file holds the target alone, without the green sprite below, so the scratched spot shows
    // up as alpha 0.
    EXPECT_EQ(at(*saved, 500, 300).a, 0);
    EXPECT_EQ(at(*saved, 700, 350), kWhite);
    std::filesystem::remove(file);
    EXPECT_FALSE(rt->saveToFile("/nonexistent-folder/x.png"));
    // The director was given a raw pointer to a renderer that the fixture owns and destroys, so it
    // is taken back here.
    Director::instance().setRenderer(nullptr);
}

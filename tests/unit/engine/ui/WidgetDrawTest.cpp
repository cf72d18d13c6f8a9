#include "../scene_draw/DrawFixture.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"

using namespace eng;

class WidgetDraw : public test::DrawFixture {};

TEST_F(WidgetDraw, LoadSceneShowsItsPanelTextAndBar) {
    LayoutLoader::clearCache();
    auto r = LayoutLoader::load("platfrom/scene/LoadScene");
    ASSERT_TRUE(r) << r.error;
    const Color4B bg{22, 60, 48, 255};
    auto img = draw(*r.node);
    EXPECT_EQ(at(img, 5, 5), bg);
    EXPECT_GT(inked(img, {468, 145, 200, 30}, bg), 50);  // "txt_msg"
    EXPECT_EQ(inked(img, {170, 110, 790, 20}, bg), 0);   // the bar at 0 %

    r.node->getChildByName<LoadingBar>("LoadingBar_1")->setPercent(50);
    img = draw(*r.node);
    EXPECT_FALSE(at(img, 200, 120) == bg);  // filled from the left
    EXPECT_EQ(at(img, 900, 120), bg);
}

TEST_F(WidgetDraw, ScrollViewCutsItsChildrenToItsBox) {
    auto view = ScrollView::create();
    view->setContentSize({100, 100});
    view->setInnerContainerSize({100, 300});
    view->setPosition(100, 100);
    auto block = Layout::create();
    block->setBackGroundColor({255, 0, 0});
    block->setContentSize({100, 300});
    view->addChild(block);
    view->jumpToTop();
    auto img = draw(*view);
    EXPECT_EQ(at(img, 150, 150), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 150, 250), (Color4B{0, 0, 0, 255}));  // above the view: cut
    EXPECT_EQ(at(img, 150, 50), (Color4B{0, 0, 0, 255}));   // below it
}

// An atlas whose cells are far narrower than a pixel divides its strip into more cells than an
// int counts; it must still draw (nothing to see) without overflowing that count.
TEST_F(WidgetDraw, TextAtlasWithHairlineCellsDrawsNothingVisible) {
    TextureCache::instance().addTexture("test/digits.png", solid(40, 10, {255, 255, 255, 255}));
    auto atlas = TextAtlas::create("0123", "test/digits.png", 1e-30f, 10, "0");
    atlas->setPosition(100, 100);
    auto img = draw(*atlas);
    EXPECT_EQ(inked(img, {0, 0, 300, 300}, {0, 0, 0, 255}), 0);
}

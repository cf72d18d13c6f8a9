/*
 * Runs animated scrolling and page turning on the manual clock, so positions and events can be
 * checked without waiting. Each test puts a view into the fixture's scene, starts a movement by a
 * call or a simulated drag, steps the director past its end and compares the resting position and
 * the events collected by a listener.
 */
#include <vector>

#include "UiFixture.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

TEST_F(UiFixture, AnimatedScrollReachesItsTargetOnTheManualClock) {
    auto view = ScrollView::create();
    view->setContentSize({200, 100});
    view->setInnerContainerSize({200, 500});
    scene->addChild(view);
    view->jumpToTop();
    // The 500 px container in a 100 px view moves between y -400 at the top and 0 at the bottom,
    // so 50 percent below means -200.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400);
    std::vector<ScrollView::EventType> ends;
    view->addScrollEventListener([&](ScrollView*, ScrollView::EventType e) {
        if (e == ScrollView::EventType::AUTOSCROLL_ENDED || e == ScrollView::EventType::SCROLL_TO_BOTTOM)
            ends.push_back(e);
    });
    view->scrollToPercentVertical(50, 0.5f, true);
    Director::instance().stepManual(0.25);
    EXPECT_TRUE(view->isAutoScrolling());
    // Together with the 0.25 s before, this passes the 0.5 s duration; the container must stop
    // exactly on the target and not run beyond it.
    Director::instance().stepManual(0.5);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -200);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 50);
    view->scrollToBottom(0.2f, false);
    Director::instance().stepManual(0.5);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
    using E = ScrollView::EventType;
    // Stopping halfway reports only the end. Reaching the bottom is reported before the end of the
    // second scroll.
    EXPECT_EQ(ends, (std::vector<E>{E::AUTOSCROLL_ENDED, E::SCROLL_TO_BOTTOM, E::AUTOSCROLL_ENDED}));
}

TEST_F(UiFixture, PageViewSwipeTurnsOnePageAndShortDragSpringsBack) {
    auto pages = PageView::create();
    pages->setContentSize({400, 200});
    for (int i = 0; i < 3; ++i) {
        auto p = Layout::create();
        p->setContentSize({400, 200});
        pages->addPage(p);
    }
    scene->addChild(pages);
    std::vector<int> turned;
    pages->addPageViewEventListener(
        [&](PageView* v, PageView::EventType) { turned.push_back(v->getCurrentPageIndex()); });

    // 200 px of a 400 px page is enough to turn it, and the released page then settles at -400.
    drag({300, 100}, {100, 100});  // half a page to the left
    Director::instance().stepManual(1.0);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -400);

    // Only 30 px, so the page springs back to -400.
    drag({200, 100}, {170, 100}, 10);  // a nudge
    Director::instance().stepManual(1.0);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -400);

    pages->scrollToPage(2);
    Director::instance().stepManual(1.0);
    // The second 1 comes from the spring back: the listener is called when a page settles, even if
    // the index has not changed.
    EXPECT_EQ(turned, (std::vector<int>{1, 1, 2}));
    pages->setCurrentPageIndex(0);  // silent jump
    EXPECT_EQ(turned.size(), 3u);
    // The jump takes effect at once, with no clock step in between.
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0);
}

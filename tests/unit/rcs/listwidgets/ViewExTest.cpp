/*
 * Tests ViewEx after it has replaced a ListView: stacking items, dragging the container, opening
 * and closing items, and removing them. One view is carried through all the steps, so each
 * expected height and position builds on the state before it. The director is reset at both ends
 * to keep the scene out of other tests.
 */
#include <gtest/gtest.h>

#include "client/rcs/ViewEx.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace {
std::shared_ptr<eng::Node> item(float w, float h) {
    auto n = eng::Node::create();
    n->setContentSize({w, h});
    return n;
}
}  // namespace

TEST(ViewEx, StacksItemsDragsInsideItsRangeAndOpensOneItemAtATime) {
    eng::Director::resetForTests();
    auto scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    auto list = eng::ListView::create();
    list->setContentSize({300, 200});
    list->setItemsMargin(10);
    scene->addChild(list);
    auto view = ViewEx::create();
    view->initWithView(list.get());
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_EQ(view->getParent(), scene.get());

    auto a = item(300, 100), b = item(200, 50), c = item(300, 100);
    for (auto& n : {a, b, c}) view->pushItem(n);
    // Heights plus the margins between items: 100 + 10 + 50 + 10 + 100 = 270. Item b ends at -(100
    // + 10 + 50) = -160 and is centred, (300 - 200) / 2 = 50.
    EXPECT_FLOAT_EQ(view->maxHeight(), 270);
    EXPECT_FLOAT_EQ(a->getPositionY(), -100);
    EXPECT_FLOAT_EQ(b->getPositionY(), -160);
    EXPECT_FLOAT_EQ(b->getPositionX(), 50);
    EXPECT_FLOAT_EQ(c->getPositionY(), -270);

    // The container starts at the view height, 200. A drag that would land on 200 or 270 is
    // ignored as a whole rather than clamped.
    view->dragBy(69);
    EXPECT_FLOAT_EQ(view->container()->getPositionY(), 269);
    view->dragBy(1);  // 270 is outside
    EXPECT_FLOAT_EQ(view->container()->getPositionY(), 269);
    view->dragBy(-69);  // 200 is outside too
    EXPECT_FLOAT_EQ(view->container()->getPositionY(), 269);

    auto showA = eng::Node::create(), showB = eng::Node::create();
    ViewEx::Record closed{{300, 100}, {0, 0}}, open{{300, 180}, {0, 80}};
    std::vector<eng::Node*> closedLog;
    auto onClosed = [&](const ViewEx::OpenItem& r) { closedLog.push_back(r.layout.lock().get()); };
    view->changeItem(closed, open, a.get(), a.get(), showA.get(), onClosed);
    EXPECT_FLOAT_EQ(a->getContentSize().height, 180);
    EXPECT_TRUE(showA->isVisible());
    // The opened item grew from 100 to 180, so the total becomes 270 + 80 = 350.
    EXPECT_FLOAT_EQ(view->maxHeight(), 350);
    // Opening c first closes a, restores its height and reports it to the callback.
    view->changeItem(closed, open, c.get(), c.get(), showB.get(), onClosed);
    EXPECT_EQ(closedLog, (std::vector<eng::Node*>{a.get()}));
    EXPECT_FALSE(showA->isVisible());
    EXPECT_FLOAT_EQ(a->getContentSize().height, 100);
    // The same item a second time closes it and leaves nothing open.
    view->changeItem(closed, open, c.get(), c.get(), showB.get(), onClosed);
    EXPECT_FALSE(view->hasOpenItem());
    EXPECT_FALSE(showB->isVisible());
    EXPECT_FLOAT_EQ(view->maxHeight(), 270);

    // Counted from 1, as "the i-th item": there is no item 0.
    view->removeIndex(0);
    view->removeIndex(4);
    EXPECT_EQ(view->items().size(), 3u);
    view->removeIndex(2);
    EXPECT_EQ(view->items(), (std::vector<std::shared_ptr<eng::Node>>{a, c}));
    EXPECT_EQ(b->getParent(), nullptr);
    // With b gone, c moves up to -(100 + 10 + 100) = -210.
    EXPECT_FLOAT_EQ(c->getPositionY(), -210);
    view->removeAll();
    EXPECT_FLOAT_EQ(view->container()->getPositionY(), 200);
    eng::Director::resetForTests();
}

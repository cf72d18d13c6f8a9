/*
 * Walks one ObjectPool through storing, handing out and creating nodes. The steps share the pool
 * and the inits counter, so their order matters: the pool must be drained before the refusal and
 * creation cases can show.
 */
#include <gtest/gtest.h>

#include "client/rcs/ObjectPool.h"

TEST(ObjectPool, FirstInFirstOutAndRefusals) {
    auto parent = eng::Node::create();
    auto holder = eng::Node::create();
    auto a = eng::Node::create(), b = eng::Node::create();
    holder->addChild(a);
    ObjectPool pool;
    int inits = 0;
    EXPECT_FALSE(pool.registerInitEvent(nullptr));
    EXPECT_EQ(pool.lastError(), ObjectPool::kNotAFunction);
    EXPECT_TRUE(pool.registerInitEvent([&](eng::Node&) { ++inits; }));
    pool.pushObj(a);
    pool.pushObj(b);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(pool.pullObj(parent.get()), a);
    EXPECT_EQ(pool.pullObj(parent.get()), b);
    EXPECT_EQ(b->getParent(), parent.get());
    EXPECT_EQ(inits, 2);
    EXPECT_EQ(pool.pullObj(parent.get()), nullptr);
    EXPECT_EQ(pool.lastError(), ObjectPool::kNoCreate);
    EXPECT_EQ(pool.getObj(parent.get()), nullptr);

    pool.registerCreateEvent([] { return eng::Node::create(); });
    auto made = pool.pullObj(parent.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getParent(), parent.get());
    // A created node passes through the init callback just like a reused one: 2 + 1 = 3.
    EXPECT_EQ(inits, 3);
}

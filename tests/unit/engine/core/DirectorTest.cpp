#include "engine/core/Director.h"
#include "engine/core/ManualClock.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { Director::resetForTests(); }
    void TearDown() override { Director::resetForTests(); }
    Director& d() { return Director::getInstance(); }
};
}  // namespace

TEST_F(DirectorTest, OneFrameRunsHooksTimersActionsInputThenReplacesTheScene) {
    std::vector<std::string> seen;
    auto first = Scene::create();
    d().runWithScene(first);
    ASSERT_EQ(d().getRunningScene(), first.get());
    EXPECT_TRUE(first->isRunning());

    auto second = Scene::create();
    second->setOnEnterCallback([&] { seen.push_back("enter"); });
    first->setOnExitCallback([&] { seen.push_back("exit"); });
    d().addPreUpdateHook([&] { seen.push_back("hook"); });
    d().getScheduler().schedule([&](float) { seen.push_back("timer"); }, 0);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        seen.push_back("touch");
        d().replaceScene(second);
        return true;
    };
    d().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, first.get());
    d().getEventDispatcher().queueTouch(EventTouch::Phase::Began, {10, 10});

    d().stepManual(1.0 / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"hook", "timer", "touch", "exit", "enter"}));
    EXPECT_EQ(d().getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
}

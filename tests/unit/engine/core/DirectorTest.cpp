/*
 * Drives the director singleton through frames by hand and checks what one frame does and in which
 * order. The fixture resets the singleton around each test, because hooks, timers and scenes are
 * registered on shared state. Callbacks write into logs local to the test, and the expected
 * strings fix both the order and the frame of each step. A scene replacement is only requested by
 * replaceScene; it happens when the next frame ends.
 */
#include "engine/core/Director.h"
#include "engine/core/ManualClock.h"
#include "engine/render/NullRenderer.h"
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
    Director& d() { return Director::instance(); }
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
    // Interval 0 makes the timer fire once in each frame.
    d().getScheduler().schedule([&](float) { seen.push_back("timer"); }, 0);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        seen.push_back("touch");
        // Called in the middle of input handling, so the swap has to wait: "exit" and "enter"
        // follow "touch" in the log.
        d().replaceScene(second);
        return true;
    };
    d().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, first.get());
    // The touch waits in the queue until the frame reaches its input step, which is why "timer" is
    // logged before it.
    d().getEventDispatcher().queueTouch(EventTouch::Phase::Began, {10, 10});

    d().stepManual(1.0 / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"hook", "timer", "touch", "exit", "enter"}));
    EXPECT_EQ(d().getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
}

namespace {
class Probe : public Node {
public:
    // The log is borrowed and has to outlive any drawing of the probe.
    Probe(std::vector<std::string>* log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    void draw(Renderer&, const AffineTransform& t, std::uint32_t) override {
        _log->push_back(_tag + " x=" + std::to_string(int(t.tx)) + " a=" + std::to_string(getDisplayedOpacity()));
    }

private:
    std::vector<std::string>* _log;
    std::string _tag;
};
}  // namespace

TEST_F(DirectorTest, ATransitionExitsTheOldSceneAtOnceAndFinishesTheNewOneWhenItEnds) {
    std::vector<std::string> seen;
    auto old = Scene::create();
    d().runWithScene(old);
    int oldTicks = 0;
    // Runs in frame 1, before that frame ends with the replacement. The cleanup then stops it, so
    // the count stays at 1 through the whole transition.
    old->schedule([&](float) { ++oldTicks; }, 0);
    auto next = Scene::create();
    next->setOnEnterCallback([&] { seen.push_back("enter"); });
    next->setOnEnterTransitionFinishCallback([&] { seen.push_back("finish@" + std::to_string(d().getTotalFrames())); });
    old->setOnCleanupCallback([&] { seen.push_back("old cleanup"); });

    d().replaceScene(next, "fade", 0.5f);
    EXPECT_EQ(d().getRunningScene(), old.get()) << "not before the frame ends";
    d().stepManual(0.1, 0.1);  // frame 1 ends with the replacement
    EXPECT_EQ(seen, (std::vector<std::string>{"old cleanup", "enter"}));
    EXPECT_TRUE(d().isInTransition());
    d().stepManual(0.5, 0.1);  // frames 2..6; the transition's time is up in frame 6
    EXPECT_FALSE(d().isInTransition());
    EXPECT_EQ(seen.back(), "finish@6");
    EXPECT_EQ(oldTicks, 1);

    // Unknown names and zero durations replace at once.
    auto third = Scene::create();
    bool finished = false;
    third->setOnEnterTransitionFinishCallback([&] { finished = true; });
    d().replaceScene(third, "noSuchTransition", 1);
    d().mainLoop();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(d().isInTransition());
}

TEST_F(DirectorTest, TransitionsDrawBothScenesMovedOrFaded) {
    std::vector<std::string> log;
    NullRenderer r;
    d().setRenderer(&r);
    auto old = Scene::create();
    old->addChild(std::make_shared<Probe>(&log, "old"));
    d().runWithScene(old);
    auto next = Scene::create();
    next->addChild(std::make_shared<Probe>(&log, "new"));

    d().replaceScene(next, "moveInL", 1);
    d().mainLoop();
    log.clear();
    d().stepManual(0.25, 0.25);
    // A quarter of the way in, the new scene still lacks three quarters of the 1136 wide design:
    // -1136 * 0.75 = -852.
    EXPECT_EQ(log, (std::vector<std::string>{"old x=0 a=255", "new x=-852 a=255"}));

    // The move is only a quarter done here, yet "new" is next drawn at x=0: a second replacement
    // does not leave the scene half way.
    d().replaceScene(old = Scene::create(), "fade", 1);
    old->addChild(std::make_shared<Probe>(&log, "third"));
    d().mainLoop();
    log.clear();
    d().stepManual(0.25, 0.25);  // first half: the outgoing scene fades out
    d().stepManual(0.5, 0.5);    // second half: the incoming one fades in
    // At 0.25 the outgoing scene has half of its 0.5 s left, at 0.75 the incoming one has had half
    // of its own: 255 / 2 rounds to 128. Each frame logs one scene only.
    EXPECT_EQ(log, (std::vector<std::string>{"new x=0 a=128", "third x=0 a=128"}));
}

TEST_F(DirectorTest, HooksMayRemoveThemselvesAndWindowPointsMapToDesignSpace) {
    int a = 0, b = 0;
    HookHandle ha = 0;
    // The handle is captured by reference, since it is assigned only after the lambda exists. The
    // second hook still has to run in the frame where the first one removes itself.
    ha = d().addPreUpdateHook([&] {
        ++a;
        d().removePreUpdateHook(ha);
    });
    d().addPreUpdateHook([&] { ++b; });
    d().mainLoop();
    d().mainLoop();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    d().setFrameSize({568, 320});
    // The frame is half the 1136x640 design, so 284 becomes 568. Window y counts from the top and
    // design y from the bottom, so 0 becomes 640.
    Vec2 p = d().convertWindowToDesign({284, 0});
    EXPECT_FLOAT_EQ(p.x, 568);
    EXPECT_FLOAT_EQ(p.y, 640);
    EXPECT_EQ(d().getVisibleSize(), (Size{1136, 640}));
}

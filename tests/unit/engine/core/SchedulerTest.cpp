/*
 * Checks timers on a clock that moves only when told to, so the times and numbers of calls are
 * exact. stepManual takes the time to run and the length of one frame; timers fire inside those
 * frames. The first tests use the scheduler directly, the later ones go through nodes, whose
 * timers also depend on being on the running scene and on how the node was removed.
 */
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "tests/support/SceneFixture.h"

using namespace eng;

namespace {
class SchedulerTest : public SceneFixture {
protected:
    Scheduler& s() { return d().getScheduler(); }
};

struct TimerCase {
    const char* what;
    float interval;
    unsigned times;
    // A delay sets the time of the first call, and the interval counts from there: 0.2 and 0.5
    // give 0.2, 0.7, 1.2. Without one, the first call comes after a full interval.
    float delay;
    double run;
    std::vector<double> expected;  // clock times of the calls
};
}  // namespace

TEST_F(SchedulerTest, IntervalsRepeatCountsAndDelaysFireOnTheManualClock) {
    const TimerCase cases[] = {
        {"every 0.5 s", 0.5f, Scheduler::kForever, 0, 1.6, {0.5, 1.0, 1.5}},
        {"three calls", 0.25f, 3, 0, 2.0, {0.25, 0.5, 0.75}},
        {"delay then interval", 0.5f, Scheduler::kForever, 0.2f, 1.3, {0.2, 0.7, 1.2}},
        {"one-shot", 0, 1, 0.4f, 2.0, {0.4}},
    };
    for (const auto& c : cases) {
        // The expected times are absolute, so each case needs the clock back at its start.
        Director::resetForTests();
        std::vector<double> calls;
        Director::instance().getScheduler().schedule([&](float) { calls.push_back(Director::instance().now()); },
                                                     c.interval, c.times, c.delay);
        Director::instance().stepManual(c.run, 0.05);
        ASSERT_EQ(calls.size(), c.expected.size()) << c.what;
        // A call can come up to one 0.05 s frame late; the extra 0.001 is for rounding.
        for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i], c.expected[i], 0.051) << c.what;
    }
}

TEST_F(SchedulerTest, ALongFrameCatchesUpAndZeroIntervalFiresOncePerFrame) {
    int quarter = 0, perFrame = 0;
    float lastDt = 0;
    s().schedule([&](float) { ++quarter; }, 0.25f);
    s().schedule(
        [&](float dt) {
            ++perFrame;
            lastDt = dt;
        },
        0);
    // One frame of a whole second: the quarter timer is due four times within it, while the
    // interval 0 timer gets one call with the full time.
    d().stepManual(1.0, 1.0);
    EXPECT_EQ(quarter, 4);
    EXPECT_EQ(perFrame, 1);
    EXPECT_FLOAT_EQ(lastDt, 1.0f);
}

TEST_F(SchedulerTest, NextFrameAndHandlesWorkFromInsideCallbacks) {
    std::vector<std::string> log;
    // Declared ahead of the lambdas, which read the handles by reference when they run, after both
    // are assigned.
    TimerHandle self = 0, other = 0;
    self = s().schedule(
        [&](float) {
            log.push_back("self");
            s().unschedule(self);
            s().unschedule(other);  // later in the same frame: must not run
            // Runs in the second frame, not this one, and the third frame shows that it runs only
            // once.
            s().scheduleNextFrame([&](float) { log.push_back("next"); });
        },
        0);
    other = s().schedule([&](float) { log.push_back("other"); }, 0);
    d().mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"self"}));
    d().mainLoop();
    d().mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "next"}));
    EXPECT_FALSE(s().isScheduled(self));
}

TEST_F(SchedulerTest, NodeTimersPauseOffSceneSurviveRemovalWithoutCleanupAndEndWithCleanup) {
    auto node = Node::create();
    int calls = 0;
    TimerHandle h = node->schedule([&](float) { ++calls; }, 0.1f);
    d().stepManual(0.5, 0.1);
    EXPECT_EQ(calls, 0) << "not on the scene yet";

    scene->addChild(node);
    d().stepManual(0.3, 0.1);
    EXPECT_EQ(calls, 3);

    // Without cleanup the timer is kept but paused, and its handle stays valid.
    node->removeFromParentAndCleanup(false);
    d().stepManual(0.5, 0.1);
    EXPECT_EQ(calls, 3) << "paused while detached";
    EXPECT_TRUE(s().isScheduled(h));

    auto other = Node::create();
    scene->addChild(other);
    other->addChild(node);  // the next parent
    d().stepManual(0.2, 0.1);
    // Two more calls for 0.2 s: the half second spent detached is not made up for.
    EXPECT_EQ(calls, 5);

    // Cleans up by default, so unlike the removal above this ends the timer for good.
    node->removeFromParent();
    EXPECT_FALSE(s().isScheduled(h));
    d().stepManual(0.3, 0.1);
    EXPECT_EQ(calls, 5);
}

TEST_F(SchedulerTest, ACallbackThatRemovesItsOwnNodeKeepsItAliveUntilItReturns) {
    std::weak_ptr<Node> weak;
    bool ranToEnd = false;
    {
        auto node = Node::create();
        node->setName("doomed");
        weak = node;
        // A plain pointer, because a shared one inside the node's own timer would keep the node
        // alive and prove nothing.
        Node* raw = node.get();
        node->scheduleOnce(
            [raw, &ranToEnd, &weak](float) {
                raw->removeFromParent();
                // The scene's reference is gone, but the node must still be usable here.
                EXPECT_FALSE(weak.expired());
                ranToEnd = raw->getName() == "doomed";
            },
            0.1f);
        // After this block the scene holds the only lasting reference to the node.
        scene->addChild(node);
    }
    d().stepManual(0.2);
    EXPECT_TRUE(ranToEnd);
    EXPECT_TRUE(weak.expired());
}

TEST_F(SchedulerTest, ATimerOfADestroyedNodeIsDropped) {
    int calls = 0;
    TimerHandle h;
    {
        auto node = Node::create();
        scene->addChild(node);
        h = node->schedule([&](float) { ++calls; }, 0);
        node->removeFromParentAndCleanup(false);  // kept timers...
    }                                             // ...but nobody keeps the node
    // The timer goes with its node at once, before the clock moves again.
    EXPECT_FALSE(s().isScheduled(h));
    d().stepManual(0.1);
    EXPECT_EQ(calls, 0);
}

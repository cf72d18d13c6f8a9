/*
 * Plays actions on a node inside a scene and checks what they leave on it at chosen moments. The
 * fixture puts one node in the scene, and each test gives it a starting state, starts an action
 * and moves the manual clock on in small steps before reading the node back. A table drives the
 * plain interval actions, while the other tests cover easing curves, composed timing, tags,
 * removal and detachment. Callbacks append to a shared log or raise a counter, so order and timing
 * can be compared as plain values.
 */
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "tests/support/SceneFixture.h"

using namespace eng;

namespace {

class ActionTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // Steps of 0.05 s are fine enough to sample a movement in mid-flight. A run of 0.5 is ten
    // steps, and tests run slightly past an action's length so that rounding cannot leave it one
    // step short.
    void run(double seconds) { step(seconds, 0.05); }

    std::shared_ptr<Node> node;
    std::vector<std::string> log;
};

// One row of the table: prepare sets the starting state, make builds a one-second action, and read
// picks the single value to compare at 0.5 s and after the end.
struct Probe {
    const char* what;
    std::function<void(Node&)> prepare;
    std::function<std::shared_ptr<Action>()> make;
    std::function<float(const Node&)> read;
    float atHalf, atEnd;
};

}  // namespace

TEST_F(ActionTest, IntervalActionsReachHalfwayAndEndValues) {
    const Probe probes[] = {
        {"MoveTo", [](Node& n) { n.setPosition(100, 0); },
         [] {
             // From x 100 to x 200 the halfway value is 150, which shows that the start is taken
             // from the node and not from zero.
             return MoveTo::create(1, {200, 50});
         },
         [](const Node& n) { return n.getPositionX(); }, 150, 200},
        {"MoveBy", [](Node& n) { n.setPosition(0, 10); },
         [] {
             // The offset is relative: y starts at 10 and moves by -20, so it passes 0 halfway and
             // ends at -10.
             return MoveBy::create(1, {0, -20});
         },
         [](const Node& n) { return n.getPositionY(); }, 0, -10},
        {"ScaleTo", [](Node& n) { n.setScale(1); }, [] { return ScaleTo::create(1, 3); },
         [](const Node& n) { return n.getScaleY(); }, 2, 3},
        {"ScaleBy", [](Node& n) { n.setScale(2); }, [] { return ScaleBy::create(1, 0.5f); },
         [](const Node& n) { return n.getScaleX(); }, 1.5f, 1},
        {"FadeOut", [](Node& n) { n.setOpacity(255); }, [] { return FadeOut::create(1); },
         [](const Node& n) { return float(n.getOpacity()); }, 128, 0},
        {"FadeIn", [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(1); },
         [](const Node& n) { return float(n.getOpacity()); }, 128, 255},
        {"FadeTo", [](Node& n) { n.setOpacity(200); }, [] { return FadeTo::create(1, 100); },
         [](const Node& n) { return float(n.getOpacity()); }, 150, 100},
        {"RotateBy", [](Node& n) { n.setRotation(10); }, [] { return RotateBy::create(1, 90); },
         [](const Node& n) { return n.getRotation(); }, 55, 100},
        {"RotateTo the short way", [](Node& n) { n.setRotation(350); }, [] { return RotateTo::create(1, 10); },
         [](const Node& n) { return n.getRotation(); }, 360, 370},
        {"EaseInOut", [](Node& n) { n.setPosition(0, 0); },
         [] {
             // The curve is symmetric, so half the time still means half the distance, although
             // the speed varies on the way.
             return EaseInOut::create(MoveTo::create(1, {100, 0}), 2);
         },
         [](const Node& n) { return n.getPositionX(); }, 50, 100},
    };
    for (const auto& p : probes) {
        // One node serves every row, so an action left over from a failed row must not disturb the
        // next row or its count of running actions.
        node->stopAllActions();
        p.prepare(*node);
        node->runAction(p.make());
        run(0.5);
        // The wide tolerance covers rounding to whole opacity steps: half of 255 is 127.5, while
        // the table expects 128. The end value below is held to a much tighter one.
        EXPECT_NEAR(p.read(*node), p.atHalf, 1.0f) << p.what;
        // Brings the total to 1.1 s, past the one-second length. The action must then rest on its
        // exact end value and be gone from the node.
        run(0.6);
        EXPECT_NEAR(p.read(*node), p.atEnd, 1e-3f) << p.what;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << p.what;
    }
}

TEST_F(ActionTest, BackEasingsOvershootButLandExactly) {
    node->setPosition(0, 0);
    node->runAction(EaseBackOut::create(MoveTo::create(1, {100, 0})));
    float peak = 0;
    // The overshoot happens between start and end, so the position is sampled after every step. 25
    // steps make 1.25 s, which also covers the landing.
    for (int i = 0; i < 25; ++i) {
        run(0.05);
        peak = std::max(peak, node->getPositionX());
    }
    EXPECT_GT(peak, 100.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);

    node->setPosition(0, 0);
    node->runAction(EaseBackIn::create(MoveTo::create(1, {100, 0})));
    // This curve pulls back before it goes forward, so shortly after the start x lies below its
    // starting value.
    run(0.1);
    EXPECT_LT(node->getPositionX(), 0);
    run(1);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);

    node->setPosition(0, 0);
    node->runAction(EaseBackInOut::create(MoveTo::create(1, {100, 0})));
    run(0.5);
    EXPECT_NEAR(node->getPositionX(), 50, 1.0f);
    run(0.6);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);
}

TEST_F(ActionTest, SequencesSpawnsAndRepeatsKeepTheirTiming) {
    // Builds an instant action that logs its name with the clock in hundredths of a second. Adding
    // 0.5 before the cut to int rounds to nearest, so a clock a hair below 0.5 s still gives 50.
    auto mark = [this](const char* m) {
        return CallFunc::create(
            [this, m] { log.push_back(std::string(m) + "@" + std::to_string(int(d().now() * 100 + 0.5))); });
    };
    // The first mark runs in the first frame, at 0.05 s, but takes no time from the sequence, so
    // the 0.5 s delay ends at 0.50 and not 0.55. The spawn lasts as long as its longer child and
    // ends at 1.00, and the three repeats follow 0.1 s apart. Time lost at any joint would shift
    // all later marks.
    node->runAction(Sequence::create(mark("start"), DelayTime::create(0.5f), mark("half"),
                                     Spawn::create(MoveBy::create(0.2f, {10, 0}), DelayTime::create(0.5f)),
                                     mark("spawned"),
                                     Repeat::create(Sequence::create(DelayTime::create(0.1f), mark("r")), 3)));
    run(2);
    EXPECT_EQ(log, (std::vector<std::string>{"start@5", "half@50", "spawned@100", "r@110", "r@120", "r@130"}));
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverBlinkAndTagsAreControlledThroughTheNode) {
    int ticks = 0;
    auto forever = RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; })));
    forever->setTag(7);
    node->runAction(forever);
    auto blink = Blink::create(1, 4);
    node->runAction(blink);
    // At 0.6 s both are still active: the blink lasts one second and the other has no end.
    run(0.6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(7), forever.get());
    node->stopAction(blink);  // stopping restores visibility
    EXPECT_TRUE(node->isVisible());
    // The total is now 1.05 s, and a pass takes 0.25 s, so four passes are complete and the fifth
    // has just begun.
    run(0.45);
    EXPECT_EQ(ticks, 4);
    node->stopActionByTag(7);
    run(1);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfEndsTheSequenceAndTheNode) {
    // A weak reference can watch the node die without keeping it alive.
    std::weak_ptr<Node> weak = node;
    node->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { log.push_back("before"); }),
                                     RemoveSelf::create(), CallFunc::create([this] { log.push_back("after"); })));
    // Leaves the scene as the lasting owner, so removal from it really destroys the node. The
    // sequence must cope with losing its target while it runs, and its last callback must not
    // fire.
    node.reset();
    run(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, ActionsPauseWhileDetachedAndSurviveRemovalWithoutCleanup) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {100, 0}));
    run(0.5);
    // Passing false keeps the actions on the node. They stop advancing while it is off the scene,
    // so the next second adds nothing to the 50 already covered.
    node->removeFromParentAndCleanup(false);
    run(1);
    EXPECT_NEAR(node->getPositionX(), 50, 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    // Half a second of movement was left, and it resumes from there instead of starting again.
    run(0.6);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);

    auto detached = Node::create();
    detached->runAction(MoveBy::create(0.1f, {5, 0}));
    run(0.5);
    EXPECT_EQ(detached->getPositionX(), 0) << "never on a scene: not started";

    // Here the plain removal is used, which drops the running actions, in contrast to the call
    // with false above.
    node->runAction(MoveBy::create(1, {100, 0}));
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionAddedDuringAFrameStartsCountingInTheNext) {
    node->setPosition(0, 0);
    // The callback adds an action while the node's actions are being advanced, so the running list
    // must tolerate growth during the walk.
    node->runAction(CallFunc::create([this] { node->runAction(MoveBy::create(0.1f, {10, 0})); }));
    d().stepManual(0.05, 0.05);
    EXPECT_EQ(node->getPositionX(), 0);
    // The new action gets its first 0.05 s only now, half of its 0.1 s, hence 5 of 10. Had it also
    // counted the frame that added it, it would already be at its end.
    d().stepManual(0.05, 0.05);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3f);
}

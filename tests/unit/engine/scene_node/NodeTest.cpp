/*
 * Checks how scene nodes order their drawing, convert coordinates, pass opacity and colour down,
 * find children, report entering and leaving, and guard the tree's shape. The tests hang small
 * trees on the fixture's running scene and then query the nodes or compare a log of events. For
 * drawing, Probe nodes write their names to a shared log while the director runs one frame on a
 * renderer that shows nothing.
 */
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/SceneFixture.h"

using namespace eng;

namespace {

// Records its name when drawn.
class Probe : public Node {
public:
    explicit Probe(std::vector<std::string>* log) : _log(log) {}
    // Records only itself; the order in the log comes from the way the tree is visited.
    void draw(Renderer&, const AffineTransform&, std::uint32_t) override { _log->push_back(getName()); }

private:
    // Not owned: the log has to outlive the last draw of the probe.
    std::vector<std::string>* _log;
};

std::shared_ptr<Probe> probe(std::vector<std::string>& log, const std::string& name) {
    auto p = std::make_shared<Probe>(&log);
    p->setName(name);
    return p;
}

// The tolerance absorbs float rounding from scaling and rotation.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class NodeTest : public SceneFixture {};

}  // namespace

TEST_F(NodeTest, DrawsByLocalZThenArrivalAroundTheParentAndSkipsHiddenSubtrees) {
    std::vector<std::string> log;
    auto root = probe(log, "root");
    // Both get z 1, and b is added first, so b must be drawn before a although a sorts first by
    // name.
    root->addChild(probe(log, "b"), 1);
    root->addChild(probe(log, "a"), 1);
    // A negative z draws before the parent itself, so this name comes ahead of root in the log.
    root->addChild(probe(log, "under"), -1);
    root->addChild(probe(log, "top"), 5);
    auto hidden = probe(log, "hidden");
    // This child is visible itself and is left out only because its parent is hidden.
    hidden->addChild(probe(log, "hiddenChild"));
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    auto late = probe(log, "raised");
    root->addChild(late, 0);
    late->setLocalZOrder(1);  // a reorder counts as a new arrival
    scene->addChild(root);

    NullRenderer r;
    d().setRenderer(&r);
    d().mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"under", "root", "b", "a", "raised", "top"}));
    EXPECT_EQ(r.getFramesDrawn(), 1);
}

TEST_F(NodeTest, ConvertsBetweenNodeAndWorldSpaceThroughAnchorScaleAndRotation) {
    auto parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    // Scaling works around the anchor, so the corner moves on from there to (100, 100) once the
    // scale is set.
    parent->setPosition(300, 200);  // bottom-left corner at (200, 150)
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({10, 10});
    child->setPosition(10, 20);
    parent->addChild(child);
    scene->addChild(parent);

    // Parent's corner is at 300 - 100*2, 200 - 50*2.
    expectNear(parent->convertToWorldSpace({0, 0}), {100, 100});
    // The child's default anchor is its corner, so its point (5, 5) is (15, 25) in the parent and
    // (130, 150) in the world.
    expectNear(child->convertToWorldSpace({5, 5}), {100 + (10 + 5) * 2, 100 + (20 + 5) * 2});
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace({3, 7})), {3, 7});
    // The AR variant measures from the anchor point, so its zero is the node's position.
    expectNear(parent->convertToWorldSpaceAR({0, 0}), {300, 200});

    // The box includes the scale: 400 x 200, from (100, 100) to (500, 300).
    Rect box = parent->getBoundingBox();
    EXPECT_NEAR(box.minX(), 100, 1e-3f);
    EXPECT_NEAR(box.maxY(), 300, 1e-3f);

    // Rotation is clockwise: +90 turns the local x axis to point down.
    auto spun = Node::create();
    spun->setRotation(90);
    scene->addChild(spun);
    expectNear(spun->convertToWorldSpace({10, 0}), {0, -10});

    // Scenes (and nodes told so) place their corner, not their anchor.
    auto layer = Node::create();
    layer->setContentSize({50, 50});
    layer->setAnchorPoint({0.5f, 0.5f});
    // Without this flag the corner would land at (-15, -15), half the size below and left of the
    // position.
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setPosition(10, 10);
    scene->addChild(layer);
    expectNear(layer->convertToWorldSpace({0, 0}), {10, 10});

    auto pinned = Node::create();
    pinned->setNormalizedPosition({0.5f, 0.25f});
    parent->addChild(pinned);
    // A fraction of the parent's unscaled content size: 0.5 * 200 and 0.25 * 100. The parent's
    // scale of 2 plays no part.
    expectNear(pinned->getPosition(), {100, 25});
}

TEST_F(NodeTest, OpacityAndColourCascadeUnlessTurnedOff) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    // Opacities multiply: 128 * 128 / 255 rounds to 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));

    auto joined = Node::create();
    parent->addChild(joined);  // a new child takes the parent's state at once
    EXPECT_EQ(joined->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(false);
    // The child falls back to its own 128, while the parent still shows its own opacity.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, FindsChildrenByNameTagAndPath) {
    auto a = Node::create();
    a->setName("a");
    auto panel = Node::create();
    panel->setName("panel");
    auto b = Node::create();
    b->setName("b");
    auto c = Node::create();
    c->setName("c");
    b->addChild(c, 0, 7);
    panel->addChild(b);
    a->addChild(panel);
    scene->addChild(a);

    EXPECT_EQ(scene->getChildByName("a"), a.get());
    EXPECT_EQ(b->getChildByTag(7), c.get());
    EXPECT_EQ(scene->findByPath("a/panel/b/c"), c.get());
    // The panel between a and b is not named in this path, yet b is found below it.
    EXPECT_EQ(scene->findByPath("a/b/c"), c.get());  // containers in between may be skipped
    EXPECT_EQ(scene->findByPath("a/x"), nullptr);
    EXPECT_EQ(scene->findByPath(""), nullptr);
    EXPECT_EQ(c->getScene(), scene.get());
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtreeAndTheRegisteredCallbacks) {
    std::vector<std::string> log;
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOnEnterCallback(
        [&] { log.push_back("parent enter, child running=" + std::to_string(child->isRunning())); });
    child->setOnEnterTransitionFinishCallback([&] { log.push_back("child finish"); });
    child->setOnExitCallback([&] { log.push_back("child exit"); });
    child->setOnCleanupCallback([&] { log.push_back("child cleanup"); });

    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    // Leaving without cleanup logs an exit but no cleanup, so the node can be added again with its
    // callbacks intact.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    parent->removeFromParent();
    // The scene is already running, so each add logs enter and finish at once. Only the second
    // removal cleans up, and cleanup comes after exit.
    EXPECT_EQ(log, (std::vector<std::string>{"parent enter, child running=1", "child finish", "child exit",
                                             "parent enter, child running=1", "child finish", "child exit",
                                             "child cleanup"}));
    EXPECT_EQ(parent->getParent(), nullptr);
}

TEST_F(NodeTest, AChildCannotHaveTwoParents) {
    auto child = Node::create();
    auto p1 = Node::create();
    auto p2 = Node::create();
    p1->addChild(child);
    // The second add is refused, not treated as a move: the child stays with p1, and p2 remains
    // empty.
    p2->addChild(child);
    EXPECT_EQ(child->getParent(), p1.get());
    EXPECT_EQ(p2->getChildrenCount(), 0u);
    child->addChild(p1);  // would make a loop
    EXPECT_EQ(child->getChildrenCount(), 0u);
}

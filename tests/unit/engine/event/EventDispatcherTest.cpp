/*
 * Checks the order in which custom events, touches and keys reach listeners, and what happens when
 * nodes, listeners or scenes change while an event or a touch is under way. The helpers attach
 * listeners that append a tag to the shared log, so a test builds a small tree, dispatches, and
 * compares the whole log with the expected sequence. Comparing the full log also catches calls
 * that should not have happened.
 */
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/SceneFixture.h"

using namespace eng;
using Phase = EventTouch::Phase;

namespace {

class EventDispatcherTest : public SceneFixture {
protected:
    EventDispatcher& ed() { return d().getEventDispatcher(); }

    // Siblings with equal z are drawn in the order added, so the later one lies on top. The parent
    // shares ownership with the returned pointer.
    std::shared_ptr<Node> child(Node* parent, const std::string& name, int z = 0) {
        auto n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }
    std::shared_ptr<EventListenerCustom> onCustom(Node* node, const std::string& tag) {
        auto l = EventListenerCustom::create("CUSTOM", [this, tag](EventCustom*) { log.push_back(tag); });
        ed().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // A touch listener that logs every phase; claims when `claim` is true.
    std::shared_ptr<EventListenerTouchOneByOne> onTouch(Node* node, const std::string& tag, bool claim = true,
                                                        bool swallow = true) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The returned value decides the claim: a listener that returns false gets no later phase
        // of this touch. The position is ignored, so each touch offered is logged wherever it
        // lands.
        l->onTouchBegan = [this, tag, claim](Touch*, Event*) {
            log.push_back(tag + ":began");
            return claim;
        };
        l->onTouchMoved = [this, tag](Touch*, Event*) { log.push_back(tag + ":moved"); };
        l->onTouchEnded = [this, tag](Touch*, Event*) { log.push_back(tag + ":ended"); };
        l->onTouchCancelled = [this, tag](Touch*, Event*) { log.push_back(tag + ":cancelled"); };
        ed().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // One whole press: the move is a single unit, so a claiming listener logs began, moved and
    // ended.
    void tap(Vec2 p = {10, 10}) {
        ed().dispatchTouch(Phase::Began, p);
        ed().dispatchTouch(Phase::Moved, p + Vec2{1, 0});
        ed().dispatchTouch(Phase::Ended, p + Vec2{1, 0});
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(EventDispatcherTest, CustomEventsReachNodesTopmostFirstThenFixedPrioritiesAscending) {
    auto back = child(scene.get(), "back");
    auto front = child(scene.get(), "front", 10);
    auto inner = child(back.get(), "inner");
    auto under = child(front.get(), "under", -1);  // drawn before its parent
    onCustom(back.get(), "back");
    onCustom(front.get(), "front");
    onCustom(inner.get(), "inner");
    onCustom(under.get(), "under");
    // Added before the next listener but with a higher number, so the expected order shows that
    // priority decides and not the order of adding.
    ed().addEventListenerWithFixedPriority(
        EventListenerCustom::create("CUSTOM", [this](EventCustom*) { log.push_back("fixed5"); }), 5);
    ed().addCustomEventListener("CUSTOM", [this](EventCustom*) { log.push_back("fixed1"); });
    ed().addCustomEventListener("OTHER", [this](EventCustom*) { log.push_back("other"); });
    // This node is in no scene, so its listener must stay silent.
    auto offScene = Node::create();
    onCustom(offScene.get(), "offScene");

    ed().dispatchCustomEvent("CUSTOM", std::string("payload"));
    // This is the drawing order reversed. Drawing goes back, inner, under, front: under has z -1
    // and comes before its parent, inner has z 0 and comes after its own. Fixed priorities follow
    // once the scene nodes are done.
    EXPECT_EQ(log, (Log{"front", "under", "inner", "back", "fixed1", "fixed5"}));
}

TEST_F(EventDispatcherTest, CustomDispatchIsReentrantAndHonoursChangesMadeDuringIt) {
    auto a = child(scene.get(), "a", 2);
    auto b = child(scene.get(), "b", 1);
    // Declared ahead of the callback, which captures it by reference, and filled in further down
    // before the first dispatch.
    std::shared_ptr<EventListenerCustom> bListener;
    auto aListener = EventListenerCustom::create("CUSTOM", [&](EventCustom* e) {
        auto n = *e->getDataAs<int>();
        log.push_back("a" + std::to_string(n));
        // Guards against endless recursion: the nested dispatch carries 1 and so skips this block.
        if (n == 0) {
            ed().addCustomEventListener("CUSTOM", [&](EventCustom*) { log.push_back("added"); });
            ed().dispatchCustomEvent("CUSTOM", 1);  // nested: sees the new listener
            ed().removeEventListener(bListener);
        }
    });
    ed().addEventListenerWithSceneGraphPriority(aListener, a.get());
    bListener = onCustom(b.get(), "b");

    ed().dispatchCustomEvent("CUSTOM", 0);
    // The outer event logs a0, then the nested one runs through a1, b and added. Back in the outer
    // event b has been removed and is skipped, and the listener added meanwhile is not called for
    // an event that had already begun.
    EXPECT_EQ(log, (Log{"a0", "a1", "b", "added"}));
}

TEST_F(EventDispatcherTest, AListenerMayRemoveItsOwnNodeAndListenerInsideItsCallback) {
    // Watches the node without owning it, to tell when it is really destroyed.
    std::weak_ptr<Node> weak;
    {
        auto n = child(scene.get(), "self");
        weak = n;
        Node* raw = n.get();
        auto l = EventListenerCustom::create("CUSTOM", [&, raw](EventCustom* e) {
            raw->removeFromParent();  // ends the listener too
            // The scene held the last lasting reference once the inner block ended, so the
            // dispatcher must keep the node alive until the callback returns. Otherwise raw would
            // dangle in the lines below.
            EXPECT_FALSE(weak.expired());
            EXPECT_EQ(e->getCurrentTarget(), raw);
            log.push_back(raw->getName());
        });
        ed().addEventListenerWithSceneGraphPriority(l, n.get());
    }
    ed().addCustomEventListener("CUSTOM", [this](EventCustom*) { log.push_back("after"); });
    ed().dispatchCustomEvent("CUSTOM");
    // That hold must end with the dispatch, or the removed node would leak.
    EXPECT_TRUE(weak.expired());
    ed().dispatchCustomEvent("CUSTOM");
    EXPECT_EQ(log, (Log{"self", "after", "after"}));
}

TEST_F(EventDispatcherTest, TouchIsClaimedByTheTopmostAndSwallowedUnlessLetThrough) {
    struct Case {
        const char* what;
        bool topClaims, topSwallows;
        Log expected;
    };
    // In the last case top asks to swallow but does not claim, so swallowing has no effect and low
    // receives the whole touch.
    const Case cases[] = {
        {"swallowed", true, true, {"top:began", "top:moved", "top:ended"}},
        {"let through", true, false, {"top:began", "low:began", "top:moved", "low:moved", "top:ended", "low:ended"}},
        {"not claimed", false, true, {"top:began", "low:began", "low:moved", "low:ended"}},
    };
    for (const auto& c : cases) {
        // Set up again for each case, so listeners of the previous case cannot add to the log.
        SetUp();
        log.clear();
        auto low = child(scene.get(), "low");
        auto top = child(scene.get(), "top");
        onTouch(low.get(), "low");
        onTouch(top.get(), "top", c.topClaims, c.topSwallows);
        tap();
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(EventDispatcherTest, AClaimIsCancelledWhenTheNodeLeavesTheSceneOrIsHidden) {
    auto a = child(scene.get(), "a");
    onTouch(a.get(), "a");
    ed().dispatchTouch(Phase::Began, {1, 1});
    // Passing false removes the node without cleanup, which keeps its listener registered for the
    // new parent below. The open claim still ends with a cancel, and the later Ended finds no
    // claimer.
    a->removeFromParentAndCleanup(false);
    ed().dispatchTouch(Phase::Ended, {1, 1});
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled"}));

    log.clear();
    scene->addChild(a);  // kept listener works again on the new parent
    ed().dispatchTouch(Phase::Began, {1, 1});
    // Hiding the node mid-touch also ends its claim, so neither the move nor the release is
    // logged.
    a->setVisible(false);
    ed().dispatchTouch(Phase::Moved, {2, 2});
    ed().dispatchTouch(Phase::Ended, {2, 2});
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled"}));

    log.clear();
    tap();  // hidden nodes are not offered touches
    // This one is visible but in no scene, the other reason for not being offered a touch.
    auto off = Node::create();
    onTouch(off.get(), "off");
    tap();
    EXPECT_EQ(log, Log{});
}

TEST_F(EventDispatcherTest, ANewTouchCancelsTheOneStillDownAndInjectedCancelReachesClaimers) {
    auto a = child(scene.get(), "a");
    onTouch(a.get(), "a");
    ed().dispatchTouch(Phase::Began, {1, 1});
    // No Ended came for the first touch, so its claimer gets a cancel before the new touch is
    // offered. Listeners thus see each began closed before the next one.
    ed().dispatchTouch(Phase::Began, {5, 5});
    ed().dispatchTouch(Phase::Cancelled, {5, 5});
    ed().dispatchTouch(Phase::Moved, {6, 6});  // no touch down: ignored
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled", "a:began", "a:cancelled"}));
}

TEST_F(EventDispatcherTest, QueuedInputWaitsForTheFrameAndBackKeyActsOnRelease) {
    auto a = child(scene.get(), "a");
    onTouch(a.get(), "a");
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode k, Event*) {
        if (k == EventKeyboard::KeyCode::Back) log.push_back("back");
    };
    ed().addEventListenerWithSceneGraphPriority(keys, a.get());
    // Queued input is held until the main loop runs, hence the empty log checked first. It then
    // comes out in the order queued, with the back key after the touch.
    ed().queueTouch(Phase::Began, {3, 4});
    ed().queueTouch(Phase::Ended, {3, 4});
    ed().queueBackKey();
    EXPECT_TRUE(log.empty());
    d().mainLoop();
    EXPECT_EQ(log, (Log{"a:began", "a:ended", "back"}));
}

TEST_F(EventDispatcherTest, ListenersOfAnOldSceneStopWhenTheSceneIsReplaced) {
    auto a = child(scene.get(), "a");
    onCustom(a.get(), "old");
    auto next = Scene::create();
    onCustom(next.get(), "new");
    d().replaceScene(next);
    // The replacement takes effect in the main loop, so until then the old scene still receives
    // events and the new one does not.
    ed().dispatchCustomEvent("CUSTOM");
    d().mainLoop();
    ed().dispatchCustomEvent("CUSTOM");
    EXPECT_EQ(log, (Log{"old", "new"}));
    // The test still holds the node, so the count of zero comes from leaving the scene and not
    // from the node's destruction.
    EXPECT_EQ(ed().listenerCountForTarget(a.get()), 0u);
}

/*
 * Plays touches and time against the notification banner and reads what it reports. The three
 * callbacks of a banner write "click", "death" and "cover" into one log, so a test sees both which
 * of them ran and in what order. The release rule is first checked alone as a plain function, then
 * through whole gestures on the manual clock. A banner answers touches only after it has slid in,
 * so tests that expect an answer step past the entry first.
 */
#include "client/common/node/NotificationNode.h"

#include "tests/unit/common/layer/SharedUiFixture.h"

namespace {

using Phase = eng::EventTouch::Phase;

class Banner : public sharedui::Fixture {
protected:
    NotificationNode* open(double lifeTime = 15) {
        auto node = UiManager::Instance().showNotification(
            "title", "text", [this] { log.push_back("click"); }, lifeTime, [this] { log.push_back("death"); },
            [this] { log.push_back("cover"); });
        return dynamic_cast<NotificationNode*>(node.get());
    }
    eng::Node* content(NotificationNode* n) { return n->getResourceNode()->getChildByName("node_content"); }
    eng::Vec2 bgCentre(NotificationNode* n) { return centreOf(content(n)->getChildByName("img_bg")); }
    // Began at the banner's middle, moved by (dx, dy), then released or cancelled.
    void gesture(NotificationNode* n, float dx, float dy, Phase last = Phase::Ended) {
        // Read once before the first touch: the banner moves with the drag, so a centre read later
        // would add the shift twice.
        eng::Vec2 at = bgCentre(n);
        touch(Phase::Began, at);
        touch(Phase::Moved, {at.x + dx / 2, at.y + dy / 2});
        touch(Phase::Moved, {at.x + dx, at.y + dy});
        touch(last, {at.x + dx, at.y + dy});
    }
    bool onScreen() const { return countOnScene<NotificationNode>() > 0; }
    std::vector<std::string> log;
};

TEST_F(Banner, ReleaseOutcomes) {
    using notification::Release;
    struct Case {
        float dx, dy;
        bool cancelled;
        Release want;
    };
    // The axes are measured separately: (-9, 9) is about 12.7 away and still a tap, while 10 on
    // one axis is not. Only a move to the right swipes out, at 251 but not at 200. Cancelling
    // turns a tap into Back, yet a cancelled move of 260 still swipes out.
    const Case cases[] = {
        {5, 0, false, Release::Tap},       {-9, 9, false, Release::Tap},    {5, 0, true, Release::Back},
        {10, 0, false, Release::Back},     {200, 0, false, Release::Back},  {251, 0, false, Release::SwipeOut},
        {260, 0, true, Release::SwipeOut}, {-600, 0, false, Release::Back}, {0, 40, false, Release::Back}};
    for (const auto& c : cases)
        EXPECT_EQ(notification::releaseOutcome({100, 100}, {100 + c.dx, 100 + c.dy}, c.cancelled), c.want)
            << c.dx << "," << c.dy << (c.cancelled ? " cancelled" : "");
}

// What each touch on a waiting banner leads to, followed on the clock.
TEST_F(Banner, TouchOutcomesOnTheClock) {
    struct Case {
        const char* name;
        float dx, dy;
        Phase last;
        std::vector<std::string> log;  // right after the gesture and 0.35 s
        bool onScreenAfter;
    };
    const Case cases[] = {
        {"tap", 5, 0, Phase::Ended, {"click"}, false},      {"cancelled small touch", 3, 0, Phase::Cancelled, {}, true},
        {"drag 200 right", 200, 0, Phase::Ended, {}, true}, {"swipe 260 right", 260, 0, Phase::Ended, {"death"}, false},
        {"drag left", -400, 0, Phase::Ended, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto* n = open();
        ASSERT_NE(n, nullptr);
        step(1.05);  // slid in
        ASSERT_TRUE(n->isTouchEnable);
        EXPECT_FLOAT_EQ(content(n)->getPositionX(), 568);
        gesture(n, c.dx, c.dy, c.last);
        step(0.35);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(onScreen(), c.onScreenAfter);
        if (!c.onScreenAfter) continue;
        // Back in place, and a whole new wait of the life time from there.
        EXPECT_FLOAT_EQ(content(n)->getPositionX(), 568);
        // With the 0.35 s above, 15.15 s have passed since the release. A wait still counted from
        // the entry would have run out by now, so this shows that it began anew.
        step(14.8);
        EXPECT_TRUE(onScreen());
        EXPECT_TRUE(log.empty());
        step(1.5);
        EXPECT_FALSE(onScreen());
        EXPECT_EQ(log, std::vector<std::string>{"death"});
    }
}

TEST_F(Banner, TheContentFollowsADragAndTouchesWhileEnteringChangeNothing) {
    auto* n = open();
    step(0.2);
    float x = content(n)->getPositionX();
    // On a waiting banner this gesture would be a tap and log "click".
    gesture(n, 5, 0);
    EXPECT_TRUE(log.empty());
    step(0.9);
    EXPECT_FLOAT_EQ(content(n)->getPositionX(), 568);  // the entry ran on undisturbed
    EXPECT_LT(x, 568);

    eng::Vec2 at = bgCentre(n);
    touch(Phase::Began, at);
    touch(Phase::Moved, {at.x + 120, at.y + 30});
    // The drag moves the content sideways only: 568 + 120 = 688, while the 30 in y is ignored.
    EXPECT_FLOAT_EQ(content(n)->getPositionX(), 688);
    EXPECT_FLOAT_EQ(content(n)->getPositionY(), n->notificationPosY);
    // Longer than the life time of 15 s, with the finger still down.
    step(20);  // the wait stopped with the drag
    EXPECT_TRUE(onScreen());
    touch(Phase::Ended, {at.x + 120, at.y + 30});
}

TEST_F(Banner, ItLeavesAfterItsLifeTimeAndANewerOneCoversIt) {
    open(3);
    // One second of entry, three of waiting and 0.9 s into the exit: the banner is still visible
    // and "death" is not yet logged. It comes only when the banner has gone, by 5.1 s.
    step(1 + 3 + 0.9);
    EXPECT_TRUE(onScreen());
    EXPECT_TRUE(log.empty());
    step(0.2);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(log, std::vector<std::string>{"death"});

    log.clear();
    open();
    step(2);
    auto* second = open();
    // No step follows the second open(), so the first banner is replaced at once; it reports
    // "cover" and no "death".
    EXPECT_EQ(log, std::vector<std::string>{"cover"});
    EXPECT_EQ(countOnScene<NotificationNode>(), 1);
    EXPECT_FALSE(second->isTouchEnable);  // sliding in
    EXPECT_LT(content(second)->getPositionX(), 568);
}

}  // namespace

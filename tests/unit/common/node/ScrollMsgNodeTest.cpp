#include "client/common/node/ScrollMsgNode.h"

#include "engine/scene/Label.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

namespace {

using Texts = std::vector<std::string>;

class Marquee : public sharedui::Fixture {
protected:
    ScrollMsgNode* marquee() { return dynamic_cast<ScrollMsgNode*>(UiManager::Instance()._scrollMsgNode.get()); }
    void show(const eng::Value& message) { UiManager::Instance().showScrollMsg(568, 530, message); }
    // Frame by frame until the marquee hides: the text of every switch, in order.
    Texts run(Texts shown = {}, int maxFrames = 20000) {
        ScrollMsgNode* m = marquee();
        for (int i = 0; i < maxFrames && m->isVisible(); ++i) {
            frame();
            if (m->isVisible() && m->label()->getPositionX() == ScrollMsgNode::SCROLL_WIDTH)
                shown.push_back(m->label()->getString());
        }
        EXPECT_FALSE(m->isVisible()) << "still scrolling";
        return shown;
    }
    // Frames until the next switch has happened (the new text stands at the start).
    void untilSwitch(Texts& shown) {
        ScrollMsgNode* m = marquee();
        for (int i = 0; i < 20000; ++i) {
            frame();
            if (m->label()->getPositionX() == ScrollMsgNode::SCROLL_WIDTH) {
                shown.push_back(m->label()->getString());
                return;
            }
        }
        ADD_FAILURE() << "no switch";
    }
};

TEST_F(Marquee, EachTextScrollsItsCountInTurnThenTheMarqueeHides) {
    show({{"msg", "twice"}, {"times", 2}});
    EXPECT_TRUE(marquee()->isVisible());
    EXPECT_EQ(marquee()->getParent(), scene.get());
    EXPECT_EQ(run(), (Texts{"twice", "twice"}));

    show({{"id", 1}, {"msg", "A"}, {"times", 3}});
    show({{"id", 2}, {"msg", "B"}, {"times", 1}});
    EXPECT_EQ(run(), (Texts{"A", "B", "A", "A"}));
}

// A missing, zero or unreadable count scrolls the text once (it used to scroll for ever).
TEST_F(Marquee, AMissingOrZeroCountScrollsOnce) {
    const eng::Value messages[] = {{{"msg", "none"}},
                                   {{"msg", "zero"}, {"times", 0}},
                                   {{"msg", "minus"}, {"times", -2}},
                                   {{"msg", "text"}, {"times", "x"}}};
    for (const auto& m : messages) {
        SCOPED_TRACE(m.dump());
        show(m);
        EXPECT_EQ(run(), (Texts{m["msg"].get<std::string>()}));
    }
}

// Messages without an id replace one another; the text on its way is not interrupted.
TEST_F(Marquee, AMessageWithoutIdReplacesTheListedOneAndCountsFromZero) {
    show({{"msg", "old"}, {"times", 3}});
    Texts shown;
    untilSwitch(shown);
    step(0.5);
    marquee()->addScrollMsg({{"msg", "new"}, {"times", 2}});
    ASSERT_EQ(marquee()->list()._msgTable.size(), 1u);
    EXPECT_EQ(marquee()->list()._msgTable[0].times, 0);
    EXPECT_EQ(marquee()->label()->getString(), "old");
    EXPECT_EQ(run(shown), (Texts{"old", "new", "new"}));
}

TEST_F(Marquee, TheListKeepsTwentyAndRemovesByIdWithoutText) {
    scrollmsg::MsgList list;
    for (int id = 1; id <= 21; ++id) list.addMsg({{"id", id}, {"msg", "m" + std::to_string(id)}});
    ASSERT_EQ(list._msgTable.size(), 20u);
    EXPECT_EQ(list._msgTable.front().msg_id, 2);
    EXPECT_EQ(list._msgTable.back().msg_id, 21);

    list.addMsg({{"id", 5}});   // listed id, no text: removed
    list.addMsg({{"id", 99}});  // unknown id, no text: nothing
    ASSERT_EQ(list._msgTable.size(), 19u);
    for (const auto& e : list._msgTable) EXPECT_NE(e.msg_id, 5);
    list.addMsg({{"id", 7}, {"msg", "seven again"}, {"times", 4}});  // replaced in place
    EXPECT_EQ(list._msgTable[4].msg, "seven again");
    EXPECT_EQ(list._msgTable[4].scrollTimes, 4);
    EXPECT_EQ(list._msgTable.size(), 19u);
}

// The marquee is kept for the whole run: a new scene gets the same node with its list.
TEST_F(Marquee, ItMovesToTheNextSceneWithItsMessagesAndStopsWhileOff) {
    show({{"id", 1}, {"msg", "A"}, {"times", 2}});
    show({{"id", 2}, {"msg", "B"}, {"times", 1}});
    Texts shown;
    untilSwitch(shown);
    auto next = eng::Scene::create();
    eng::Director::instance().replaceScene(next);
    frame();
    EXPECT_FALSE(marquee()->isRunning());  // still on the old scene, which has gone
    float parked = marquee()->label()->getPositionX();
    step(1);
    EXPECT_EQ(marquee()->label()->getPositionX(), parked);
    scene = next;
    UiManager::Instance().showScrollMsg(568, 530);
    EXPECT_EQ(marquee()->getParent(), next.get());
    EXPECT_EQ(run(shown), (Texts{"A", "B", "A"}));
}

}  // namespace

/*
 * Sends taps and drags through the scene and checks which widget hears them. The listeners record
 * what they get, so a test can compare the sequence: a press ends in "ended" or "cancelled", and
 * that decides whether it was a tap. The cases cover replaced listeners, ancestors that block a
 * hit, a list competing with its row buttons for a drag, and a check box that reports taps but not
 * changes made from code.
 */
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

using namespace eng;
using Phase = EventTouch::Phase;

namespace {

// pos is the button's centre, and the cases below rely on that: at x 95 with a width of 60 it
// spans 65 to 125.
std::shared_ptr<Button> button(Vec2 pos, Size size = {100, 40}) {
    auto b = Button::create();
    b->setContentSize(size);
    b->setPosition(pos);
    return b;
}

}  // namespace

TEST_F(UiFixture, BindingAgainReplacesTheTouchCallback) {
    auto b = button({200, 200});
    scene->addChild(b);
    std::vector<std::string> first, second;
    b->addTouchEventListener([&](Widget*, Widget::TouchEventType t) { first.push_back(name(t)); });
    b->addTouchEventListener([&](Widget*, Widget::TouchEventType t) { second.push_back(name(t)); });
    tap({200, 200});
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::string>{"began", "ended"}));

    // Released outside: cancelled, not a tap.
    second.clear();
    touch(Phase::Began, {200, 200});
    touch(Phase::Moved, {400, 400});
    touch(Phase::Ended, {400, 400});
    EXPECT_EQ(second, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST_F(UiFixture, HiddenOrDisabledAncestorsAndClippingParentsStopHits) {
    // setUp changes a plain panel with a button at its centre, at is the tapped point, and hit
    // says whether the button should hear one "began".
    struct Case {
        const char* what;
        std::function<void(Layout& panel, Button& b)> setUp;
        Vec2 at;
        bool hit;
    };
    const Case cases[] = {
        {"plain", [](Layout&, Button&) {}, {50, 50}, true},
        {"hidden parent", [](Layout& p, Button&) { p.setVisible(false); }, {50, 50}, false},
        {"disabled parent", [](Layout& p, Button&) { p.setEnabled(false); }, {50, 50}, false},
        {"disabled button", [](Layout&, Button& b) { b.setEnabled(false); }, {50, 50}, false},
        {"outside clipping parent",
         [](Layout& p, Button& b) {
             p.setClippingEnabled(true);
             b.setPosition(95, 50);  // half of it sticks out of the panel
         },
         {120, 50},
         false},
        {"outside a parent that does not clip", [](Layout&, Button& b) { b.setPosition(95, 50); }, {120, 50}, true},
    };
    for (const Case& c : cases) {
        auto panel = Layout::create();
        panel->setContentSize({100, 100});
        auto b = button({50, 50}, {60, 60});
        panel->addChild(b);
        scene->addChild(panel);
        // Runs after the button is in the panel and the panel in the scene, so it overrides the
        // defaults given above.
        c.setUp(*panel, *b);
        int began = 0;
        b->addTouchEventListener(
            [&](Widget*, Widget::TouchEventType t) { began += t == Widget::TouchEventType::BEGAN; });
        tap(c.at);
        EXPECT_EQ(began == 1, c.hit) << c.what;
        // The next case taps the same area, so a panel left behind could take its touch.
        panel->removeFromParent();
    }
}

TEST_F(UiFixture, ListRowButtonLetsTouchesThroughWhileTheListScrolls) {
    auto list = ListView::create();
    list->setContentSize({300, 200});
    list->setPosition(0, 0);
    std::shared_ptr<Button> passing, swallowing;
    for (int i = 0; i < 10; ++i) {
        auto row = Layout::create();
        row->setContentSize({300, 50});
        auto b = button({150, 25}, {280, 40});
        row->addChild(b);
        // Rows 2 and 3 are both in sight at the top: a view of 200 shows four rows of 50, with row
        // 2 at y 50 to 100 and row 3 at 0 to 50.
        if (i == 2) passing = b;
        if (i == 3) swallowing = b;
        list->pushBackCustomItem(row);
    }
    passing->setSwallowTouches(false);
    scene->addChild(list);
    // Ten rows make 500, so the top offset is 200 - 500 = -300, and a larger value means the list
    // has moved.
    ASSERT_FLOAT_EQ(list->getInnerContainerPosition().y, -300);  // top shown

    std::vector<std::string> pass, swallow;
    passing->addTouchEventListener([&](Widget*, Widget::TouchEventType t) { pass.push_back(name(t)); });
    swallowing->addTouchEventListener([&](Widget*, Widget::TouchEventType t) { swallow.push_back(name(t)); });

    // A short drag on the pass-through button: the list follows the finger, the button keeps its
    // touch and decides on release (the row moved with the finger, so it ends inside).
    Vec2 start = passing->convertToWorldSpaceAR({0, 0});
    drag(start, start + Vec2{0, 30}, 6);
    EXPECT_GT(list->getInnerContainerPosition().y, -300);
    ASSERT_FALSE(pass.empty());
    EXPECT_EQ(pass.front(), "began");
    EXPECT_EQ(pass.back(), "ended");

    // A drag on a button that swallows: the list takes the touch over and the button is cancelled.
    list->jumpToTop();
    // Read after jumpToTop, because the first drag moved the row and its button.
    Vec2 s2 = swallowing->convertToWorldSpaceAR({0, 0});
    drag(s2, s2 + Vec2{0, 60}, 6);
    EXPECT_GT(list->getInnerContainerPosition().y, -300);
    EXPECT_EQ(swallow.front(), "began");
    EXPECT_EQ(swallow.back(), "cancelled");
    EXPECT_EQ(std::count(swallow.begin(), swallow.end(), "ended"), 0);

    // A tap on it stays a tap.
    swallow.clear();
    list->jumpToTop();
    tap(swallowing->convertToWorldSpaceAR({0, 0}));
    EXPECT_EQ(swallow, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(UiFixture, CheckBoxTogglesOnTapAndSetSelectedIsSilent) {
    auto cb = CheckBox::create();
    cb->setContentSize({40, 40});
    cb->setPosition(100, 100);
    scene->addChild(cb);
    std::vector<CheckBox::EventType> events;
    cb->addCheckBoxEventListener([&](CheckBox*, CheckBox::EventType e) { events.push_back(e); });
    // The box starts selected this way, so the first tap reports UNSELECTED and the second
    // SELECTED.
    cb->setSelected(true);
    EXPECT_TRUE(cb->isSelected());
    EXPECT_TRUE(events.empty());
    tap({100, 100});
    EXPECT_FALSE(cb->isSelected());
    tap({100, 100});
    EXPECT_EQ(events,
              (std::vector<CheckBox::EventType>{CheckBox::EventType::UNSELECTED, CheckBox::EventType::SELECTED}));
}

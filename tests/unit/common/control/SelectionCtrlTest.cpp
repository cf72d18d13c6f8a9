/*
 * Checks the two ways of choosing among check boxes: a radio group that keeps one choice and a
 * group where several boxes may be ticked. Both are driven by calls and by real taps, and judged
 * by the ticks on the boxes, the hooks logged by the owner and the number of click sounds. The
 * fixture lays the boxes out in a row, so a tap at x = 100 * n hits box n. Logs are cleared
 * between steps, so each comparison covers one action.
 */
#include <vector>

#include "client/common/control/CheckBoxCtrl.h"
#include "client/common/control/RadioButtonCtrl.h"
#include "tests/unit/common/control/ControlFixture.h"

using eng::CheckBox;

namespace {

// Hooks receive the event type as a plain int, so the expected log entries are built from these
// numbers.
constexpr int kSel = static_cast<int>(CheckBox::EventType::SELECTED);
constexpr int kUnsel = static_cast<int>(CheckBox::EventType::UNSELECTED);

// The owner of the hooks, as a window is: held by shared pointer, bound weakly.
struct Owner {
    std::vector<std::string> log;
    void onPrev(eng::Widget* w, int type) { log.push_back("prev " + w->getName() + " " + std::to_string(type)); }
    void onNext(eng::Widget* w, int type) { log.push_back("next " + w->getName() + " " + std::to_string(type)); }
};

class Selection : public ControlFixture {
protected:
    // n boxes of 40 x 40 in a row at x = 100, 200, ... (centres), y = 300.
    std::vector<CheckBox*> makeBoxes(int n) {
        // These pointers own nothing; the scene keeps the boxes alive as its children.
        std::vector<CheckBox*> out;
        for (int i = 1; i <= n; ++i) {
            auto box = CheckBox::create();
            box->setContentSize({40, 40});
            box->setTouchEnabled(true);
            box->setName("cb_" + std::to_string(i));
            box->setPosition(static_cast<float>(100 * i), 300);
            scene->addChild(box);
            out.push_back(box.get());
        }
        return out;
    }
    static std::vector<bool> ticks(const std::vector<CheckBox*>& boxes) {
        std::vector<bool> t;
        for (auto* b : boxes) t.push_back(b->isSelected());
        return t;
    }
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

}  // namespace

TEST_F(Selection, RadioSelectTicksOneBoxWithOrWithoutHooksAndReClickKeepsIt) {
    auto boxes = makeBoxes(3);
    // numbered() gives the boxes the keys 1, 2 and 3, so key 2 stands for boxes[1].
    auto radio = RadioButtonCtrl::onCreate({RadioButtonCtrl::numbered(boxes), owner,
                                            bindCtrlHook(owner, &Owner::onPrev), bindCtrlHook(owner, &Owner::onNext)});
    radio->onEnter();
    EXPECT_TRUE(radio->getSelectedIndex().is_null());

    radio->selectBtn(2);
    EXPECT_EQ(ticks(boxes), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(owner->log, (std::vector<std::string>{"prev cb_2 0", "next cb_2 0"}));

    owner->log.clear();
    // Box 1 is ticked behind the group's back. Choosing 2 again must still untick it, even though
    // 2 is already the choice; the true argument keeps the hooks quiet.
    boxes[0]->setSelected(true);
    radio->selectBtn(2, true);
    EXPECT_EQ(ticks(boxes), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(owner->log.empty());

    // A tap on the chosen box: the box reports unselected, the group ticks it again.
    tap({200, 300});
    EXPECT_EQ(ticks(boxes), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(owner->log,
              (std::vector<std::string>{"prev cb_2 " + std::to_string(kUnsel), "next cb_2 " + std::to_string(kUnsel)}));
    EXPECT_EQ(clicks(), 1);

    // A tap on another box moves the choice.
    owner->log.clear();
    tap({300, 300});
    EXPECT_EQ(ticks(boxes), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(radio->getSelectedIndex(), 3);
    EXPECT_EQ(owner->log,
              (std::vector<std::string>{"prev cb_3 " + std::to_string(kSel), "next cb_3 " + std::to_string(kSel)}));

    // A key naming no box empties the group and still is the choice.
    owner->log.clear();
    radio->selectBtn(-1);
    EXPECT_EQ(ticks(boxes), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(radio->getSelectedIndex(), -1);
    EXPECT_TRUE(owner->log.empty());
}

TEST_F(Selection, RadioKeysMayBeTextsAndAGoneOwnerGetsNoHooks) {
    auto boxes = makeBoxes(2);
    RadioButtonCtrl::BtnTable table{{"gold", boxes[0]}, {"1", boxes[1]}};
    auto radio = RadioButtonCtrl::onCreate({table, owner, {}, bindCtrlHook(owner, &Owner::onNext)});
    radio->onEnter();
    radio->selectBtn(1);  // the number 1 is not the text "1"
    EXPECT_EQ(ticks(boxes), (std::vector<bool>{false, false}));
    radio->selectBtn("1");
    EXPECT_EQ(ticks(boxes), (std::vector<bool>{false, true}));
    // One entry from two calls: the number 1 matched no box and ran no hook, and the group was
    // given a next hook but no prev hook.
    EXPECT_EQ(owner->log.size(), 1u);

    // The hooks are bound weakly, so with the owner gone the tap still moves the choice but calls
    // nothing on it.
    owner.reset();
    tap({100, 300});
    EXPECT_EQ(ticks(boxes), (std::vector<bool>{true, false}));
    EXPECT_EQ(radio->getSelectedIndex(), "gold");
}

TEST_F(Selection, CheckBoxIndexTextsBothWays) {
    auto boxes = makeBoxes(5);
    auto group = CheckBoxCtrl::onCreate(
        {boxes, owner, bindCtrlHook(owner, &Owner::onPrev), bindCtrlHook(owner, &Owner::onNext)});
    group->onEnter();
    EXPECT_EQ(group->getSelectedIndex(","), "");

    // The boxes are ticked directly, without telling the group, so the index text must be read
    // from the boxes themselves.
    for (int p : {1, 3, 4}) boxes[static_cast<std::size_t>(p - 1)]->setSelected(true);
    EXPECT_EQ(group->getSelectedIndex(","), "1,3,4");
    // Width 2 pads each number with a zero, so 1, 3 and 4 become 01, 03 and 04 and need no
    // separator.
    EXPECT_EQ(group->getSelectedIndex("", 2), "010304");

    struct Case {
        std::string text, sep;
        int width;
        std::vector<bool> ticked;
    };
    const std::vector<Case> cases = {
        {"010304", "", 2, {true, false, true, true, false}},     {"1,x,4", ",", 0, {true, false, false, true, false}},
        {"0103041", "", 2, {true, false, true, true, false}},     // the short rest is ignored
        {"2;;9;0;5", ";", 0, {false, true, false, false, true}},  // outside 1..5 skipped
        {"25", "", 0, {false, true, false, false, true}},        {"", ",", 0, {false, false, false, false, false}},
    };
    // The cases run on the same boxes without a reset, so each also shows that older ticks are
    // cleared: "1,x,4" follows 1, 3 and 4 and must untick box 3.
    for (const auto& c : cases) {
        // With no separator the text is cut by width: "0103041" at 2 gives 01, 03, 04 and a
        // dropped 1, while "25" at 0 is read digit by digit as 2 and 5.
        group->selectBtn(c.text, c.sep, c.width, true);
        EXPECT_EQ(ticks(boxes), c.ticked) << c.text;
    }
    EXPECT_TRUE(owner->log.empty());

    // Not silent: each named box gets its hooks around its ticking.
    group->selectBtn("2,5", ",");
    EXPECT_EQ(owner->log, (std::vector<std::string>{"prev cb_2 0", "next cb_2 0", "prev cb_5 0", "next cb_5 0"}));
    owner->log.clear();
    // Changes box 5 alone and leaves box 2 ticked. The hooks get 1, the unselected type, where
    // ticking gave 0.
    group->selectOneBtn(5, false);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"prev cb_5 1", "next cb_5 1"}));
    EXPECT_EQ(group->getSelectedIndex("-"), "2");

    // A tap toggles the box by itself; the group adds the sound and the hooks.
    owner->log.clear();
    tap({300, 300});
    EXPECT_EQ(group->getSelectedIndex("-"), "2-3");
    EXPECT_EQ(owner->log, (std::vector<std::string>{"prev cb_3 0", "next cb_3 0"}));
    // The one click comes from the tap; choosing boxes by call makes no sound.
    EXPECT_EQ(clicks(), 1);
}

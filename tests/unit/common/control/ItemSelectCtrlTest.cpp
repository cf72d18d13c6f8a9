/*
 * Checks a plus and minus stepper by tapping its two buttons or calling it directly, and reading
 * the value back from the node that shows it. The fixture places the buttons and builds controls
 * with a range of 0 to 3 in steps of 1. The control hands the stepping to a view chosen by type or
 * by module path, so the last test also registers a view of its own and tries a path that leads to
 * none.
 */
#include <vector>

#include "client/common/control/ItemSelectCtrl.h"
#include "client/common/control/ItemSelectViewRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "tests/unit/common/control/ControlFixture.h"

namespace {

class Stepper : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        // The loop goes over the addresses of the members, so each new button is stored in the
        // fixture and not in a copy.
        for (auto* b : {&minus, &plus}) {
            *b = eng::Button::create();
            (*b)->setContentSize({60, 60});
            (*b)->setTouchEnabled(true);
            scene->addChild(*b);
        }
        minus->setPosition(100, 100);
        plus->setPosition(300, 100);
        label = eng::Text::create("0", "", 20);
        scene->addChild(label);
    }
    std::shared_ptr<ItemSelectCtrl> make(const std::string& type, std::shared_ptr<eng::Node> node,
                                         std::vector<std::string>* hooks = nullptr) {
        ItemSelectCtrl::Config cfg;
        cfg.subBtn = minus.get();
        cfg.addBtn = plus.get();
        cfg.viewType = type;
        cfg.viewData.node = node;
        cfg.viewData.step = 1;
        cfg.viewData.min = 0;
        cfg.viewData.max = 3;
        // The lambdas keep the caller's pointer, so the list must outlive the control. Hooks are
        // set for the plus button alone.
        if (hooks) {
            cfg.addPrevFunction = [hooks](eng::Widget*, int t) { hooks->push_back("prev " + std::to_string(t)); };
            cfg.addNextFunction = [hooks](eng::Widget*, int t) { hooks->push_back("next " + std::to_string(t)); };
        }
        auto ctrl = ItemSelectCtrl::onCreate(std::move(cfg));
        ctrl->onEnter();
        return ctrl;
    }
    std::shared_ptr<eng::Button> minus, plus;
    std::shared_ptr<eng::Text> label;
};

}  // namespace

TEST_F(Stepper, BoundsActInTheDirectionOfThePressOnly) {
    auto ctrl = make("NUM", label);
    tap({100, 100});
    EXPECT_EQ(label->getString(), "0");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        tap({300, 100});
        seen.push_back(label->getString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "3"}));
    // One tap on minus and four on plus. The two that changed nothing, minus at 0 and plus at 3,
    // click as well.
    EXPECT_EQ(clicks(), 5);

    // The owner lowers max on the record it got back: the value stays until the next press.
    ItemSelectViewData* cfg = ctrl->getCfg();
    ASSERT_NE(cfg, nullptr);
    cfg->max = 1;
    ctrl->setCfg(*cfg);
    EXPECT_EQ(label->getString(), "3");
    ctrl->sub();
    EXPECT_EQ(label->getString(), "2");  // minus never checks max
    // 2 + 1 = 3 is above the new max of 1, so this press on plus lowers the value to 1.
    ctrl->add();
    EXPECT_EQ(label->getString(), "1");

    // set() applies neither the range nor the step: 2.5 stays, although max is 1.
    ctrl->set(2.5);
    EXPECT_EQ(ctrl->get(), 2.5);
    label->setString("abc");  // no number: cannot be stepped
    ctrl->add();
    EXPECT_EQ(label->getString(), "abc");
    EXPECT_FALSE(ctrl->get().has_value());
}

TEST_F(Stepper, ACancelledPressChangesNothingButReachesBothHooks) {
    std::vector<std::string> hooks;
    auto ctrl = make("NUM", label, &hooks);
    // The touch begins on the plus button and ends far outside it, which makes it a cancelled
    // press.
    touch(eng::EventTouch::Phase::Began, {300, 100});
    touch(eng::EventTouch::Phase::Moved, {600, 500});
    touch(eng::EventTouch::Phase::Ended, {600, 500});
    EXPECT_EQ(label->getString(), "0");
    EXPECT_EQ(clicks(), 0);
    const std::string began = std::to_string(static_cast<int>(eng::Widget::TouchEventType::BEGAN));
    const std::string cancelled = std::to_string(static_cast<int>(eng::Widget::TouchEventType::CANCELED));
    // The number of moved events is left open, so just the first and the last two entries are
    // compared. The size check also keeps the index of the last but one from wrapping below zero.
    ASSERT_GE(hooks.size(), 4u);
    EXPECT_EQ(hooks.front(), "prev " + began);
    EXPECT_EQ(hooks[hooks.size() - 2], "prev " + cancelled);
    EXPECT_EQ(hooks.back(), "next " + cancelled);
}

TEST_F(Stepper, ViewsFoundByModulePathIncludingCustomAndEditBox) {
    EXPECT_EQ(ItemSelectCtrl::viewModulePath("ItemSelectViewNumCtrl"),
              "common.control.ItemSelectView.ItemSelectViewNumCtrl");

    auto box = eng::EditBox::create({100, 40}, "");
    box->setText("5");
    scene->addChild(box);
    auto ctrl = make("NUM_TEXT", box);
    ctrl->add();
    EXPECT_EQ(box->getText(), "3");  // above max: clamped by plus
    ctrl->sub();
    EXPECT_EQ(box->getText(), "2");

    // A custom view answering the contract, registered under its module path.
    struct Doubling : ItemSelectViewInterfaceCtrl {
        double v = 1;
        // Starting from 1, two presses give 2 and then 4, a result that stepping by 1 could not
        // give.
        void virtual_Add() override { v *= 2; }
        std::optional<double> virtual_Get() const override { return v; }
    };
    // The registry key is written with slashes while viewPath below uses dots; both name the same
    // view.
    ItemSelectViewRegistry::instance().add("game/ui/DoublingView", [](ItemSelectViewData d) {
        return ItemSelectViewInterfaceCtrl::onCreate<Doubling>(std::move(d));
    });
    ItemSelectCtrl::Config cfg;
    cfg.viewType = "CUSTOM";
    cfg.viewPath = "game.ui.DoublingView";
    auto custom = ItemSelectCtrl::onCreate(std::move(cfg));
    custom->onEnter();
    custom->add();
    custom->add();
    EXPECT_EQ(custom->get(), 4);
    // The registry is shared by the whole process, so the entry is removed before it can reach
    // another test.
    ItemSelectViewRegistry::instance().remove("game/ui/DoublingView");

    ItemSelectCtrl::Config unknown;
    unknown.viewType = "CUSTOM";
    unknown.viewPath = "no.such.View";
    // A path that finds no view still gives a control. Calls on it do nothing, and its view and
    // record are null.
    auto none = ItemSelectCtrl::onCreate(std::move(unknown));
    none->add();
    EXPECT_EQ(none->viewCtrl(), nullptr);
    EXPECT_EQ(none->getCfg(), nullptr);
}

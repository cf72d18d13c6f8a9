/*
 * Opens the alert dialog through the UI manager, presses its buttons and checks which command goes
 * out, with what data, and that the dialog then leaves the scene. A command may be a text, which
 * is sent as an event, a function, which is called, or nothing. The helper waits for the pop-in
 * before returning, so a test can tap at once. Sent commands gather in the fixture's list, which
 * has to be cleared wherever one test shows several dialogs.
 */
#include "client/common/layer/AlertLayer.h"

#include "engine/ui/Text.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

namespace {

class AlertTest : public sharedui::Fixture {
protected:
    // The data {"k", 7} is the same for every dialog shown here, and the tests look for it in the
    // event or the call. The returned pointer does not own the dialog, so it must not be used
    // after the dialog has gone.
    AlertLayer* show(AlertCommand yes, AlertCommand no, AlertCommand close, int showType = 1) {
        auto node = UiManager::Instance().showAlert("msg", std::move(yes), std::move(no), {{"k", 7}}, showType,
                                                    std::move(close));
        step(0.5);  // the pop-in
        return dynamic_cast<AlertLayer*>(node.get());
    }
    static eng::Node* button(AlertLayer* a, const char* name) { return a->_panel_content->getChildByName(name); }
};

// Each button runs its own command by the command rule, once, then the dialog goes.
TEST_F(AlertTest, CommandsOfTheThreeKindsOnEachButton) {
    for (const char* btn : {"btn_yes", "btn_no", "btn_close"}) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(std::string(btn) + " kind " + std::to_string(kind));
            sent.clear();
            std::vector<eng::Value> calls;
            bool onScreenDuringCall = false;
            AlertLayer* alert = nullptr;
            // Kind 0 gives a text, kind 1 a function and kind 2 an empty command. The return type
            // is spelled out because the branches return different types.
            auto command = [&]() -> AlertCommand {
                if (kind == 0) return std::string("ALERT_PICKED");
                if (kind == 1)
                    return std::function<void(const eng::Value&)>([&](const eng::Value& v) {
                        calls.push_back(v);
                        // alert is captured by reference and is still null when the lambda is
                        // made. It is set before the tap, so the call sees the dialog it came from
                        // and can tell that it is still on the scene.
                        onScreenDuringCall = alert && alert->getParent() == scene.get();
                    });
                return {};
            };
            // Just the button under test gets a command; the other two stay empty.
            AlertCommand yes, no, close;
            (std::string(btn) == "btn_yes" ? yes : std::string(btn) == "btn_no" ? no : close) = command();
            alert = show(yes, no, close);
            ASSERT_NE(alert, nullptr);
            tap(button(alert, btn));
            tap(button(alert, btn));  // a second press before it has gone runs nothing
            if (kind == 0) {
                // ASSERT, because the next line reads the first entry of the list.
                ASSERT_EQ(sentNames(), std::vector<std::string>{"ALERT_PICKED"});
                EXPECT_EQ(sent[0].data, (eng::Value{{"k", 7}}));
            } else {
                EXPECT_TRUE(sent.empty());
            }
            if (kind == 1) {
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0], (eng::Value{{"k", 7}}));
                EXPECT_TRUE(onScreenDuringCall);
            }
            step(0.1);
            EXPECT_EQ(onScene<AlertLayer>(), nullptr);
        }
    }
}

// The other buttons do not run a button's command.
TEST_F(AlertTest, OnlyThePressedButtonsCommandRuns) {
    auto* alert = show(std::string("YES_CMD"), std::string("NO_CMD"), std::string("CLOSE_CMD"));
    tap(button(alert, "btn_no"));
    EXPECT_EQ(sentNames(), std::vector<std::string>{"NO_CMD"});
}

TEST_F(AlertTest, ShowTypesPlaceTheButtonsAndActionsStayWithThem) {
    auto* plain = show(std::string("YES_CMD"), std::string("NO_CMD"), {}, AlertLayer::showType::YES_NO);
    // The positions under YES_NO are kept as the reference for the swapped layout below.
    const eng::Vec2 yesAt = button(plain, "btn_yes")->getPosition();
    const eng::Vec2 noAt = button(plain, "btn_no")->getPosition();
    EXPECT_LT(yesAt.x, noAt.x);
    EXPECT_EQ(dynamic_cast<eng::Text*>(button(plain, "txt_msg"))->getString(), "msg");
    // The dialog is removed without a press, so it sends nothing and the next check finds YES_CMD
    // alone.
    plain->removeFromParent();

    auto* swapped = show(std::string("YES_CMD"), std::string("NO_CMD"), {}, AlertLayer::showType::NO_YES);
    EXPECT_EQ(button(swapped, "btn_yes")->getPosition(), noAt);
    EXPECT_EQ(button(swapped, "btn_no")->getPosition(), yesAt);
    // A press where the layout puts the no button now answers yes.
    touch(eng::EventTouch::Phase::Began, centreOf(button(swapped, "btn_yes")));
    touch(eng::EventTouch::Phase::Ended, centreOf(button(swapped, "btn_yes")));
    EXPECT_EQ(sentNames(), std::vector<std::string>{"YES_CMD"});
    step(0.1);

    auto* single = show(std::string("YES_CMD"), {}, {}, AlertLayer::showType::YES);
    // A lone yes button moves to half the panel's width, which centres it.
    EXPECT_FLOAT_EQ(button(single, "btn_yes")->getPositionX(), single->_panel_content->getContentSize().width / 2);
    EXPECT_FALSE(button(single, "btn_no")->isVisible());
    // YES_CMD from the swapped dialog is still in the list and would make the next comparison
    // fail.
    sent.clear();
    tap(button(single, "btn_yes"));
    EXPECT_EQ(sentNames(), std::vector<std::string>{"YES_CMD"});
    step(0.1);
    EXPECT_EQ(onScene<AlertLayer>(), nullptr);
}

// Opened as a window with its parameter alone (a pack may): text commands come from it.
TEST_F(AlertTest, TextCommandsFromTheParameter) {
    // No command objects are passed here: the close text and the data 3 both come out of the
    // parameter. cmdYes holds a number, and the dialog must still open and close normally with it.
    auto node = UiManager::Instance().openWindow(
        "common/layer/AlertLayer", {{"msg", "m"}, {"cmdClose", "CLOSED"}, {"userData", 3}, {"cmdYes", 5}});
    step(0.5);
    auto* alert = dynamic_cast<AlertLayer*>(node.get());
    ASSERT_NE(alert, nullptr);
    tap(button(alert, "btn_close"));
    ASSERT_EQ(sentNames(), std::vector<std::string>{"CLOSED"});
    EXPECT_EQ(sent[0].data, 3);
}

}  // namespace

/*
 * Feeds script text to parseScript and checks the steps or the error that come back. Good text
 * gives an empty error and one step per command; each bad text here gives a message with its line
 * number and the offending line, and no steps.
 */
#include "engine/driver/Script.h"

#include <gtest/gtest.h>

using eng::driver::parseScript;
using eng::driver::StepKind;

TEST(Script, ReadsEveryStepWithItsArguments) {
    auto r = parseScript(
        "# road\n"
        "wait LoginScene/btn_login 5\n"
        "wait txt_msg\n"
        "tap btn_login\n"
        "type input_id  player one \n"
        "back\n"
        "advance 0.5\n"
        "shot login.png\n"
        "expect-text txt_msg 资源加载中...\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.steps.size(), 8u);
    EXPECT_EQ(r.steps[0].kind, StepKind::Wait);
    EXPECT_EQ(r.steps[0].path, "LoginScene/btn_login");
    EXPECT_DOUBLE_EQ(r.steps[0].seconds, 5);
    // No time-out was written for this wait, so it gets the default of 10 seconds.
    EXPECT_DOUBLE_EQ(r.steps[1].seconds, 10);
    // Spaces around the text are dropped, the one inside it is kept.
    EXPECT_EQ(r.steps[3].text, "player one");
    EXPECT_EQ(r.steps[4].kind, StepKind::Back);
    EXPECT_DOUBLE_EQ(r.steps[5].seconds, 0.5);
    EXPECT_EQ(r.steps[6].path, "login.png");
    EXPECT_EQ(r.steps[7].text, "资源加载中...");
    EXPECT_EQ(r.steps[7].line, 9);
}

TEST(Script, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"jump x", "line 1: unknown step \"jump\": jump x"},
        {"\nwait", "line 2: wait needs a node path: wait"},
        {"wait a soon", "line 1: bad time-out: wait a soon"},
        {"advance -1", "line 1: advance needs seconds: advance -1"},
        {"tap a b", "line 1: tap needs one node path: tap a b"},
        {"shot ../x.png", "line 1: shot file must stay in the shots folder: shot ../x.png"},
    };
    for (const auto& c : cases) {
        auto r = parseScript(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_TRUE(r.steps.empty());
    }
}

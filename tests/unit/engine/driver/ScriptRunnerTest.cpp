/*
 * Runs short UI scripts against a live scene and checks their effect on the widgets or the exact
 * error text. The fixture builds a fresh scene with a named button, text field and label; run()
 * parses a script, then alternates a runner tick with one manual clock step until the runner is
 * done. A parse error fails the test at once, while a run error comes back as a string, so an
 * empty result means success. Calls to run() within one test share the scene and the tap count,
 * but each replaces the runner.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/driver/Script.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director outlives a single test, so its state is reset before the new scene is built
        // and run.
        Director::resetForTests();
        scene = Scene::create();
        auto panel = Node::create();
        panel->setName("panel");
        scene->addChild(panel);
        button = Button::create();
        button->setName("btn_ok");
        button->setContentSize({100, 40});
        button->setPosition({300, 200});
        button->addTouchEventListener([this](Widget*, Widget::TouchEventType t) {
            // Counting ENDED alone makes one full press count once, though it raises other touch
            // events too.
            if (t == Widget::TouchEventType::ENDED) ++taps;
        });
        panel->addChild(button);
        field = TextField::create();
        field->setName("input_id");
        field->setContentSize({200, 40});
        // Six characters, so that typing 12345678 must read back as 123456.
        field->setMaxLength(6);
        field->setMaxLengthEnabled(true);
        scene->addChild(field);
        label = Text::create("起始", "", 20);
        label->setName("txt_msg");
        scene->addChild(label);
        Director::instance().runWithScene(scene);
    }

    // Runs the script frame by frame on the manual clock; returns the runner's error.
    std::string run(const std::string& script, double maxSeconds = 30) {
        auto parsed = driver::parseScript(script);
        EXPECT_EQ(parsed.error, "");
        runner = std::make_unique<driver::ScriptRunner>(parsed.steps, shots.string());
        auto& d = Director::instance();
        // The frame limit turns a script that never finishes into a failed expectation instead of
        // a hang: 30 s allows 1800 frames.
        for (int frame = 0; frame < maxSeconds * 60 && !runner->finished(); ++frame) {
            runner->tick();
            d.stepManual(1.0 / 60);
        }
        EXPECT_TRUE(runner->finished());
        return runner->error();
    }

    std::shared_ptr<Scene> scene;
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    std::shared_ptr<Text> label;
    std::unique_ptr<driver::ScriptRunner> runner;
    int taps = 0;
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path shots = fs::temp_directory_path() / ("hall-shots-" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(ScriptRunnerTest, TapsTypesAndReadsThroughNodePaths) {
    EXPECT_EQ(run("wait panel/btn_ok\ntap panel/btn_ok\ntap btn_ok\ntype input_id 12345678\n"
                  "expect-text input_id 123456\nexpect-text txt_msg 起始\n"),
              "");
    EXPECT_EQ(taps, 2);
}

TEST_F(ScriptRunnerTest, WaitsForANodeThatAppearsLater) {
    // The text changes after two simulated seconds, so the step passes only if it keeps looking
    // over many frames.
    Director::instance().getScheduler().scheduleOnce([this](float) { label->setString("资源加载中..."); }, 2.0f);
    EXPECT_EQ(run("expect-text txt_msg 资源加载中...\n"), "");
}

TEST_F(ScriptRunnerTest, AFailingStepIsNamedWithItsLine) {
    EXPECT_EQ(run("advance 0.1\nwait nowhere 1\n"),
              "step 2 (line 2: wait nowhere 1): no visible node \"nowhere\" within 1.000000 s");
    // The button stays in the scene but is hidden, and a tap must treat that as not found.
    button->setVisible(false);
    EXPECT_EQ(run("tap btn_ok\n"), "step 1 (line 1: tap btn_ok): no visible node \"btn_ok\"");
    EXPECT_EQ(run("expect-text txt_msg other\n"),
              "step 1 (line 1: expect-text txt_msg other): text is \"起始\", expected \"other\"");
    EXPECT_EQ(run("type txt_msg x\n"), "step 1 (line 1: type txt_msg x): no text field \"txt_msg\"");
}

TEST_F(ScriptRunnerTest, SavesAScreenshotFromTheOffscreenRenderer) {
    auto r = OffscreenRenderer::create();
    ASSERT_TRUE(r);
    // The Director gets a plain pointer, so it is set back to null below before r is destroyed.
    Director::instance().setRenderer(r.get());
    EXPECT_EQ(run("shot a.png\n"), "");
    EXPECT_GT(fs::file_size(shots / "a.png"), 0u);
    Director::instance().setRenderer(nullptr);
    fs::remove_all(shots);
}

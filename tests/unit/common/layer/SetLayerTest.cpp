/*
 * Drives the real settings window by touches on its widgets and reads the results where they land:
 * the audio engine, the stored preferences, the recorded events and the other windows on the
 * scene. The tests follow one pattern: set the starting state, open the window, act on a widget,
 * and look at the outcome. Volumes change while the window is open, but the tests read the store
 * only after closing it. Logout and repair go through a question first, and their events are
 * expected only after its yes.
 */
#include "client/common/layer/SetLayer.h"

#include "client/app/manager/SoundManager.h"

#include "client/common/layer/AlertLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/common/update/LocalManifest.h"
#include "client/config.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

namespace {

class Settings : public sharedui::Fixture {
protected:
    // Half a second passes before the window is handed out, so that it has popped in and takes
    // taps. The pointer does not keep the window alive and is not to be used after closeIt().
    SetLayer* open() {
        auto node = UiManager::Instance().openWindow("common/layer/SetLayer");
        step(0.5);
        return dynamic_cast<SetLayer*>(node.get());
    }
    static eng::Node* child(SetLayer* s, const char* name) { return s->_panel_content->getChildByName(name); }
    // A press on the slider's bar at that percent.
    void slideTo(SetLayer* s, const char* name, float percent) {
        // Touches take world positions, so the point is worked out in the slider's own space and
        // converted. For a slider 300 wide, percent 40 gives x = 120 at half its height.
        eng::Node* slider = child(s, name);
        eng::Vec2 at = slider->convertToWorldSpace(
            {slider->getContentSize().width * percent / 100, slider->getContentSize().height / 2});
        touch(eng::EventTouch::Phase::Began, at);
        touch(eng::EventTouch::Phase::Ended, at);
    }
    // Presses the window's own close button and waits until the window has left the scene. The
    // callers read the stored values only after this.
    void closeIt(SetLayer* s) {
        tap(child(s, "btn_close"));
        step(0.1);
        ASSERT_EQ(onScene<SetLayer>(), nullptr);
    }
};

TEST_F(Settings, VolumeTexts) {
    // The percent becomes a fraction with at most two decimals and no trailing zeros: 39.6 is
    // 0.396, rounds to 0.40 and is written "0.4", and 100 gives "1" without a point.
    const std::pair<float, const char*> cases[] = {{57, "0.57"}, {40, "0.4"}, {100, "1"}, {0, "0"}, {39.6f, "0.4"}};
    for (const auto& [percent, text] : cases) EXPECT_EQ(setlayer::volumeText(percent), text) << percent;
}

// The sliders start at the running volumes, change them at once, and are stored on close.
TEST_F(Settings, VolumesFollowTheSlidersAndAreStoredOnClose) {
    // This is the engine, and the name hides the fixture's recording backend in this test.
    auto& audio = eng::AudioEngine::instance();
    // Two different volumes, so sliders that were mixed up would show 80 and 30 instead of 30 and
    // 80.
    audio.setMusicVolume(0.3f);
    audio.setEffectsVolume(0.8f);
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(dynamic_cast<eng::Slider*>(child(s, "slider_music"))->getPercent(), 30, 0.01);
    EXPECT_NEAR(dynamic_cast<eng::Slider*>(child(s, "slider_effect"))->getPercent(), 80, 0.01);
    slideTo(s, "slider_music", 40);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.4f);
    // Moving the music slider must leave the effects volume alone.
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.8f);
    closeIt(s);
    auto& store = eng::UserDefault::instance();
    EXPECT_EQ(store.getStringForKey("musicValue"), "0.4");
    // The volume that was not touched is written on close as well.
    EXPECT_EQ(store.getStringForKey("soundValue"), "0.8");
    // The stored text is read back through SoundManager and has to give the running volume again,
    // so writer and reader agree on the format.
    EXPECT_FLOAT_EQ(SoundManager::readVolume(store.getStringForKey("musicValue"), 0), audio.musicVolume());
}

TEST_F(Settings, TheInvitationBoxIsStoredAndShownAgain) {
    eng::UserDefault::instance().setBoolForKey("isAcceptInvitation", true);
    auto* s = open();
    auto* box = dynamic_cast<eng::CheckBox*>(child(s, "cb_jsyq"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getChildByName("img_p")->isVisible());
    // Cleared so that the journal holds only what the tap itself plays.
    audio->clearJournal();
    tap(box);
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getChildByName("img_p")->isVisible());
    EXPECT_EQ(audio->journal(),
              std::vector<std::string>{"effect:" HALL_PACKAGE_DIR "/res/platfrom/sound/ui_click.mp3"});
    closeIt(s);
    // The default passed here is true, so a false can only come from the store.
    EXPECT_FALSE(eng::UserDefault::instance().getBoolForKey("isAcceptInvitation", true));

    // A second window starts from the stored value: the box and its img_p both show it unticked.
    auto* again = open();
    auto* box2 = dynamic_cast<eng::CheckBox*>(child(again, "cb_jsyq"));
    EXPECT_FALSE(box2->isSelected());
    EXPECT_FALSE(box2->getChildByName("img_p")->isVisible());
}

TEST_F(Settings, LogoutAsksFirst) {
    auto* s = open();
    tap(child(s, "btn_exit"));
    step(0.5);
    auto* alert = onScene<AlertLayer>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Text*>(alert->_panel_content->getChildByName("txt_msg"))->getString(),
              "你确定注销吗？");
    tap(alert->_panel_content->getChildByName("btn_no"));
    step(0.1);
    // The no closes the question and sends nothing.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(onScene<AlertLayer>(), nullptr);
    tap(child(s, "btn_exit"));
    step(0.5);
    // The first alert is gone, so the new one is looked up again.
    tap(onScene<AlertLayer>()->_panel_content->getChildByName("btn_yes"));
    EXPECT_EQ(sentNames(), std::vector<std::string>{"USER_CANCLE"});
}

// The repair question needs the manifest; its yes opens the repair window by module path.
TEST_F(Settings, RepairAsksWithTheSizeAndOpensTheRepair) {
    auto* s = open();
    // A package without its manifest (a test build): the pictures and layouts stay found.
    auto& files = eng::FileUtils::instance();
    // The search paths are fixed before the installed root moves to a folder without a manifest;
    // the toast and the window still need their files.
    files.setSearchPaths({HALL_PACKAGE_DIR "/res/", HALL_PACKAGE_DIR "/"});
    files.setInstalledRoot(tmp + "/bare");
    tap(child(s, "btn_repair"));
    EXPECT_EQ(lastToast(), "测试包无法修复游戏");
    EXPECT_EQ(onScene<AlertLayer>(), nullptr);
    files.setInstalledRoot(HALL_PACKAGE_DIR);
    files.resetSearchPaths();

    // The two sizes add up to 3355443 bytes; divided by 1048576 that is just under 3.2, which the
    // question shows as 3.20MB.
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    const std::string manifest = "return {res = {[\"res/a.png\"] = {\"" + md5 +
                                 "\", 3000000}}, src = {[\"src/b.dat\"] = {\"" + md5 + "\", 355443}}}";
    // The manifest goes into the test's writable folder, and its file name depends on the
    // configured extension.
    ASSERT_TRUE(eng::FileUtils::writeFile(
        tmp + "/writable/" + LocalManifest::relativePath(config::settings().serverFileExtension), manifest));
    int repairs = 0;
    auto real = eng::ModuleRegistry::instance().find("common/layer/RepairLayer");
    eng::ModuleRegistry::instance().registerModule("common/layer/RepairLayer",
                                                   [&](const std::any&, const std::string&, const eng::Value& info) {
                                                       ++repairs;
                                                       // The repair window is opened without a parameter.
                                                       EXPECT_TRUE(info.is_null());
                                                       return eng::Node::create();
                                                   });
    tap(child(s, "btn_repair"));
    step(0.5);
    auto* alert = onScene<AlertLayer>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Text*>(alert->_panel_content->getChildByName("txt_msg"))->getString(),
              "是否开始修复游戏？文件大小3.20MB");
    tap(alert->_panel_content->getChildByName("btn_yes"));
    if (real.found()) eng::ModuleRegistry::instance().registerModule("common/layer/RepairLayer", real.factory);
    else eng::ModuleRegistry::instance().unregisterModule("common/layer/RepairLayer");
    // The yes sends the event; the hub opens the repair window on it.
    EXPECT_EQ(sentNames(), std::vector<std::string>{"GAME_REPAIR"});
    EXPECT_EQ(repairs, 1);
}

}  // namespace

// The pack download and the repair in the client's own loop (manual clock, real HTTP) against
// the stand-in file host that publishes the built package.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/app/manager/GameManager.h"
#include "client/app/views/UpdateScene.h"
#include "client/common/layer/AlertLayer.h"
#include "client/common/layer/DownGameLayer.h"
#include "client/common/layer/RepairLayer.h"
#include "client/common/update/LocalManifest.h"
#include "client/main.h"
#include "engine/driver/Script.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/render/OffscreenRenderer.h"
#include "tests/support/LocalHall.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

namespace {

using testsupport::LocalHall;
namespace fs = std::filesystem;

// The shared windows' fixture with the real HTTP client in place of the fake.
class PackAndRepair : public sharedui::Fixture {
protected:
    // One server process serves the whole suite, so its state outlives a test. SetUp() therefore
    // checks that it started and resets it each time.
    static void SetUpTestSuite() { hall = new LocalHall({"--package", HALL_PACKAGE_DIR}); }
    static void TearDownTestSuite() {
        delete hall;
        hall = nullptr;
    }
    // The order matters. The base fixture comes first, then the real HTTP client takes the place
    // of its fake, and the file host's address is written into the configuration last. Nothing is
    // downloaded before a test opens a window.
    void SetUp() override {
        sharedui::Fixture::SetUp();
        // A fatal failure in SetUp() makes the test framework skip the test body, so no test waits
        // on a server that is not running.
        ASSERT_TRUE(hall->started()) << hall->error();
        // Clears the delays, damaged files and file tree that an earlier test may have asked the
        // shared server for.
        hall->control("reset");
        hallmain::runStartupKeySteps(eng::UserDefault::instance(), eng::FileUtils::instance().writablePath());
        curl = std::make_shared<eng::CurlHttpClient>(
            eng::HttpSettings{std::chrono::milliseconds(2000), std::chrono::milliseconds(5000)});
        eng::HttpClient::setShared(curl);
        // Transfers advance only when the client is polled. Hooking the poll into the frame loop
        // makes answers arrive between frames, on the test's own thread.
        d().addPreUpdateHook([this] { curl->poll(); });
        GameManager::Instance().initManager();
        // Drops the manifest held from an earlier test, so the next use has to build it from this
        // test's files. TearDown() does the same for whatever test comes after.
        LocalManifest::drop();
        // As the start-up probe leaves them: the stand-in's file host won.
        auto& names = updatescene::domainNames();
        names.OSS_DOMAIN_NAME = {hall->fileHost()};
        names.OSS_DOMAIN_NAME_IDX = 0;
        updatescene::updateConfig() = updatescene::freshConfig(".txt");
        // The host is filled into a configuration made afresh on the line before, so no address
        // from an earlier test remains in it.
        UpdateScene::formatDomainNameUrl(updatescene::updateConfig(), hall->fileHost());
    }
    void TearDown() override {
        // The domain names and the update configuration are shared by the whole process, so they
        // are emptied before the base fixture is torn down.
        updatescene::domainNames() = {};
        updatescene::updateConfig().clear();
        LocalManifest::drop();
        sharedui::Fixture::TearDown();
    }

    // Frames on the manual clock while the real peer answers; `seen` samples each frame.
    // True when done() held within the bound.
    template <class Done>
    bool pump(Done done, std::function<void()> seen = {}, std::chrono::seconds bound = std::chrono::seconds(15)) {
        // The limit runs on real time. The frames' clock is manual and says nothing about how long
        // the server takes, so it could not end a stalled wait.
        const auto deadline = std::chrono::steady_clock::now() + bound;
        // The condition is tested before the first frame, so a state that already holds returns
        // true without running one.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Waits up to 5 ms for network activity, which keeps the loop from spinning at full
            // speed while a download is under way.
            curl->wait(std::chrono::milliseconds(5));
            frame();
            if (seen) seen();
        }
        return true;
    }
    // Walks a driver script frame by frame while the stand-in answers; its screenshots go to
    // the gallery folder. The script's error, "" when every step passed.
    std::string walk(const std::string& script) {
        auto parsed = eng::driver::parseScript(script);
        if (!parsed.error.empty()) return parsed.error;
        auto renderer = eng::OffscreenRenderer::create(1136, 640);
        if (!renderer) return "no offscreen renderer";
        // The director gets a raw pointer while this function owns the renderer. It has to be
        // taken back before the function returns, or later frames would draw through a destroyed
        // object.
        d().setRenderer(renderer.get());
        eng::driver::ScriptRunner runner(parsed.steps, (fs::path(HALL_BINARY_DIR) / "gallery").string());
        // The condition itself does the work: each check runs one script tick, and pump() draws a
        // frame after it. The result is not needed, because a walk that hits the 15-second limit
        // is neither finished nor failed and is reported as such below.
        pump([&] {
            runner.tick();
            return runner.finished() || runner.failed();
        });
        d().setRenderer(nullptr);
        if (runner.failed()) return runner.error();
        return runner.finished() ? "" : "script did not finish";
    }
    std::string writable(const std::string& rel) const { return eng::FileUtils::instance().writablePath() + rel; }
    // Fetches the file straight from the server, past the client's update code, as the expected
    // content for an installed file.
    std::string published(const std::string& rel) const {
        return LocalHall::fetch("http://" + hall->fileHost() + "/qorlv/v2/ios/" + rel).body;
    }

    static LocalHall* hall;
    std::shared_ptr<eng::CurlHttpClient> curl;
};
LocalHall* PackAndRepair::hall = nullptr;

TEST_F(PackAndRepair, APackThatIsNotInstalledIsDownloadedWithItsSharedPackAndRecorded) {
    UiManager::Instance().showDownGameLayer(true, 8857);  // yymj, which needs mjgame
    // The window takes itself off the scene at the end, so its absence is the signal. The toast
    // checked next tells a success from another ending.
    ASSERT_TRUE(pump([&] { return !onScene<DownGameLayer>(); }));
    EXPECT_EQ(lastToast(), "游戏下载成功!");
    const auto names = sentNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "DOWNLOAD_GAME_FINISH"), names.end());
    const auto installed = GameManager::Instance().readInstalled();
    ASSERT_GE(installed.size(), 2u);
    // The requested pack has to be recorded before the shared one it needs. Only the last two
    // entries are read, so packs already on the list do not matter, and the size check above keeps
    // the index in range.
    EXPECT_EQ(installed[installed.size() - 2], "yymj");
    EXPECT_EQ(installed.back(), "mjgame");
    EXPECT_EQ(*eng::FileUtils::readFile(writable("src/yymj/YymjConfig.json")), published("src/yymj/YymjConfig.json"));
    EXPECT_TRUE(fs::exists(writable("res/yymj/image/big/game_bg.png")));
    EXPECT_TRUE(fs::exists(writable("res/mjgame/sound/hu.mp3")));
    EXPECT_FALSE(fs::exists(writable("res/common/8847_rule.txt")));  // only the packs' files
}

// As a player reaches them: the pack download from the download question, and the repair from
// the settings window's button through its question; a picture of each on the way.
TEST_F(PackAndRepair, TheDriverReachesThePackDownloadAndTheRepairFromTheSettingsWindow) {
    hall->control("file?delay=200");  // each file a moment on screen, for its picture
    UiManager::Instance().showDownGameLayer(true, 8857);
    EXPECT_EQ(walk("wait DownGameLayer/txt_msg 5\nadvance 1\nshot common.layer.DownGameLayer@downloading.png\n"), "");
    ASSERT_TRUE(pump([&] { return !onScene<DownGameLayer>(); }));
    EXPECT_EQ(lastToast(), "游戏下载成功!");

    UiManager::Instance().openWindow("common/layer/SetLayer");
    EXPECT_EQ(walk("wait SetLayer/btn_repair 5\nadvance 1\ntap SetLayer/btn_repair\nwait AlertLayer/btn_yes 5\n"
                   "advance 0.5\ntap AlertLayer/btn_yes\nwait DownGameLayer/txt_msg 5\nadvance 1\n"
                   "shot common.layer.RepairLayer@repairing.png\n"),
              "");
    // The script waited for a node under the name DownGameLayer, which does not tell the two
    // windows apart, so the type is checked here. The last toast and alert text are printed to
    // show why a repair did not start.
    ASSERT_NE(onScene<RepairLayer>(), nullptr) << lastToast() << "/" << alertText();
    ASSERT_TRUE(pump([&] { return !onScene<RepairLayer>(); }));
    EXPECT_EQ(*eng::FileUtils::readFile(writable("res/common/8847_rule.txt")), published("res/common/8847_rule.txt"));
    EXPECT_EQ(walk("wait AlertLayer/btn_yes 5\nshot common.layer.RepairLayer@repaired.png\n"), "");
}

TEST_F(PackAndRepair, ARepairOfAnInstallationEqualToTheServerDeletesTheDownloadsAndNeedsNothing) {
    hall->control("file?tree=plain");
    eng::FileUtils::writeFile(writable("res/yymj/old.png"), "downloaded before");
    UiManager::Instance().openWindow("common/layer/RepairLayer");
    // No frame has run since the window was opened, so the old downloads must be gone as part of
    // opening it, before the comparison with the server can finish.
    EXPECT_FALSE(fs::exists(writable("res")));
    ASSERT_TRUE(pump([&] { return !onScene<RepairLayer>(); }));
    EXPECT_EQ(lastToast(), "最新版本无需修复");
    EXPECT_EQ(onScene<AlertLayer>(), nullptr);
    // Nothing was repaired, so no version list may be written. The test below expects the opposite
    // after a real repair.
    EXPECT_FALSE(fs::exists(writable("src/version_list.txt")));
}

TEST_F(PackAndRepair, ARepairFileThatFailsTwiceIsAskedAgainAndTheRepairGoesOn) {
    const std::string changed = "res/common/8847_rule.txt";
    // Makes the server spoil this one file's check, so its download keeps failing until the damage
    // is lifted further down.
    hall->control("file?damage=md5&path=" + changed);
    UiManager::Instance().openWindow("common/layer/RepairLayer");
    auto* layer = onScene<RepairLayer>();
    ASSERT_NE(layer, nullptr);
    auto* text = dynamic_cast<eng::Text*>(layer->findByPath("txt_msg"));
    int failures = 0;
    std::string last;
    auto watch = [&] {
        // The scene is asked first because the text belongs to the window, and the pointer must
        // not be used once the window is gone. A message is counted only when the text changes, so
        // a failure shown over ten frames adds 1, not 10.
        if (onScene<RepairLayer>() && text->getString() != last) {
            last = text->getString();
            if (last == changed + "修复失败!") ++failures;
        }
    };
    ASSERT_TRUE(pump([&] { return failures == 2; }, watch));
    // Lifted only after the second failure has been seen, so the repair can succeed only by asking
    // for the file again.
    hall->control("file?damage=none&path=" + changed);
    ASSERT_TRUE(pump([&] { return !onScene<RepairLayer>(); }, watch));
    // Checked again after the window has closed: the watch kept running, so a third failure after
    // the damage was lifted would show here.
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(*eng::FileUtils::readFile(writable(changed)), published(changed));
    // A completed repair also stores the server's version list, and it has to be the published one
    // byte for byte.
    EXPECT_EQ(*eng::FileUtils::readFile(writable("src/version_list.txt")), published("version_list.txt"));
    auto* alert = onScene<AlertLayer>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Text*>(alert->_panel_content->getChildByName("txt_msg"))->getString(),
              "游戏修复成功!\n(游戏即将关闭,请手动重启游戏)");
}

}  // namespace

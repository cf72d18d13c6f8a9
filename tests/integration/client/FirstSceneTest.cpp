// The client binary as the run command starts it: headless, walking a script, saving a picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Image.h"
#include "tests/integration/client/RunClient.h"
#include "tests/support/LoopbackHttpServer.h"

namespace fs = std::filesystem;

namespace {

// The object-storage host never answers its first file, so the scene stays at its first text.
ClientRun runClient(const fs::path& dir, const std::string& script) {
    testsupport::LoopbackHttpServer host;
    host.hang("/qorlv/v2/HallUrlList.txt");
    std::ofstream(dir / "settings.json") << "{\"ossDomainNames\": [\"127.0.0.1:" << host.port() << "\"]}";
    std::ofstream(dir / "road.script") << script;
    return runHallclient(dir, "--headless --max-seconds 30 --settings " + (dir / "settings.json").string() +
                                  " --script " + (dir / "road.script").string() + " --shots " +
                                  (dir / "shots").string());
}

class FirstScene : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hall-first-scene-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(FirstScene, HeadlessRunShowsTheUpdateSceneWithItsChineseText) {
    auto r = runClient(dir, "wait txt_msg 10\nexpect-text txt_msg 正在检查更新...\nshot first.png\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto shot = eng::Image::load((dir / "shots" / "first.png").string());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 1136);
    ASSERT_EQ(shot->height, 640);
    // The title "游戏大厅" is drawn in pale yellow around the upper middle: glyph pixels, not a box.
    int lit = 0, total = 0;
    for (int y = 200; y < 280; ++y) {
        for (int x = 440; x < 700; ++x) {
            const auto* p = &shot->rgba[(static_cast<std::size_t>(y) * shot->width + x) * 4];
            ++total;
            if (p[0] > 200 && p[1] > 180 && p[2] > 100) ++lit;
        }
    }
    EXPECT_GT(lit, total / 50) << "title glyphs missing";
    EXPECT_LT(lit, total / 2) << "a filled block, not glyphs";

    // The start-up keys were written into the data folder's store.
    std::ifstream store(dir / "data" / "UserDefault.json");
    std::string text(std::istreambuf_iterator<char>(store), {});
    EXPECT_NE(text.find("localVersion"), std::string::npos);
}

TEST_F(FirstScene, AFailingScriptStepEndsTheRunWithItsMessage) {
    auto r = runClient(dir, "wait no_such_node 0.5\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("script failed: step 1 (line 1: wait no_such_node 0.5)"), std::string::npos) << r.output;
}

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

#include "client/config.h"
#include "client/main.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;

namespace {

class StartupKeys : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("hall-startup-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "writable");
        store.open((root / "writable" / "UserDefault.json").string());
    }
    void TearDown() override { fs::remove_all(root); }

    void touch(const fs::path& p, const std::string& text = "x") {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string writable() const { return (root / "writable").string(); }

    fs::path root;
    eng::UserDefault store;
};

const std::string kInitPack =
    R"(["app","base","cmd","framework","common","game","hall","packages","rcs","socket","Default","font","pb","platfrom","club","match","zaroderozuz","cardgame"])";

}  // namespace

TEST_F(StartupKeys, FirstRunWritesTheFourKeysAndDeletesNothing) {
    touch(root / "writable" / "src" / "keep.txt");
    auto r = hallmain::runStartupKeySteps(store, writable());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.outcome, hallmain::StartupKeys::FirstRun);
    EXPECT_EQ(store.getStringForKey("localVersion"), "5");
    EXPECT_EQ(store.getStringForKey("smallVersion"), "3060");
    EXPECT_EQ(store.getStringForKey("strUpdateList"), kInitPack);
    EXPECT_TRUE(store.getBoolForKey("isAcceptInvitation", false));
    EXPECT_FALSE(store.hasKey("strLogin"));
    EXPECT_TRUE(fs::exists(root / "writable" / "src" / "keep.txt"));

    eng::UserDefault reread((root / "writable" / "UserDefault.json").string());
    EXPECT_EQ(reread.getStringForKey("localVersion"), "5");  // flushed
}

TEST_F(StartupKeys, OlderOrUnreadableVersionWipesDownloadsAndForgetsTheLogin) {
    for (const char* stored : {"4", "4.5", "abc", "5x"}) {
        SCOPED_TRACE(stored);
        touch(root / "writable" / "src" / "hall" / "a.dat");
        touch(root / "writable" / "res" / "b.png");
        touch(root / "writable" / "other.txt");
        store.setStringForKey("localVersion", stored);
        store.setStringForKey("strUpdateList", "[\"app\"]");
        store.setStringForKey("strLogin", "{\"name\":\"1\"}");
        auto r = hallmain::runStartupKeySteps(store, writable());
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.outcome, hallmain::StartupKeys::NewPackage);
        EXPECT_FALSE(fs::exists(root / "writable" / "src"));
        EXPECT_FALSE(fs::exists(root / "writable" / "res"));
        EXPECT_TRUE(fs::exists(root / "writable" / "other.txt"));
        EXPECT_EQ(store.getStringForKey("localVersion"), "5");
        EXPECT_EQ(store.getStringForKey("strLogin"), "");
        EXPECT_EQ(store.getStringForKey("strUpdateList"), kInitPack);
    }
}

TEST_F(StartupKeys, SameOrNewerVersionChangesNothing) {
    for (const char* stored : {"5", "6"}) {
        SCOPED_TRACE(stored);
        touch(root / "writable" / "src" / "a.txt");
        store.setStringForKey("localVersion", stored);
        store.setStringForKey("smallVersion", "3099");
        store.setStringForKey("strLogin", "kept");
        auto r = hallmain::runStartupKeySteps(store, writable());
        EXPECT_EQ(r.outcome, hallmain::StartupKeys::Unchanged);
        EXPECT_EQ(store.getStringForKey("localVersion"), stored);
        EXPECT_EQ(store.getStringForKey("smallVersion"), "3099");
        EXPECT_EQ(store.getStringForKey("strLogin"), "kept");
        EXPECT_TRUE(fs::exists(root / "writable" / "src" / "a.txt"));
    }
}

TEST_F(StartupKeys, AWritableFileWinsOverTheInstalledOne) {
    eng::FileUtils files;
    files.setInstalledRoot((root / "installed").string());
    files.setWritablePath(writable());
    hallmain::setupSearchPaths(files);
    touch(root / "installed" / "src" / "hall" / "x.txt", "installed");
    touch(root / "installed" / "res" / "only.txt", "installed res");
    touch(root / "writable" / "src" / "hall" / "x.txt", "updated");
    EXPECT_EQ(files.readText("hall/x.txt").value_or(""), "updated");
    EXPECT_EQ(files.readText("only.txt").value_or(""), "installed res");
    auto paths = files.searchPaths();
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[0], writable() + "/src/");
    EXPECT_EQ(paths[1], writable() + "/res/");
    EXPECT_EQ(paths[4], (root / "installed").string() + "/");
}

TEST(ProtectedStart, AnErrorIsPrintedBetweenTwoBanners) {
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    EXPECT_FALSE(hallmain::runProtected([] { return std::string("boom"); }));
    EXPECT_TRUE(hallmain::runProtected([] { return std::string(); }));
    eng::log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], hallmain::kErrorBanner);
    EXPECT_EQ(lines[1], "boom");
    EXPECT_EQ(lines[2], hallmain::kErrorBanner);
}

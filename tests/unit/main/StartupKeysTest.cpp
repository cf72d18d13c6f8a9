/*
 * Checks what the program does at its start: bringing the stored version keys up to date, setting
 * the file search order and running the first step under protection. The StartupKeys tests share a
 * fixture that gives each of them its own folder tree and an open store, which runStartupKeySteps
 * then reads and rewrites. The ProtectedStart tests need no files; they redirect the log into a
 * list and compare what runProtected wrote. The log sink and the module registry are shared by the
 * whole process, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <stdexcept>

#include "engine/core/Log.h"

#include "client/app/MyApp.h"
#include "client/config.h"
#include "client/main.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new fixture object, so neither the store nor the folder carries anything over
// from the test before.
class StartupKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
        root = fs::temp_directory_path() / ("hall-startup-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left this folder behind; old keys in it would turn a first
        // run into an update.
        fs::remove_all(root);
        fs::create_directories(root / "writable");
        // The writable folder must exist by now, since the store keeps its file there.
        store.open((root / "writable" / "UserDefault.json").string());
    }
    void TearDown() override { fs::remove_all(root); }

    // Makes the missing parent folders first, because an ofstream creates a file but no folders.
    void touch(const fs::path& p, const std::string& text = "x") {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string writable() const { return (root / "writable").string(); }

    fs::path root;
    eng::UserDefault store;
};

// Compared as exact text, so the order and the spelling of the names count, and there are no
// spaces after the commas.
const std::string kInitPack =
    R"(["app","base","cmd","framework","common","game","hall","packages","rcs","socket","Default","font","pb","platfrom","club","match","zaroderozuz","cardgame"])";

}  // namespace

TEST_F(StartupKeys, FirstRunWritesTheFourKeysAndDeletesNothing) {
    // A store without localVersion must not be taken for an old version, or this file would be
    // wiped.
    touch(root / "writable" / "src" / "keep.txt");
    auto r = hallmain::runStartupKeySteps(store, writable());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.outcome, hallmain::StartupKeys::FirstRun);
    EXPECT_EQ(store.getStringForKey("localVersion"), "5");
    EXPECT_EQ(store.getStringForKey("smallVersion"), "3060");
    EXPECT_EQ(store.getStringForKey("strUpdateList"), kInitPack);
    EXPECT_TRUE(store.getBoolForKey("isAcceptInvitation", false));
    // Asks for the key itself, because an empty strLogin would also read back as "".
    EXPECT_FALSE(store.hasKey("strLogin"));
    EXPECT_TRUE(fs::exists(root / "writable" / "src" / "keep.txt"));

    // A second store opened on the same file sees just what reached the disk, not what the first
    // one holds in memory.
    eng::UserDefault reread((root / "writable" / "UserDefault.json").string());
    EXPECT_EQ(reread.getStringForKey("localVersion"), "5");  // flushed
}

TEST_F(StartupKeys, OlderOrUnreadableVersionWipesDownloadsAndForgetsTheLogin) {
    // "4" and "4.5" are below 5 and "abc" is no number. "5x" begins with the current version, so a
    // parser that stops at the first bad character would wrongly take it as up to date.
    for (const char* stored : {"4", "4.5", "abc", "5x"}) {
        SCOPED_TRACE(stored);
        // Files and keys are set up again on each pass, since the pass before deleted both folders
        // and left localVersion at "5".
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
        // The wipe is limited to src and res; other files in the writable folder stay.
        EXPECT_TRUE(fs::exists(root / "writable" / "other.txt"));
        EXPECT_EQ(store.getStringForKey("localVersion"), "5");
        EXPECT_EQ(store.getStringForKey("strLogin"), "");
        EXPECT_EQ(store.getStringForKey("strUpdateList"), kInitPack);
    }
}

// A tree that cannot be deleted is logged, and the start goes on with the new keys.
TEST_F(StartupKeys, ATreeThatCannotBeDeletedIsLoggedAndTheKeysAreWrittenAllTheSame) {
    touch(root / "blocked");  // a file where the writable folder should be: nothing below it goes
    store.setStringForKey("localVersion", "4");
    store.setStringForKey("strLogin", "{\"name\":\"1\"}");
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it is taken off again before lines goes out of
    // scope. Each text is copied into a string, as a string_view does not own its characters.
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    auto r = hallmain::runStartupKeySteps(store, (root / "blocked").string());
    eng::log::setSink(nullptr);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.outcome, hallmain::StartupKeys::NewPackage);
    // One line for each folder, res before src. The assertion stops the test here if there are
    // fewer, because the next checks index into the list.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("the old \"res\" folder stays: ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("the old \"src\" folder stays: ")) << lines[1];
    EXPECT_EQ(store.getStringForKey("localVersion"), "5");
    EXPECT_EQ(store.getStringForKey("strLogin"), "");
    EXPECT_EQ(store.getStringForKey("strUpdateList"), kInitPack);
    eng::UserDefault reread((root / "writable" / "UserDefault.json").string());
    EXPECT_EQ(reread.getStringForKey("localVersion"), "5");  // flushed
}

TEST_F(StartupKeys, SameOrNewerVersionChangesNothing) {
    // "5" is the equal case and "6" the newer one, which must not be set back to 5.
    for (const char* stored : {"5", "6"}) {
        SCOPED_TRACE(stored);
        touch(root / "writable" / "src" / "a.txt");
        store.setStringForKey("localVersion", stored);
        // Differs from the 3060 written on a first run, so that an unwanted rewrite would show.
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
    // The files appear after the search paths were set, so they have to be found at the time of
    // reading.
    touch(root / "installed" / "src" / "hall" / "x.txt", "installed");
    touch(root / "installed" / "res" / "only.txt", "installed res");
    // Same relative path as the installed file but another text, which tells which copy was read.
    touch(root / "writable" / "src" / "hall" / "x.txt", "updated");
    EXPECT_EQ(files.readText("hall/x.txt").value_or(""), "updated");
    EXPECT_EQ(files.readText("only.txt").value_or(""), "installed res");
    auto paths = files.searchPaths();
    // The writable src and res come first, which lets an update hide an installed file, and the
    // installed root itself comes last. Every path compared ends in a slash.
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[0], writable() + "/src/");
    EXPECT_EQ(paths[1], writable() + "/res/");
    EXPECT_EQ(paths[4], (root / "installed").string() + "/");
}

// An exception from a library inside the start is caught there and its text shown.
TEST(ProtectedStart, AnExceptionIsPrintedBetweenTwoBanners) {
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    // The return type is spelled out because a lambda that just throws would be deduced as
    // returning void.
    EXPECT_FALSE(hallmain::runProtected([]() -> std::string { throw std::runtime_error("json: parse error"); }));
    // An int has no what(), so a fixed text stands in for the message.
    EXPECT_FALSE(hallmain::runProtected([]() -> std::string { throw 7; }));
    eng::log::setSink(nullptr);
    // Each failed call prints three lines, banner, text, banner, so two calls give six.
    const std::vector<std::string> want = {hallmain::kErrorBanner,
                                           "json: parse error",
                                           hallmain::kErrorBanner,
                                           hallmain::kErrorBanner,
                                           "an exception that is not a standard one",
                                           hallmain::kErrorBanner};
    EXPECT_EQ(lines, want);
}

// A first scene that exists but whose layout does not build: the banner names that failure.
class BrokenStartScene : public ViewBase {
    HALL_VIEW_RESOURCE(BrokenStartScene, "no/such/start/layout")
};

TEST(ProtectedStart, TheBannerNamesTheCreationFailureOfTheFirstScene) {
    // Registered under the full name with "app.views." in front, while run is given the short
    // name.
    registerView<BrokenStartScene>("app.views.BrokenStartScene");
    MyApp app;
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    EXPECT_FALSE(hallmain::runProtected([&] { return app.run("BrokenStartScene").error; }));
    eng::log::setSink(nullptr);
    // Taken out before the first assertion that can end the test, so the scene never stays in the
    // shared registry for later tests.
    eng::ModuleRegistry::instance().unregisterModule("app.views.BrokenStartScene");
    // Other lines may come before the banner, so just the last three are compared. With fewer than
    // three, size() - 3 would wrap round, as it is unsigned.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], hallmain::kErrorBanner);
    EXPECT_EQ(lines[lines.size() - 2],
              "ViewBase:createResourceNode() - load resouce node from file \"no/such/start/layout\" failed");
    EXPECT_EQ(lines.back(), hallmain::kErrorBanner);
}

TEST(ProtectedStart, AnErrorIsPrintedBetweenTwoBanners) {
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    EXPECT_FALSE(hallmain::runProtected([] { return std::string("boom"); }));
    // An empty text means success: the call returns true and logs nothing, which is why three
    // lines are expected in total and not six.
    EXPECT_TRUE(hallmain::runProtected([] { return std::string(); }));
    eng::log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], hallmain::kErrorBanner);
    EXPECT_EQ(lines[1], "boom");
    EXPECT_EQ(lines[2], hallmain::kErrorBanner);
}

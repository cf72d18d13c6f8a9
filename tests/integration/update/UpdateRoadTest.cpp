// The start-up update as a player meets it: the client binary, headless, walking a script,
// against the stand-in file host that publishes the built package with one changed file, a
// new pack in each of two installed folders (club, match) and a pack that is not installed.
#include <gtest/gtest.h>

#include <algorithm>

#include "ClientRun.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LocalHall.h"

namespace {

using testsupport::LocalHall;
using updateroad::ClientRun;
namespace fs = std::filesystem;

const std::string CHANGED = "res/common/8847_rule.txt";
const std::string NEW_PACK_RES = "res/club/image/club_bg.txt";
const std::string NEW_PACK_SRC = "src/club/ClubInit.json";
const std::string OTHER_NEW_PACK_RES = "res/match/image/match_bg.txt";
const std::string OTHER_NEW_PACK_SRC = "src/match/MatchInit.json";
const std::string NOT_INSTALLED = "src/yymj/YymjConfig.json";

class UpdateRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hall = new LocalHall({"--package", HALL_PACKAGE_DIR}); }
    static void TearDownTestSuite() {
        delete hall;
        hall = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(hall->started()) << hall->error();
        hall->control("reset");
        dir = fs::temp_directory_path() / ("hall-update-road-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string data(const std::string& rel) const {
        return eng::FileUtils::readFile((dir / "data" / rel).string()).value_or("<none>");
    }
    bool has(const std::string& rel) const { return fs::exists(dir / "data" / rel); }
    std::string published(const std::string& rel) const {
        return LocalHall::fetch("http://" + hall->fileHost() + "/qorlv/v2/android/" + rel).body;
    }
    // Update files the stand-in was asked for since the last reset.
    std::vector<std::string> fetchedFiles() const {
        std::vector<std::string> out;
        for (const auto& r : hall->control("requests")) {
            const std::string path = r.value("path", "");
            const std::string root = "/qorlv/v2/android/";
            if (path.starts_with(root + "res/") || path.starts_with(root + "src/"))
                out.push_back(path.substr(root.size()));
        }
        return out;
    }
    int run(const std::string& script) {
        ClientRun client(dir, hall->ports, script);
        const int code = client.wait();
        lastOutput = client.output();
        return code;
    }

    static LocalHall* hall;
    fs::path dir;
    std::string lastOutput;
};
LocalHall* UpdateRoad::hall = nullptr;

TEST_F(UpdateRoad, TheChangedFileAndTheNewPackArriveThenTheNextLaunchQueuesNothingAndReachesThePreloader) {
    ASSERT_EQ(run("wait txt_msg 10\n"
                  "expect-text txt_msg 更新完成。\n"
                  "wait btn_yes 5\n"
                  "shot notice.png\n"),
              0)
        << lastOutput;
    auto fetched = fetchedFiles();  // before the test's own fetches below join the log
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched,
              (std::vector<std::string>{NEW_PACK_RES, CHANGED, OTHER_NEW_PACK_RES, NEW_PACK_SRC, OTHER_NEW_PACK_SRC}));
    EXPECT_EQ(data(CHANGED), published(CHANGED));
    EXPECT_EQ(data(NEW_PACK_SRC), published(NEW_PACK_SRC));
    EXPECT_EQ(data(NEW_PACK_RES), published(NEW_PACK_RES));
    EXPECT_FALSE(has(NOT_INSTALLED));  // not in the installed pack list: only a pack download gets it
    EXPECT_EQ(data("src/version_list.txt"), published("version_list.txt"));
    EXPECT_TRUE(fs::exists(dir / "shots" / "notice.png"));
    updateroad::keepInGallery(dir / "shots" / "notice.png", "app.views.UpdateNoticeLayer@updated.png");

    hall->control("reset");
    // The preloader enters the login scene.
    ASSERT_EQ(run("wait txt_msg 10\n"
                  "expect-text txt_msg 资源加载中...\n"
                  "wait WaitLayer 5\n"
                  "wait btn_wx 5\n"),
              0)
        << lastOutput;
    EXPECT_TRUE(fetchedFiles().empty());
}

TEST_F(UpdateRoad, ADamagedFileStopsTheRoadWithItsPathAndWritesNoManifestCopy) {
    hall->control("file?damage=md5&path=" + CHANGED);
    ASSERT_EQ(run("wait txt_msg 10\nexpect-text txt_msg " + CHANGED + "下载失败!\n"), 0) << lastOutput;
    EXPECT_FALSE(has("src/version_list.txt"));
    EXPECT_FALSE(has(CHANGED));
    // The queue may reach other files first, but nothing is fetched after the damaged one.
    const auto fetched = fetchedFiles();
    ASSERT_FALSE(fetched.empty());
    EXPECT_EQ(fetched.back(), CHANGED);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), CHANGED), 1);
}

TEST_F(UpdateRoad, AHostileManifestPathWritesNothingOutsideTheWritableFolder) {
    hall->control("file?manifest=hostile");
    ASSERT_EQ(run("wait txt_msg 10\nexpect-text txt_msg 版本信息获取失败...!\nadvance 1\n"), 0) << lastOutput;
    for (const auto& e : fs::recursive_directory_iterator(dir.parent_path() / dir.filename()))
        EXPECT_NE(e.path().filename(), "escaped.txt") << e.path();
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.txt"));
    EXPECT_FALSE(has("src/version_list.txt"));
    EXPECT_TRUE(fetchedFiles().empty());
}

TEST_F(UpdateRoad, TheMaintenancePanelShowsItsTexts) {
    hall->control("file?state=maintenance");
    ASSERT_EQ(run("wait layer_update_tip 10\n"
                  "expect-text txt_version_current 当前版本号：v.5.7\n"
                  "expect-text txt_version_update 更新版本号：v.5.8\n"
                  "expect-text scroll_txt/txt_notice 更新内容\n"
                  "shot maintenance.png\n"),
              0)
        << lastOutput;
    updateroad::keepInGallery(dir / "shots" / "maintenance.png", "app.views.UpdateScene@maintenance.png");
}

TEST_F(UpdateRoad, ABiggerBigVersionOpensTheInstallPage) {
    hall->control("file?state=newbig");
    ASSERT_EQ(run("wait txt_msg 10\nadvance 2\n"), 0) << lastOutput;
    // The desktop shell stand-in records the page (logged without its query).
    EXPECT_NE(lastOutput.find("open in browser: http://127.0.0.1/download/index.html"), std::string::npos)
        << lastOutput;
    EXPECT_TRUE(fetchedFiles().empty());
    EXPECT_FALSE(has("src/version_list.txt"));
}

TEST_F(UpdateRoad, AnUpdateKilledAtAChosenFileIsCompletedAtTheNextLaunch) {
    hall->control("file?damage=stall&path=" + NEW_PACK_SRC);
    {
        ClientRun client(dir, hall->ports, "");
        // Wait, bounded, until the client asks for the held file; then end it as a phone would.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto asked = [&] {
            auto f = fetchedFiles();
            return std::find(f.begin(), f.end(), NEW_PACK_SRC) != f.end();
        };
        while (!asked() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(asked()) << client.output();
        client.kill();
    }
    EXPECT_TRUE(has(CHANGED));  // written before the kill, but claimed by nothing
    EXPECT_FALSE(has("src/version_list.txt"));
    EXPECT_FALSE(has(NEW_PACK_SRC));

    hall->control("reset");
    ASSERT_EQ(run("wait txt_msg 10\nexpect-text txt_msg 更新完成。\n"), 0) << lastOutput;
    auto fetched = fetchedFiles();
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, (std::vector<std::string>{NEW_PACK_RES, CHANGED, OTHER_NEW_PACK_RES, NEW_PACK_SRC,
                                                 OTHER_NEW_PACK_SRC}));  // redone whole
    EXPECT_EQ(data(NEW_PACK_SRC), published(NEW_PACK_SRC));
    EXPECT_EQ(data("src/version_list.txt"), published("version_list.txt"));
    // No temporary file is left behind.
    for (const auto& e : fs::recursive_directory_iterator(dir / "data"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace

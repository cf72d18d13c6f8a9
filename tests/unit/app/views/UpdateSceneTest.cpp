// The road of the update scene against the HTTP fake, on the manual clock.
#include "UpdateSceneFixture.h"
#include "client/app/models/gameConfig.h"
#include "client/app/views/UpdateNoticeLayer.h"
#include "client/common/layer/LoadLayer.h"
#include "engine/ui/ScrollView.h"

namespace {

using namespace updatetest;
using Fixture = updatetest::Fixture;
namespace us = updatescene;

// Adds lookups that return null when a layer is absent, so a test can assert both that a layer
// opened and that the road ended before it.
class UpdateSceneTest : public Fixture {
protected:
    // Searches the direct children of the running scene and takes the first LoadLayer by dynamic
    // type. A layer nested deeper would not be found.
    LoadLayer* loadLayer() const {
        for (const auto& c : eng::Director::instance().getRunningScene()->getChildren())
            if (auto* l = dynamic_cast<LoadLayer*>(c.get())) return l;
        return nullptr;
    }
    // Looks under the update scene itself rather than the running scene, because the notice is
    // added as a child of the scene that raised it.
    UpdateNoticeLayer* notice() const {
        for (const auto& c : scene()->getChildren())
            if (auto* l = dynamic_cast<UpdateNoticeLayer*>(c.get())) return l;
        return nullptr;
    }
    // Takes a path relative to the writable folder, the place where downloads land, so a file of
    // the installed package does not count.
    bool exists(const std::string& rel) const { return std::filesystem::exists(writable(rel)); }
};

TEST_F(UpdateSceneTest, TheFirstValidListWinsTheRaceAndALaterReplyChangesNothing) {
    start();
    // Both hosts are asked in the same step, before either has replied; the comparison also fixes
    // their order.
    EXPECT_EQ(pending(),
              (std::vector<std::string>{ossFile(OSS_A, "HallUrlList.txt"), ossFile(OSS_B, "HallUrlList.txt")}));
    // The second host replies first, so the winning index is 1, counted from zero. The reply of
    // the first host is just as valid but comes too late to replace it.
    answer(ossFile(OSS_B, "HallUrlList.txt"), 200, hallList({HALL_1}));
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList({HALL_2}));
    EXPECT_EQ(us::domainNames().OSS_DOMAIN_NAME_IDX, 1u);
    EXPECT_EQ(us::updateConfig()["ios_url"], "http://" + OSS_B + "/qorlv/v2/ios/");
    EXPECT_EQ(us::updateConfig()["android_url"], "http://" + OSS_B + "/qorlv/v2/android/");
    EXPECT_EQ(scene()->updateUrl(), "http://" + OSS_B + "/qorlv/v2/ios/");
    // Step 2 asks the winner only.
    EXPECT_EQ(asked(ossFile(OSS_B, "HallUrlList.txt")), 2);
    // One request from the race and none after it. The winner has two, the race and the step that
    // follows.
    EXPECT_EQ(asked(ossFile(OSS_A, "HallUrlList.txt")), 1);
}

TEST_F(UpdateSceneTest, AnUnreadableListAndAFailureAreBothFailuresAndTheRaceRunsAgainAfterAGrowingWait) {
    start();
    // A status of 200 is not enough: the body must also parse as a list. The failure text is
    // expected once both hosts have dropped out.
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, "<html>not a list</html>");
    fail(ossFile(OSS_B, "HallUrlList.txt"));
    EXPECT_EQ(status(), "获取动态大厅地址列表失败");
    EXPECT_FALSE(us::domainNames().OSS_DOMAIN_NAME_IDX);
    // Not at once: the first retry waits 0.5 s, the next one 1 s.
    step(0.4);
    EXPECT_TRUE(pending().empty());
    // 0.4 s and 0.2 s make 0.6 s, past the first wait of 0.5 s, and both hosts are asked again,
    // not just one.
    step(0.2);
    EXPECT_EQ(pending().size(), 2u);
    fail(ossFile(OSS_A, "HallUrlList.txt"));
    fail(ossFile(OSS_B, "HallUrlList.txt"));
    // The second wait is tested from both sides: at 0.9 s nothing is out yet, at 1.1 s both
    // requests are.
    step(0.9);
    EXPECT_TRUE(pending().empty());
    step(0.2);
    EXPECT_EQ(pending().size(), 2u);
}

TEST_F(UpdateSceneTest, MaintenanceShowsThePanelWithItsTextsAndTheRoadStops) {
    start();
    // The same address is answered twice on purpose: the first reply decides the race, the second
    // serves the list request that then goes to the winner.
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList({HALL_1}));
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList({HALL_1}));
    // The reply carries small version 7 and big version 5 with maintenance switched on. It names
    // no text and no update version, so the panel falls back to its defaults.
    answer(ossFile(OSS_A, "ios/is_full_update.txt"), 200, state(7, true, 5));
    auto* root = scene()->getResourceNode();
    auto* panel = root->findByPath("layer_update_tip");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(dynamic_cast<eng::Text*>(panel->findByPath("txt_version_current"))->getString(), "当前版本号：v.5.7");
    // Without an update version in the reply the panel shows the small version plus one: 7 + 1
    // gives v.5.8.
    EXPECT_EQ(dynamic_cast<eng::Text*>(panel->findByPath("txt_version_update"))->getString(), "更新版本号：v.5.8");
    auto* scroll = dynamic_cast<eng::ScrollView*>(panel->findByPath("scroll_txt"));
    ASSERT_NE(scroll, nullptr);
    // Asserted before the child is indexed below, since an empty container would make that access
    // invalid.
    ASSERT_EQ(scroll->getInnerContainer()->getChildren().size(), 1u);
    auto* label = dynamic_cast<eng::Label*>(scroll->getInnerContainer()->getChildren()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "更新内容");
    EXPECT_EQ(label->getFontSize(), 24);
    // A short text stands at the top and does not scroll; the bars are hidden.
    EXPECT_EQ(scroll->getDirection(), eng::ScrollView::Direction::NONE);
    EXPECT_FALSE(scroll->isScrollBarEnabled());
    // The small version is stored even though the road stops at the panel.
    EXPECT_EQ(config::gameSmallVision(), 7);
    // Ten seconds is longer than the 0.5 s and 1 s retry waits and the 5 s probe limit seen in
    // these tests, so a step still scheduled would show up as a new request.
    step(10);
    // Only the other object-storage host's unanswered race request: no probe, nothing else.
    EXPECT_EQ(pending(), std::vector<std::string>{ossFile(OSS_B, "HallUrlList.txt")});
}

TEST_F(UpdateSceneTest, ALongMaintenanceTextScrollsOverItsWholeLength) {
    start();
    std::string msg;
    // The doubled backslash puts a backslash and an n into the reply, not a raw line break, so the
    // quoted text stays on one line there. Forty such rows are more than the panel can show at
    // once.
    for (int i = 0; i < 40; ++i) msg += "维护公告第" + std::to_string(i) + "行\\n";
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList({HALL_1}));
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList({HALL_1}));
    // The extra fields replace the defaults: the text comes from updateMsg, and version 9 is shown
    // as v.5.9 where small version 7 alone would give v.5.8.
    answer(ossFile(OSS_A, "ios/is_full_update.txt"), 200,
           state(7, true, 5, ", updateMsg = \"" + msg + "\", updateVersion = 9"));
    auto* panel = scene()->getResourceNode()->findByPath("layer_update_tip");
    auto* scroll = dynamic_cast<eng::ScrollView*>(panel->findByPath("scroll_txt"));
    EXPECT_EQ(scroll->getDirection(), eng::ScrollView::Direction::VERTICAL);
    // The inner container must grow beyond the visible area, otherwise a vertical direction would
    // have nothing to scroll.
    EXPECT_GT(scroll->getInnerContainerSize().height, scroll->getContentSize().height);
    EXPECT_EQ(dynamic_cast<eng::Text*>(panel->findByPath("txt_version_update"))->getString(), "更新版本号：v.5.9");
}

TEST_F(UpdateSceneTest, AFailedMaintenanceCheckGoesOnToTheProbe) {
    start();
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList({HALL_1}));
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList({HALL_1}));
    // A failed check shows its text but does not block the player: the newest request is already
    // the probe of the hall host.
    answer(ossFile(OSS_A, "ios/is_full_update.txt"), 500);
    EXPECT_EQ(status(), "更新信息读取失败!");
    EXPECT_EQ(pending().back(), probe(HALL_1));
}

TEST_F(UpdateSceneTest, AHallHostThatNeverRepliesGivesWayAfterFiveSecondsAndItsLateReplyIsIgnored) {
    start();
    throughMaintenance({HALL_1, HALL_2});
    // Must hold before the next line reads the second entry.
    ASSERT_EQ(pending().size(), 2u);  // the other object-storage host still races; one probe
    // The order in which the hall hosts are tried is not assumed. The test reads which one was
    // probed first and calls the remaining one second.
    const std::string first = pending()[1] == probe(HALL_1) ? HALL_1 : HALL_2;
    const std::string second = first == HALL_1 ? HALL_2 : HALL_1;
    // The limit of five seconds is bracketed: after 4.9 s the second host has not been asked,
    // after 5.1 s it has been asked once.
    step(4.9);
    EXPECT_EQ(asked(probe(second)), 0);
    step(0.2);
    EXPECT_EQ(asked(probe(second)), 1);
    // The late reply of the first host is detached: it picks nothing.
    for (const auto& r : http->requests())
        if (eng::log::withoutQuery(r.url) == probe(first)) http->reply(r.id, 200, "{}");
    // Runs a frame after the raw reply; without it the empty result below could merely mean that
    // nothing had been processed yet.
    frame();
    EXPECT_EQ(scene()->successUrl(), "");
    // Only the probe that is still current may set the success address, and it does so even after
    // the late reply of the first host.
    answer(probe(second), 200, "{}");
    EXPECT_EQ(scene()->successUrl(), second);
    // The probe asks with type=4.
    for (const auto& r : http->requests())
        if (eng::log::withoutQuery(r.url) == probe(second)) { EXPECT_TRUE(r.url.ends_with("?type=4")); }
}

TEST_F(UpdateSceneTest, WhenEveryHallHostFailedTheListAndMaintenanceAreFetchedAgainAfterAWait) {
    start();
    throughMaintenance({HALL_1});
    // The single host of the list has failed, so no candidate is left. The list is not asked for
    // again at once: the count stays at two, from the race and the step after it.
    fail(probe(HALL_1));
    EXPECT_EQ(asked(ossFile(OSS_A, "HallUrlList.txt")), 2);
    step(0.6);
    EXPECT_EQ(asked(ossFile(OSS_A, "HallUrlList.txt")), 3);
    // An empty list is valid but no success: the wait keeps growing (1 s now).
    answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList({}));
    // The second round gets through maintenance, but with an empty list there is no host to probe,
    // so it ends in another wait.
    answer(ossFile(OSS_A, "ios/is_full_update.txt"), 200, state(3061, false, 5));
    step(0.9);
    EXPECT_EQ(asked(ossFile(OSS_A, "HallUrlList.txt")), 3);
    // 0.9 s and 0.2 s make 1.1 s, past the doubled wait of 1 s.
    step(0.2);
    EXPECT_EQ(asked(ossFile(OSS_A, "HallUrlList.txt")), 4);
    // One maintenance request for each completed round. The fourth list request is still
    // unanswered, so a third round has not got that far.
    EXPECT_EQ(asked(ossFile(OSS_A, "ios/is_full_update.txt")), 2);
}

TEST_F(UpdateSceneTest, OnTheDesktopTheAnsweringHostLeadsStraightToTheModulesAndThePreloader) {
    start();
    throughMaintenance({HALL_1});
    // The body is not JSON and the host is still accepted: for the probe a successful reply is
    // enough.
    answer(probe(HALL_1), 200, "not looked at");
    EXPECT_EQ(scene()->successUrl(), HALL_1);
    // No big-version check, no manifest: the game-domain race comes next.
    EXPECT_EQ(asked(ossFile(OSS_A, "ios/is_full_update.txt")), 1);
    EXPECT_EQ(asked(ossFile(OSS_A, "ios/version_list.txt")), 0);
    EXPECT_EQ(pending().back(), "http://" + GAME + "/mirelan/i/appinterface/test");
    // Unlike the hall probe, this test reads the body: the content field makes the game domain
    // count as working.
    answer("http://" + GAME + "/mirelan/i/appinterface/test", 200, R"({"content": "ok"})");
    EXPECT_EQ(us::domainNames().GAME_DOMAIN_NAME_IDX, 0u);
    auto& config = gameConfig::gameConfig();
    EXPECT_EQ(config.url["url_test"], "http://" + GAME + "/mirelan/i/appinterface/test");
    // The templates are filled from two sources. Login and payment use the hall host that answered
    // the probe, while the test and share addresses use the game domain.
    EXPECT_EQ(config.url["url_login"], "http://" + HALL_1 + "/mirelan/i/appinterface/user-login");
    EXPECT_EQ(config.recharge["wchat"], "http://" + HALL_1 + "/mirelan/i/appinterface/wchatPay");
    EXPECT_EQ(config.share["shareUrl"], "http://" + GAME + "/share/index.html");
    ASSERT_NE(loadLayer(), nullptr);
    EXPECT_EQ(status(), "资源加载中...");
    EXPECT_EQ(UiManager::Instance().getApp(), app.get());
    EXPECT_TRUE(UiManager::Instance().MATCH);
    // The modules were loaded in their order.
    std::vector<std::string> loaded;
    // Collects the module names from the log; the prefix is 18 characters long, so the cut leaves
    // just the name. Comparing whole vectors catches a missing, repeated or misplaced module.
    for (const auto& l : lines)
        if (l.starts_with("UpdateScene: load ")) loaded.push_back(l.substr(18));
    EXPECT_EQ(loaded, std::vector<std::string>(us::MODULE_ORDER.begin(), us::MODULE_ORDER.end()));
}

TEST_F(UpdateSceneTest, WithoutAGameDomainTheTemplatesKeepTheirPlaceholderAndThePreloaderStillOpens) {
    start();
    throughMaintenance({HALL_1});
    // A 204 has no body at all and still counts as an answer from the hall host.
    answer(probe(HALL_1), 204);
    // Valid JSON with status 200, but without the content field, so the game domain is treated as
    // failed.
    answer("http://" + GAME + "/mirelan/i/appinterface/test", 200, R"({"no": "content"})");
    EXPECT_FALSE(us::domainNames().GAME_DOMAIN_NAME_IDX);
    EXPECT_TRUE(logged("warnning game domain name test fail"));
    auto& config = gameConfig::gameConfig();
    // The placeholder stays only in addresses that depend on the game domain. Login below is still
    // filled, because the hall host is known.
    EXPECT_EQ(config.url["url_test"], "http://DOMAIN_NAME/mirelan/i/appinterface/test");
    EXPECT_EQ(config.share["shareUrl"], "http://DOMAIN_NAME/share/index.html");
    EXPECT_EQ(config.url["url_login"], "http://" + HALL_1 + "/mirelan/i/appinterface/user-login");
    EXPECT_NE(loadLayer(), nullptr);
}

TEST_F(UpdateSceneTest, ABiggerBigVersionOpensTheInstallPageAndStops) {
    // The target has to be set before start, as it selects the android folder for the requests
    // that follow.
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    start();
    throughMaintenance({HALL_1}, "android");
    answer(probe(HALL_1), 200);
    // Big version 6 opens the page; the download tests send 5 at this point and go on to the
    // manifest.
    answer(ossFile(OSS_A, "android/is_full_update.txt"), 200, state(3062, false, 6));
    EXPECT_EQ(eng::SystemShell::instance().openedUrls(), std::vector<std::string>{"http://get.test/index.html?type=1"});
    EXPECT_EQ(config::gameSmallVision(), 3062);
    // Time passes to show that the stop is final: neither the manifest nor the preloader follows
    // later.
    step(5);
    EXPECT_EQ(asked(ossFile(OSS_A, "android/version_list.txt")), 0);
    EXPECT_EQ(loadLayer(), nullptr);
}

TEST_F(UpdateSceneTest, AFailedBigVersionCheckIsAskedAgainAfterTheWait) {
    eng::Platform::setTarget(eng::TargetPlatform::IPhone);
    start();
    throughMaintenance({HALL_1});
    answer(probe(HALL_1), 200);
    // The file was already asked for once as the maintenance check, so this failing request is the
    // second and the retry will be the third.
    fail(ossFile(OSS_A, "ios/is_full_update.txt"));
    EXPECT_EQ(status(), "大版本信息读取失败!");
    step(0.4);
    EXPECT_EQ(asked(ossFile(OSS_A, "ios/is_full_update.txt")), 2);
    // 0.6 s in total passes the first wait of 0.5 s, and only the failed check is repeated.
    step(0.2);
    EXPECT_EQ(asked(ossFile(OSS_A, "ios/is_full_update.txt")), 3);
}

TEST_F(UpdateSceneTest, AnInstallationWithoutLocalManifestIsATestPackageAndGoesToTheModules) {
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    // Points the installed root at a folder without a package and resets the search paths, so that
    // no local version_list turns up.
    eng::FileUtils::instance().setInstalledRoot(tmp + "/no-package");
    eng::FileUtils::instance().resetSearchPaths();
    // The layouts are still needed: the writable folder carries the scene's own.
    eng::FileUtils::writeFile(
        writable("res/platfrom/scene/LoadScene.json"),
        *eng::FileUtils::readFile(std::string(HALL_PACKAGE_DIR) + "/res/platfrom/scene/LoadScene.json"));
    start();
    throughMaintenance({HALL_1}, "android");
    answer(probe(HALL_1), 200);
    // Big version 5 is accepted here, so what ends the update is the lack of a local manifest, not
    // the version check.
    answer(ossFile(OSS_A, "android/is_full_update.txt"), 200, state(3061, false, 5));
    EXPECT_TRUE(logged("----  判断为测试包 不执行更新流程 无 version_list ----"));
    EXPECT_EQ(asked(ossFile(OSS_A, "android/version_list.txt")), 0);
    EXPECT_EQ(pending().back(), "http://" + GAME + "/mirelan/i/appinterface/test");
}

// Runs the road on Android with a local manifest in place, the two conditions for reaching the
// comparison with the server manifest.
class UpdateDownloadTest : public UpdateSceneTest {
protected:
    // The target is set after the base setup and the manifest is written before any test calls
    // start. localText is a member initialised during construction, so it is ready here.
    void SetUp() override {
        UpdateSceneTest::SetUp();
        eng::Platform::setTarget(eng::TargetPlatform::Android);
        writeLocalManifest(localText);
    }
    // Reads the manifest in the writable folder and gives an empty string when there is none, so a
    // missing copy fails a comparison instead of dereferencing nothing.
    std::string copy() const { return eng::FileUtils::readFile(writable("src/version_list.txt")).value_or(""); }
    const std::string localText = manifest(
        {{"res/hall/a.png", "old a"}, {"src/hall/b.json", "b"}, {"res/yymj/c.png", "c"}});
    // Through the big-version check to the server manifest.
    void toManifest() {
        // Leaves the road waiting for the server manifest: each reply before it must be given in
        // this order, as each one triggers the next request.
        start();
        throughMaintenance({HALL_1}, "android");
        answer(probe(HALL_1), 200);
        answer(ossFile(OSS_A, "android/is_full_update.txt"), 200, state(3061, false, 5));
        EXPECT_EQ(status(), "正在对比版本信息...");
    }
    // Two of the five entries qualify for download: a.png with 6 bytes and n.json with 5. Their
    // sum of 11 bytes is the total that the progress checks rely on.
    const std::string serverText = manifest({{"res/hall/a.png", "new a!"},   // changed
                                             {"src/hall/b.json", "b"},       // unchanged
                                             {"src/hall/n.json", "new n"},   // new
                                             {"res/yymj/c.png", "other c"},  // changed, pack not installed
                                             {"src/main.json", "entry"}});   // straight under src: no pack
};

TEST_F(UpdateDownloadTest, ChangedAndNewFilesOfInstalledPacksAreFetchedThenTheCopyIsWrittenAndTheNoticeShown) {
    toManifest();
    answer(ossFile(OSS_A, "android/version_list.txt"), 200, serverText);
    // res before src; one at a time.
    ASSERT_EQ(pending().back(), ossFile(OSS_A, "android/res/hall/a.png"));
    // 11 bytes divided by 1024 is about 0.0107, shown as 0.01KB.
    EXPECT_EQ(status(), "正在更新：0%(0.00KB)/(0.01KB)");
    answer(ossFile(OSS_A, "android/res/hall/a.png"), 200, "new a!");
    EXPECT_EQ(pending().back(), ossFile(OSS_A, "android/src/hall/n.json"));
    // 6 / 11 is 54.5 percent, shown rounded to 55.
    EXPECT_EQ(percent(), 55);      // 6 of 11 bytes
    // If the new manifest were written now, the next comparison would take n.json as current
    // although it never arrived.
    EXPECT_EQ(copy(), localText);  // not before the last file
    answer(ossFile(OSS_A, "android/src/hall/n.json"), 200, "new n");
    EXPECT_EQ(status(), "更新完成。");
    EXPECT_EQ(percent(), 100);
    EXPECT_EQ(*eng::FileUtils::readFile(writable("res/hall/a.png")), "new a!");
    // The copy is the server text unchanged, including the entries that were skipped, not a list
    // of what was fetched.
    EXPECT_EQ(*eng::FileUtils::readFile(writable("src/version_list.txt")), serverText);
    EXPECT_FALSE(exists("res/yymj/c.png"));
    EXPECT_FALSE(exists("src/main.json"));
    auto* n = notice();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getLocalZOrder(), UiManager::SCENE_LAYER::ALERT_UI);
    EXPECT_EQ(loadLayer(), nullptr);  // the road ends at the notice
}

TEST_F(UpdateDownloadTest, ADamagedFileStopsTheRoadWithItsPathAndNoCopyIsWritten) {
    toManifest();
    answer(ossFile(OSS_A, "android/version_list.txt"), 200, serverText);
    // The damaged body has the same six bytes in length as the expected one, so comparing sizes
    // alone would let it through.
    answer(ossFile(OSS_A, "android/res/hall/a.png"), 200, "new a?");  // one byte off
    EXPECT_EQ(status(), "res/hall/a.png下载失败!");
    step(5);
    // The unanswered race request is all that is left: the bad file is not retried and the next
    // file is not started.
    EXPECT_EQ(pending(), std::vector<std::string>{ossFile(OSS_B, "HallUrlList.txt")});
    EXPECT_EQ(copy(), localText);
    // The rejected content must not stay under its final name.
    EXPECT_FALSE(exists("res/hall/a.png"));
    EXPECT_EQ(notice(), nullptr);
}

TEST_F(UpdateDownloadTest, NothingToFetchGoesToTheModulesWithoutNotice) {
    toManifest();
    // The server list omits res/yymj/c.png, which the local one has. A file missing on the server
    // is no reason to update.
    answer(ossFile(OSS_A, "android/version_list.txt"), 200,
           manifest({{"res/hall/a.png", "old a"}, {"src/hall/b.json", "b"}}));
    EXPECT_EQ(pending().back(), "http://" + GAME + "/mirelan/i/appinterface/test");
    EXPECT_EQ(notice(), nullptr);
    // The local manifest is left alone even though the two texts differ, because nothing was
    // downloaded.
    EXPECT_EQ(copy(), localText);
}

TEST_F(UpdateDownloadTest, AFailedServerManifestShowsItsTextAndIsAskedAgainAfterTheWait) {
    toManifest();
    // The reply reads as a table but is refused as a manifest; it holds a path with a
    // parent-folder step.
    answer(ossFile(OSS_A, "android/version_list.txt"), 200, "return {res = {[\"res/../x\"] = {\"a\", 1}}}");
    EXPECT_EQ(status(), "版本信息获取失败...!");
    step(0.4);
    EXPECT_EQ(asked(ossFile(OSS_A, "android/version_list.txt")), 1);
    step(0.2);
    EXPECT_EQ(asked(ossFile(OSS_A, "android/version_list.txt")), 2);
    // A refused body and a failed request share one growing wait: 0.5 s after the first, 1 s after
    // this one.
    fail(ossFile(OSS_A, "android/version_list.txt"));
    step(0.9);
    EXPECT_EQ(asked(ossFile(OSS_A, "android/version_list.txt")), 2);
    step(0.2);
    EXPECT_EQ(asked(ossFile(OSS_A, "android/version_list.txt")), 3);
}

TEST_F(UpdateSceneTest, TheNoticeButtonEndsTheEngineOnAndroidAndNothingOnTheDesktop) {
    auto made = ViewBase::create<UpdateNoticeLayer>(nullptr, "", nullptr);
    ASSERT_TRUE(made.view) << made.error;
    // The desktop call comes first because the ending flag, once set, would hide whether this call
    // had changed anything.
    made.view->escGame();
    EXPECT_FALSE(eng::Director::instance().isEnding());
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    made.view->escGame();
    EXPECT_TRUE(eng::Director::instance().isEnding());
}

TEST(UpdateSceneRules, PlaceholdersTextsAndRoots) {
    us::UrlTable t = us::freshConfig(".txt");
    EXPECT_EQ(t["hall_list_url"], "http://DOMAIN_NAME/qorlv/v2/HallUrlList.txt");
    // Replaces the placeholder inside the table itself, port included, so the same table is used
    // for the root checks below.
    UpdateScene::formatDomainNameUrl(t, "h:81");
    EXPECT_EQ(t["android_url"], "http://h:81/qorlv/v2/android/");
    EXPECT_EQ(t["ios_url"], "http://h:81/qorlv/v2/ios/");
    // Mac takes the ios folder; Android has its own.
    eng::Platform::setTarget(eng::TargetPlatform::Mac);
    EXPECT_EQ(us::updateRootOf(t), "http://h:81/qorlv/v2/ios/");
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    EXPECT_EQ(us::updateRootOf(t), "http://h:81/qorlv/v2/android/");
    // The target is global and this test has no fixture to restore it, so it is put back by hand
    // for the tests that follow.
    eng::Platform::setTarget(eng::TargetPlatform::Desktop);

    FullUpdateState s;
    // Only the small version is set: the text takes its default and the update number becomes 7 +
    // 1.
    s.smallVersion = 7;
    auto m = us::maintenanceTexts(s, 5);
    EXPECT_EQ(m.content, "更新内容");
    EXPECT_EQ(m.current, "当前版本号：v.5.7");
    EXPECT_EQ(m.update, "更新版本号：v.5.8");
    s.updateMsg = "停服";
    s.updateVersion = 12;
    // With both fields present they win over the defaults: 12 is used as given, not raised by one.
    // The current version would still come from small version 7.
    m = us::maintenanceTexts(s, 5);
    EXPECT_EQ(m.content, "停服");
    EXPECT_EQ(m.update, "更新版本号：v.5.12");
    EXPECT_EQ(us::probeUrl("10.0.0.1:90"), "http://10.0.0.1:90/mirelan/i/appinterface/user-login?type=4");
}

}  // namespace

// The pack download and the repair over the HTTP fake: what they queue, what they record,
// and what a failure does.
#include <filesystem>

#include "SharedUiFixture.h"
#include "client/app/manager/GameManager.h"
#include "client/app/views/UpdateScene.h"
#include "client/common/layer/AlertLayer.h"
#include "client/common/layer/DownGameLayer.h"
#include "client/common/layer/RepairLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/common/update/LocalManifest.h"
#include "client/config.h"
#include "client/main.h"
#include "engine/core/Log.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"

namespace {

// The expected addresses start with this prefix, and its length is cut off a request's address to
// get the path. It has to agree with the domain "oss.test" that SetUp puts into the config.
const std::string ROOT = "http://oss.test/qorlv/v2/ios/";

// Writes a manifest as the text of a Lua table, each path with the md5 and the size of its body:
// "bg" gives its hash and 2. The bodies themselves are not in it, so a test later answers with the
// same body to succeed or with another one to fail.
std::string manifestOf(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string res, src;
    // A path without the "res/" prefix goes into the src table, whatever it starts with.
    for (const auto& [path, body] : files)
        (path.starts_with("res/") ? res : src) += "[\"" + path + "\"] = {\"" + eng::md5Hex(body) + "\", " +
                                                  std::to_string(body.size()) + "},";
    return "return {res = {" + res + "}, src = {" + src + "}}";
}

class DownloadLayers : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        // The HTTP fake hands its answers over when it is polled, which happens once per director
        // update, so a reply needs a frame before its effect can be checked. The hook holds
        // `this`: the director may not update after the fixture has gone.
        eng::Director::instance().addPreUpdateHook([this] { http->poll(); });
        auto& names = updatescene::domainNames();
        names.OSS_DOMAIN_NAME = {"oss.test"};
        names.OSS_DOMAIN_NAME_IDX = 0;
        // The config has to be fresh before the domain is formatted into it. Both it and the
        // domain names are globals, which TearDown empties again.
        updatescene::updateConfig() = updatescene::freshConfig(".txt");
        UpdateScene::formatDomainNameUrl(updatescene::updateConfig(), "oss.test");
        GameManager::Instance().initManager();
        // The manifest is kept in memory between reads, so one left by an earlier test has to go
        // before this test starts.
        LocalManifest::drop();
        // The installed pack list as the first start writes it.
        hallmain::runStartupKeySteps(eng::UserDefault::instance(), eng::FileUtils::instance().writablePath());
    }
    void TearDown() override {
        updatescene::domainNames() = {};
        updatescene::updateConfig().clear();
        LocalManifest::drop();
        sharedui::Fixture::TearDown();
    }
    std::string writable(const std::string& rel) const { return eng::FileUtils::instance().writablePath() + rel; }
    // The list is kept as JSON text and the tests compare that text, so the order of the packs
    // counts.
    void setInstalled(const std::string& json) { eng::UserDefault::instance().setStringForKey("strUpdateList", json); }
    std::string installed() const { return eng::UserDefault::instance().getStringForKey("strUpdateList"); }
    // The oldest unanswered request's address, "" when none.
    std::string waiting() const {
        // Walks the requests from the front, so that the address shown belongs to the request that
        // answer() replies to next.
        for (const auto& r : http->requests())
            if (!r.finished) return r.url;
        return {};
    }
    void answer(long status, const std::string& body) {
        // With nothing pending the id is 0. The assertion then leaves this helper only; the
        // calling test is marked as failed but goes on.
        ASSERT_NE(http->oldestPending(), 0u);
        http->reply(http->oldestPending(), status, body);
        frame();
    }
    std::string text(eng::Node* layer) const {
        auto* t = layer ? dynamic_cast<eng::Text*>(layer->findByPath("txt_msg")) : nullptr;
        return t ? t->getString() : "<none>";
    }
    std::vector<sharedui::Sent> finished() const {
        std::vector<sharedui::Sent> out;
        for (const auto& s : sent)
            if (s.cmd == "DOWNLOAD_GAME_FINISH") out.push_back(s);
        return out;
    }
};

// Game 8861 has its own pack fight14. Of the five files in the manifest three have to be fetched:
// two of fight14 and one of cardgame. The mjgame file is installed already, and hall is not part
// of this game.
TEST_F(DownloadLayers, AGameWithOneSharedPackMissingFetchesBothAndRecordsThemInOrder) {
    // 8861 needs cardgame and mjgame; mjgame is installed already.
    setInstalled(R"(["hall","mjgame"])");
    UiManager::Instance().showDownGameLayer(true, 8861);
    UiManager::Instance().showDownGameLayer(true, 8857);  // one at a time: ignored
    ASSERT_EQ(countOnScene<DownGameLayer>(), 1);
    auto* layer = onScene<DownGameLayer>();
    frame();
    EXPECT_EQ(waiting(), ROOT + "version_list.txt");
    answer(200, manifestOf({{"src/fight14/Game.json", "g"},
                            {"res/fight14/bg.png", "bg"},
                            {"res/cardgame/card.png", "card"},
                            {"res/mjgame/tile.png", "tile"},
                            {"res/hall/x.png", "hall"}}));
    // Holds the shared packs still to be fetched: the game's own pack is not in it, nor is the
    // installed mjgame.
    EXPECT_EQ(layer->extendsPacks(), std::vector<std::string>{"cardgame"});
    std::vector<std::string> fetched;
    // Runs until a reply leaves no request behind. The address is read before the answer, because
    // the answer moves the queue on.
    while (http->oldestPending()) {
        const std::string url = waiting();
        fetched.push_back(url.substr(ROOT.size()));
        // Only the start of the text is compared: a result of 0 from rfind with position 0 means
        // that the text begins with it.
        EXPECT_EQ(text(layer).rfind("正在下载：", 0), 0u);
        const std::string path = url.substr(ROOT.size());
        // The body is chosen by path, since the order of the files is not fixed here, and it has
        // to be the one hashed in the manifest.
        answer(200, path == "src/fight14/Game.json" ? "g" : path == "res/fight14/bg.png" ? "bg" : "card");
    }
    // Sorted because the test sets which files are fetched, not in which order.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched,
              (std::vector<std::string>{"res/cardgame/card.png", "res/fight14/bg.png", "src/fight14/Game.json"}));
    // New packs go behind the installed ones, the game's own before the shared one.
    EXPECT_EQ(installed(), R"(["hall","mjgame","fight14","cardgame"])");
    EXPECT_EQ(lastToast(), "游戏下载成功!");
    ASSERT_EQ(finished().size(), 1u);
    // Two packs were fetched, yet one event is sent, and it carries the game's id.
    EXPECT_EQ(finished()[0].data, 8861);
    EXPECT_EQ(countOnScene<DownGameLayer>(), 0);
    EXPECT_TRUE(UiManager::Instance()._downGameLayer.expired());
    EXPECT_TRUE(std::filesystem::exists(writable("res/cardgame/card.png")));
}

TEST_F(DownloadLayers, APackWithoutFilesClosesWithItsToast) {
    auto node = UiManager::Instance().openWindow("common/layer/DownGameLayer", 8857);
    frame();
    answer(200, manifestOf({{"res/hall/x.png", "hall"}}));
    EXPECT_EQ(lastToast(), "无游戏下载配置！");
    EXPECT_EQ(countOnScene<DownGameLayer>(), 0);
    EXPECT_TRUE(finished().empty());
}

TEST_F(DownloadLayers, AFailedFileClosesWithItsTextAndToastAndRecordsNothing) {
    setInstalled(R"(["hall"])");
    auto node = UiManager::Instance().openWindow("common/layer/DownGameLayer", 8857);
    frame();
    // One file for the game's own pack and one for a shared pack, so the failure below comes while
    // there is still another file to fetch.
    answer(200, manifestOf({{"res/yymj/a.png", "a"}, {"res/mjgame/b.png", "b"}}));
    // The status is a success, but the body fits neither hash in the manifest, so the content
    // alone makes the file fail.
    answer(200, "damaged");
    // The layer has left the scene by now; the shared pointer keeps it alive for reading its last
    // text.
    EXPECT_NE(text(node.get()).find("下载失败!"), std::string::npos);
    EXPECT_EQ(lastToast(), "游戏下载失败!");
    EXPECT_EQ(countOnScene<DownGameLayer>(), 0);
    EXPECT_EQ(installed(), R"(["hall"])");
    EXPECT_TRUE(finished().empty());
    EXPECT_EQ(http->pending(), 0u);
}

TEST_F(DownloadLayers, WithTheToastSwitchedOffTheEndIsStillAnnounced) {
    setInstalled(R"(["hall"])");
    auto node = UiManager::Instance().openWindow("common/layer/DownGameLayer", 999999);
    // Switched off before the first answer, so that no toast of this download can slip through.
    std::dynamic_pointer_cast<DownGameLayer>(node)->setNoticeState(false);
    frame();
    answer(200, manifestOf({{"src/club/ClubInit.json", "club"}}));
    answer(200, "club");
    EXPECT_EQ(lastToast(), "");
    ASSERT_EQ(finished().size(), 1u);
    EXPECT_EQ(finished()[0].data, 999999);
    EXPECT_EQ(installed(), R"(["hall","club"])");
}

TEST_F(DownloadLayers, AFailedManifestIsAskedAgainAfterTheWaitAndAReplyAfterTheCloseIsDropped) {
    auto node = UiManager::Instance().openWindow("common/layer/DownGameLayer", 8857);
    frame();
    answer(503, "");
    EXPECT_EQ(text(node.get()), "版本信息获取失败...!");
    // The retry is due about 0.5 s after the failure: nothing after 0.4 s, a new request by 0.6 s.
    step(0.4);
    EXPECT_EQ(http->pending(), 0u);
    step(0.2);
    EXPECT_EQ(http->pending(), 1u);
    // Closed while the second manifest request is still open. That request has to stay in the
    // fake, as answer() asserts that one is pending.
    std::dynamic_pointer_cast<DownGameLayer>(node)->close();
    answer(200, manifestOf({{"res/yymj/a.png", "a"}}));
    EXPECT_EQ(http->pending(), 0u);  // nothing was queued by the closed layer
    EXPECT_EQ(lastToast(), "");
}

class Repair : public DownloadLayers {
protected:
    std::string installedManifest() const {
        // The package has to contain this manifest, for the result is dereferenced straight away.
        return *eng::FileUtils::readFile(std::string(HALL_PACKAGE_DIR) + "/src/version_list.txt");
    }
    // A file downloaded earlier, and an earlier manifest copy: the repair deletes both.
    void downloadedBefore() {
        eng::FileUtils::writeFile(writable("res/yymj/old.png"), "old");
        eng::FileUtils::writeFile(writable("src/version_list.txt"), manifestOf({{"res/yymj/old.png", "old"}}));
        // Puts the old manifest in memory as well, so the repair has to forget it and not just
        // delete the file.
        LocalManifest::get(eng::FileUtils::instance(), ".txt");  // read earlier in this run
    }
};

TEST_F(Repair, AnInstallationEqualToTheServerNeedsNothingAndShowsNoAlert) {
    downloadedBefore();
    auto node = UiManager::Instance().openWindow("common/layer/RepairLayer");
    auto* layer = dynamic_cast<RepairLayer*>(node.get());
    ASSERT_NE(layer, nullptr);
    // Checked before any answer: opening the layer already deletes both directories.
    EXPECT_FALSE(std::filesystem::exists(writable("res")));
    EXPECT_FALSE(std::filesystem::exists(writable("src")));
    EXPECT_EQ(text(layer), "获取服务器版本");
    // Unlike the pack download, the repair adds a time to the address, taken from the layer itself
    // so that the test need not know the clock.
    EXPECT_EQ(waiting(), ROOT + "version_list.txt?t=" + std::to_string(layer->nowTime()));
    answer(200, installedManifest());
    EXPECT_EQ(lastToast(), "最新版本无需修复");
    EXPECT_EQ(onScene<AlertLayer>(), nullptr);
    EXPECT_EQ(countOnScene<RepairLayer>(), 0);
}

TEST_F(Repair, AFileThatFailsTwiceIsAskedAgainUntilItArrivesThenTheCopyIsWrittenAndTheAlertShown) {
    downloadedBefore();
    // The server has another hall file than the package.
    std::string server = installedManifest();
    const std::string changed = "res/hall/move/JINBIFEI.json";
    const std::string key = "[\"" + changed + "\"] = {\"";
    const auto at = server.find(key);
    ASSERT_NE(at, std::string::npos);
    // An md5 is 32 hex digits, so this swaps exactly the hash and leaves the size behind it alone.
    // Only this file now differs from the package.
    server.replace(at + key.size(), 32, eng::md5Hex("repaired"));
    auto node = UiManager::Instance().openWindow("common/layer/RepairLayer");
    auto* layer = dynamic_cast<RepairLayer*>(node.get());
    answer(200, server);
    // Built once and compared after each retry, so the time in the address must stay the same for
    // the whole repair.
    const std::string fileUrl = ROOT + changed + "?t=" + std::to_string(layer->nowTime());
    EXPECT_EQ(waiting(), fileUrl);
    // Answered with status 200 but other content, which counts as a failure just like the 404
    // further down.
    answer(200, "broken");
    EXPECT_EQ(text(layer), changed + "修复失败!");
    step(0.4);
    EXPECT_EQ(http->pending(), 0u);  // the same file after 0.5 s, not at once
    step(0.2);
    EXPECT_EQ(waiting(), fileUrl);
    answer(404, "");
    EXPECT_EQ(text(layer), changed + "修复失败!");
    // The wait after the second failure is not pinned down; the file only has to be asked for
    // again within 1.1 s.
    step(1.1);
    EXPECT_EQ(waiting(), fileUrl);
    answer(200, "repaired");
    EXPECT_EQ(*eng::FileUtils::readFile(writable(changed)), "repaired");
    // The copy has to equal the server's text to the byte, with the changed hash in it.
    EXPECT_EQ(*eng::FileUtils::readFile(writable("src/version_list.txt")), server);
    auto* alert = onScene<AlertLayer>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Text*>(alert->_panel_content->getChildByName("txt_msg"))->getString(),
              "游戏修复成功!\n(游戏即将关闭,请手动重启游戏)");
    // The alert stays on the scene after the repair layer has closed, and its button then ends the
    // game.
    EXPECT_EQ(countOnScene<RepairLayer>(), 0);
    step(0.5);
    tap(alert->_panel_content->getChildByName("btn_yes"));
    EXPECT_EQ(sentNames().back(), "EXIT_GAME");
}

TEST_F(Repair, TheSettingsEventOpensTheRepair) {
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::GAME_REPAIR);
    EXPECT_EQ(countOnScene<RepairLayer>(), 1);
}

// An empty text, or JSON that is not an array such as "{}", starts a new list instead of failing.
TEST(DownGameRules, AppendingToTheInstalledList) {
    EXPECT_EQ(downgame::appendPacks(R"(["a"])", {"b", "c"}), R"(["a","b","c"])");
    EXPECT_EQ(downgame::appendPacks("", {"b"}), R"(["b"])");
    EXPECT_EQ(downgame::appendPacks("{}", {"b"}), R"(["b"])");
}

}  // namespace

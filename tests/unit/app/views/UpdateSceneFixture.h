/*
 * Lets a test play the servers for the update scene, one request at a time. A test starts the app,
 * settles waiting requests by address with an answer or a failure, and reads the outcome from the
 * scene's text, its loading bar or the captured log. Replies are delivered by a hook that runs
 * before each update, so a frame must pass before the scene sees one. The set-up redirects
 * process-wide objects to a temporary folder and fakes, and the tear-down puts them back.
 */
#pragma once
// The update scene on a fresh director and manual clock, its hosts pointed at names the HTTP
// fake answers: two object-storage hosts, one game-domain host. The installed package gives
// the layouts; the local manifest is written into the writable folder by each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/app/MyApp.h"
#include "client/app/manager/UiManager.h"
#include "client/app/views/UpdateScene.h"
#include "client/common/update/LocalManifest.h"
#include "client/config.h"
#include "client/main.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "tests/doubles/FakeHttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemShell.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace updatetest {

inline const std::string OSS_A = "oss-a.test";
inline const std::string OSS_B = "oss-b.test";
inline const std::string GAME = "game.test";
inline const std::string HALL_1 = "hall-1.test:8080";
inline const std::string HALL_2 = "hall-2.test";

// Builds Lua source, where a comma after the last item is allowed: one host "a" gives return
// {"a",} and no hosts give return {}.
inline std::string hallList(const std::vector<std::string>& hosts) {
    std::string s = "return {";
    for (const auto& h : hosts) s += "\"" + h + "\",";
    return s + "}";
}
// extra is pasted in straight after downUrl, so it has to bring its own leading comma.
inline std::string state(int small, bool updating, int big, const std::string& extra = "") {
    return "return {smallVersion = " + std::to_string(small) + ", isUpdating = " + (updating ? "true" : "false") +
           ", bigVersion = " + std::to_string(big) + ", downUrl = \"http://get.test/index.html\"" + extra + "}";
}
// A manifest of the given files (path -> body): MD5s and sizes of those bodies.
inline std::string manifest(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string res, src;
    for (const auto& [path, body] : files) {
        // Each row holds the MD5 and the size in bytes, so a body "abc" is listed with size 3.
        // Paths starting with res/ go to the res table and all others to src.
        std::string row = "[\"" + path + "\"] = {\"" + eng::md5Hex(body) + "\", " + std::to_string(body.size()) + "},";
        (path.starts_with("res/") ? res : src) += row;
    }
    return "return {res = {" + res + "}, src = {" + src + "}}";
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/hall_update_XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and the name is valid only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        tmp = pattern;
        // Comes before the polling hook is added, because the hook must sit on the director that
        // the test will run.
        eng::Director::resetForTests();
        auto& files = eng::FileUtils::instance();
        files.setInstalledRoot(HALL_PACKAGE_DIR);
        files.setWritablePath(tmp + "/writable");
        eng::FileUtils::makeFolders(tmp + "/writable");
        files.resetSearchPaths();
        eng::UserDefault::instance().open(tmp + "/store.json");
        // Needs the opened store and the writable folder, so it follows both.
        hallmain::runStartupKeySteps(eng::UserDefault::instance(), files.writablePath());
        http = std::make_shared<eng::FakeHttpClient>();
        eng::HttpClient::setShared(http);
        // Polling inside the frame makes replies arrive at a fixed point, just before the scene
        // updates.
        eng::Director::instance().addPreUpdateHook([this] { http->poll(); });
        config::Settings s;
        s.ossDomainNames = {OSS_A, OSS_B};
        s.gameDomainNames = {GAME};
        s.serverFileExtension = ".txt";
        config::setSettings(s);
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        eng::SystemShell::instance().reset();
        // The manifest is held statically, so one loaded by an earlier test is forgotten here.
        LocalManifest::drop();
        UiManager::Instance().resetForTests();
        eng::log::setSink([this](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        // The sink writes to this fixture's lines, so it is removed before anything else is taken
        // down.
        eng::log::setSink({});
        UiManager::Instance().resetForTests();
        UiManager::Instance().setApp(nullptr);
        // Also drops the polling hook, which holds a pointer to this fixture.
        eng::Director::resetForTests();
        eng::HttpClient::setShared(nullptr);
        config::setSettings(config::Settings{});
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        LocalManifest::drop();
        eng::FileUtils::instance().setWritablePath("");
        eng::FileUtils::remove(tmp);
    }

    // The app's first scene, entered at the end of the first frame.
    UpdateScene* start() {
        // The app is kept as a member because it has to live on while the test steps the scene.
        app = std::make_unique<MyApp>();
        app->init();
        auto made = app->run();
        EXPECT_TRUE(made.view) << made.error;
        frame();
        return scene();
    }
    // Null when nothing runs or when another scene has taken over, so a test can also use it to
    // see that the update scene is gone.
    UpdateScene* scene() const {
        auto* running = eng::Director::instance().getRunningScene();
        if (!running) return nullptr;
        for (const auto& c : running->getChildren())
            if (auto* s = dynamic_cast<UpdateScene*>(c.get())) return s;
        return nullptr;
    }

    // The time is played in frames of 1/60 s, so a step of 0.5 s runs about 30 updates.
    void step(double seconds) { eng::Director::instance().stepManual(seconds, 1.0 / 60.0); }
    void frame() { step(1.0 / 60.0); }

    static std::string ossFile(const std::string& host, const std::string& rest) {
        return "http://" + host + "/qorlv/v2/" + rest;
    }
    static std::string probe(const std::string& host) {
        return "http://" + host + "/mirelan/i/appinterface/user-login";
    }
    // Requests still waiting, by address without query.
    std::vector<std::string> pending() const {
        std::vector<std::string> out;
        for (const auto& r : http->requests())
            if (!r.finished) out.push_back(eng::log::withoutQuery(r.url));
        return out;
    }
    // Counts finished and waiting requests alike, which shows retries; each match adds 1.
    int asked(const std::string& url) const {
        int n = 0;
        for (const auto& r : http->requests()) n += eng::log::withoutQuery(r.url) == url;
        return n;
    }
    // Answers the oldest waiting request of that address, then runs a frame to deliver it.
    bool answer(const std::string& url, long status, const std::string& body = {}) {
        for (const auto& r : http->requests()) {
            if (!r.finished && eng::log::withoutQuery(r.url) == url) {
                http->reply(r.id, status, body);
                // The frame may make the scene send new requests and so change the list being
                // walked, which is why the loop is left right after it.
                frame();
                return true;
            }
        }
        // Records the failure without ending the test; the caller gets false and goes on.
        ADD_FAILURE() << "nothing waits for " << url;
        return false;
    }
    bool fail(const std::string& url) {
        for (const auto& r : http->requests()) {
            if (!r.finished && eng::log::withoutQuery(r.url) == url) {
                // The request ends without any HTTP status, unlike answer with an error status.
                http->failTransport(r.id);
                frame();
                return true;
            }
        }
        ADD_FAILURE() << "nothing waits for " << url;
        return false;
    }
    std::string status() const {
        auto* t = scene() ? dynamic_cast<eng::Text*>(scene()->getResourceNode()->findByPath("txt_msg")) : nullptr;
        // The fallback text shows up in a failed comparison, so a missing label is not mistaken
        // for an empty one.
        return t ? t->getString() : "<no txt_msg>";
    }
    float percent() const {
        auto* b = scene() ? dynamic_cast<eng::LoadingBar*>(scene()->getResourceNode()->findByPath("LoadingBar_1"))
                          : nullptr;
        // -1 lies outside the bar's range and marks a missing bar.
        return b ? b->getPercent() : -1;
    }
    bool logged(std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Steps 1 to 3 answered: host A wins, the list holds `hosts`, no maintenance.
    void throughMaintenance(const std::vector<std::string>& hosts, const std::string& root = "ios") {
        // The same address is answered twice: the first reply settles the host, and the second
        // goes to the request the scene then makes for the list.
        answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList(hosts));
        answer(ossFile(OSS_A, "HallUrlList.txt"), 200, hallList(hosts));
        // Small version 3061, big version 5 and isUpdating false, so the scene goes on.
        answer(ossFile(OSS_A, root + "/is_full_update.txt"), 200, state(3061, false, 5));
    }
    void writeLocalManifest(const std::string& text) {
        eng::FileUtils::writeFile(eng::FileUtils::instance().writablePath() + LocalManifest::relativePath(".txt"),
                                  text);
    }
    std::string writable(const std::string& rel) const { return eng::FileUtils::instance().writablePath() + rel; }

    std::string tmp;
    std::shared_ptr<eng::FakeHttpClient> http;
    std::unique_ptr<MyApp> app;
    std::vector<std::string> lines;
};

}  // namespace updatetest

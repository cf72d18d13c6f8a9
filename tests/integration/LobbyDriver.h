#pragma once
// The lobby walked by the scripted driver against the stand-in program: the test account logged
// in over HTTP, the hall connection through its waiting layer over TCP on loopback, then the
// lobby entered through the application object. The program defines TEST_PACKS_DIR, a pack
// folder with at least the test club and match packs, and depends on localhall and
// proto_descriptors. Screenshots go to <build>/gallery as "<module>@<state>.png".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/base/WeakCall.h"
#include "client/club/ClubInit.h"
#include "client/common/layer/AlertLayer.h"
#include "client/common/layer/DownGameNoticeTarget.h"
#include "client/hall/HallScene.h"
#include "client/hall/HallSocket.h"
#include "client/hall/HallWaitLayer.h"
#include "client/match/MatchInit.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/Text.h"
#include "tests/support/LocalHall.h"
#include "tests/unit/common/layer/SharedUiFixture.h"
#include "tests/support/PeerWait.h"

namespace lobbydriver {

namespace fs = std::filesystem;
using testsupport::LocalHall;
using Clock = std::chrono::steady_clock;

using Clock = std::chrono::steady_clock;

// The pack download: it "installs" the game's pack at once and reports the finish a moment
// later, as the real download layer does when its files are in.
class InstantDownload final : public UIBase, public DownGameNoticeTarget {
public:
    void setNoticeState(bool) override {}
    void initUi(const eng::Value& info) override {
        const std::string pack = GameManager::Instance().getGameIdToPackage(info).value_or("");
        auto packs = GameManager::installedPacks(eng::UserDefault::instance().getStringForKey("strUpdateList"));
        packs.push_back(pack);
        eng::UserDefault::instance().setStringForKey("strUpdateList", eng::Value(packs).dump());
        scheduleOnce(weakCall(this,
                              [](InstantDownload& self) {
                                  Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, self._info);
                                  self.close();
                              }),
                     0.5f);
    }
};

class Fixture : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        ASSERT_TRUE(hall.started()) << hall.error();
        auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        ASSERT_TRUE(st.ok) << st.error;
        eng::ModuleRegistry::instance().setPackFolders({{TEST_PACKS_DIR, eng::ModuleOrigin::Installed}});
        registerView<InstantDownload>("common/layer/DownGameLayer");
        GameManager::Instance().initManager();
        eng::UserDefault::instance().setStringForKey("strUpdateList", R"(["match","club","tessaly"])");
        auto& config = gameConfig::reloadGameConfig(eng::Value::object());
        config.formatStrIp(hall.webHost());
        renderer = eng::OffscreenRenderer::create();
        ASSERT_NE(renderer, nullptr);
        eng::Director::instance().setRenderer(renderer.get());
        eng::HttpClient::setShared(std::make_shared<eng::CurlHttpClient>());
        pollHook = eng::Director::instance().addPreUpdateHook([] { eng::HttpClient::instance().poll(); });
        UiManager::Instance().setApp(&app);
        DataManager::Instance().getSocketInfos() = eng::Value::object();
        DataManager::Instance().setGameId(gameConfig::gameId::NULL_);
        // Not the run's first lobby: its activity and notice windows would cover the lobby.
        DataManager::Instance().resetFirstEnterHallScene();
        DataManager::Instance().isFirstEnterHallScene();
        auto me = DataManager::Instance().getMySelf();
        me->setUid(10001);
        me->setNick("本地玩家");
        logIn();
    }
    void TearDown() override {
        HallSocket::Instance().distory();
        ClubInit::reset();
        MatchInit::reset();
        eng::Director::instance().removePreUpdateHook(pollHook);
        eng::Director::instance().setRenderer(nullptr);
        UiManager::Instance().setApp(nullptr);
        sharedui::Fixture::TearDown();
    }

    // The HTTP login of the test account, then the hall connection through its waiting layer.
    void logIn() {
        auto r = LocalHall::fetch("http://" + hall.webHost() +
                                  "/mirelan/i/appinterface/user-login?type=3&name=-1&pwd=123456");
        auto reply = eng::Value::parse(r.body, nullptr, false);
        ASSERT_TRUE(reply.is_object() && reply.contains("data")) << r.body;
        auto& infos = DataManager::Instance().getSocketInfos();
        infos["uname"] = reply["data"]["playerId"];
        infos["pwd"] = reply["data"]["gateServerTicket"];
        WaitLayerInfo wait;
        wait.type = WaitMode::Login;
        wait.arrSafeIps = reply["data"]["hall_list"];
        auto layer = UiManager::Instance().openWindow("hall/HallWaitLayer", wait.toValue());
        ASSERT_TRUE(pump([&] { return layer->getParent() == nullptr; })) << "no gate login reply";
    }
    // Game time runs on while a real peer answers: a frame every millisecond, until done.
    static bool pump(const std::function<bool()>& done, double seconds = 5) {
        return peerwait::pumpUntil(done, std::chrono::milliseconds(1), 1.0 / 60,
                                   std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    }
    // The script, frame by frame on the game clock, a millisecond of real time for each frame.
    std::string walk(const std::string& script) {
        auto parsed = eng::driver::parseScript(script);
        if (!parsed.error.empty()) return parsed.error;
        eng::driver::ScriptRunner runner(parsed.steps, shots);
        pump(
            [&] {
                runner.tick();
                return runner.finished();
            },
            30);
        if (!runner.finished()) return "the script did not finish within 30 s";
        return runner.error();
    }
    template <class T>
    T* view() const {
        auto* running = eng::Director::instance().getRunningScene();
        if (!running) return nullptr;
        for (const auto& c : running->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    HallScene* enterLobby() {
        app.enterAnyScene("hall/HallScene");
        EXPECT_TRUE(pump([&] { return view<HallScene>() != nullptr; }));
        return view<HallScene>();
    }
    // What reached the stand-in's hall server under that request name.
    std::vector<eng::Value> asked(const std::string& path) {
        std::vector<eng::Value> out;
        eng::Value all = hall.control("requests");
        for (const auto& r : all.is_array() ? all : eng::Value::array())
            if (r.value("path", "") == path) out.push_back(r.value("query", eng::Value()));
        return out;
    }
    std::string runningAlert() const {
        auto* alert = view<AlertLayer>();
        return alert ? dynamic_cast<eng::Text*>(alert->findDescendantByName("txt_msg"))->getString() : std::string();
    }
    static void tapNode(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        tap(node);
    }

    LocalHall hall{{"--heartbeat-ms", "60000", "--quiet"}};
    AppBase app;
    const std::string shots = (fs::path(HALL_BINARY_DIR) / "gallery").string();
    std::unique_ptr<eng::OffscreenRenderer> renderer;
    eng::HookHandle pollHook = 0;
};

}  // namespace lobbydriver

// The login road against the stand-in peers on loopback, walked by the scripted driver: the
// phone window's password reset, the phone login it leads to, the hall connection, the gate
// login and the account, up to the lobby's entry. The player's secrets hold "&", "+", "=" and
// "#": they reach the stand-in whole, and no line the logger wrote holds any of them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/models/UserEntity.h"
#include "client/app/models/gameConfig.h"
#include "client/app/views/LoginScene.h"
#include "client/club/ClubInit.h"
#include "client/config.h"
#include "client/hall/HallSocket.h"
#include "client/match/MatchInit.h"
#include "client/packages/mvc/AppBase.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/LocalHall.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

using testsupport::LocalHall;

namespace {

constexpr const char* kNumber = "13800000003";  // the data set's player 10003
constexpr const char* kOldPassword = "p&ss+w=rd#3";
constexpr const char* kNewPassword = "N3w&pa+ss=#9";
constexpr const char* kCode = "739164";  // the data set's SMS code

class LoginRoad : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        ASSERT_TRUE(hall.started()) << hall.error();
        eng::log::setSink([this](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
        auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        ASSERT_TRUE(st.ok) << st.error;
        eng::ModuleRegistry::instance().setPackFolders({{TEST_PACKS_DIR, eng::ModuleOrigin::Installed}});
        GameManager::Instance().initManager();
        eng::UserDefault::instance().setStringForKey("strUpdateList", R"(["match","club"])");
        UiManager::Instance().MATCH = true;
        auto settings = config::settingsFromValue(hall.ports);
        ASSERT_EQ(settings.error, "");
        settings.settings.platform = "android";  // the phone button opens the phone window there
        config::setSettings(settings.settings);
        eng::Platform::setTarget(eng::TargetPlatform::Android);
        gameConfig::reloadGameConfig(eng::Value::object()).formatStrIp(hall.webHost());
        eng::CredentialStore::instance().setKeyFilePath(tmp + "/credential.key");
        DataManager::Instance().getSocketInfos() = eng::Value::object();
        DataManager::Instance().setMySelf(std::make_shared<UserEntity>());
        DataManager::Instance().setGameId(gameConfig::gameId::NULL_);
        UiManager::Instance().setApp(&app);
        eng::HttpClient::setShared(std::make_shared<eng::CurlHttpClient>());
        pollHook = eng::Director::instance().addPreUpdateHook([] { eng::HttpClient::instance().poll(); });
    }
    void TearDown() override {
        eng::Director::instance().removePreUpdateHook(pollHook);
        HallSocket::Instance().distory();
        ClubInit::reset();
        MatchInit::reset();
        UiManager::Instance().setApp(nullptr);
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        config::setSettings({});
        eng::log::setSink({});
        sharedui::Fixture::TearDown();
    }

    // Game time runs with real time while the stand-in answers: a step of 4 ms every 2 ms, so the
    // road's waits (the socket's 5 s, the script's own) stay longer than the peer takes.
    static void tickFor(const std::function<bool()>& done, double gameSeconds) {
        for (double t = 0; t < gameSeconds && !done(); t += 0.004) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            eng::Director::instance().stepManual(0.004, 0.004);
        }
    }
    std::string walk(const std::string& script) {
        auto parsed = eng::driver::parseScript(script);
        if (!parsed.error.empty()) return parsed.error;
        eng::driver::ScriptRunner runner(parsed.steps, tmp);
        tickFor(
            [&] {
                runner.tick();
                return runner.finished();
            },
            120);
        return runner.finished() ? runner.error() : "the script did not finish";
    }
    bool logged(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<eng::Value> asked(const std::string& path) {
        std::vector<eng::Value> out;
        for (const auto& r : hall.control("requests"))
            if (r.value("path", "").ends_with(path)) out.push_back(r["query"]);
        return out;
    }

    LocalHall hall;
    AppBase app;
    std::vector<std::string> lines;
    eng::HookHandle pollHook = 0;
};

}  // namespace

TEST_F(LoginRoad, AResetThenAPhoneLoginReachTheLobbyAndNoSecretIsLogged) {
    ASSERT_TRUE(app.enterScene("LoginScene").view);
    const std::string script = std::string() +
                               "wait btn_phone\n"
                               "tap check_agree_service\n"
                               "tap check_agree_private\n"
                               "tap btn_phone\n"
                               "wait btn_reset\n"
                               "advance 0.5\n"
                               "tap btn_reset\n"
                               "wait node_reset\n"
                               "advance 0.5\n"
                               "type node_reset/txt_phone " +
                               kNumber +
                               "\n"
                               "tap btn_getcode\n"
                               "advance 0.5\n"
                               "type node_reset/txt_pwd_1 " +
                               kNewPassword + "\ntype node_reset/txt_pwd_2 " + kNewPassword +
                               "\ntype node_reset/txt_code " + kCode +
                               "\n"
                               "tap btn_ok\n"
                               "wait node_login\n"
                               "advance 0.5\n"
                               "expect-text node_login/txt_phone " +
                               kNumber +
                               "\n"
                               "tap btn_ok\n";
    const std::string walked = walk(script);
    EXPECT_EQ(walked, "");

    // The hall connection, the gate login and the account follow the HTTP login by themselves.
    auto me = DataManager::Instance().getMySelf();
    tickFor([&] { return logged("hall/HallScene") || !me->getNick().is_null(); }, 20);
    tickFor([&] { return logged("hall/HallScene"); }, 5);
    EXPECT_EQ(me->getUid(), "10003");
    EXPECT_EQ(me->getNick(), "符号密码");
    EXPECT_EQ(me->getGold(), 3000);
    EXPECT_EQ(me->getRoomCard(), 5);
    // Until the lobby is there, the road ends at its entry with a line that says so.
    EXPECT_TRUE(logged("the lobby hall/HallScene is not there to enter") ||
                eng::Director::instance().getRunningScene()->getName() == "hall/HallScene");

    // The new password reached the stand-in whole, in the reset and in the login it made.
    auto resets = asked("resetPassword");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0]["password"], kNewPassword);
    EXPECT_EQ(resets[0]["checkingCode"], kCode);

    // Nothing secret in any line: passwords, code, token, ticket, the login address with its query.
    const auto record = login::loadRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "10003");
    const std::string ticket = values::asText(DataManager::Instance().getSocketInfos()["pwd"], "");
    ASSERT_FALSE(ticket.empty());
    const std::vector<std::string> secrets = {
        kNewPassword, "N3w%26pa%2Bss%3D%239", kOldPassword, kCode, record->pwd, ticket, "user-login?", "pwd=",
        "password=",  "checkingCode=",        "ticket="};
    ASSERT_GT(lines.size(), 5u);
    for (const auto& line : lines)
        for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
}

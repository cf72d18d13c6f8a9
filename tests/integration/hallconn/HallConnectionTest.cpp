// The hall connection against the stand-in hall TCP server on loopback: the gate login of mode
// 4 (accepted and refused) and the account reply; a server that accepts but never greets; the
// server killed, so that connections are refused; and restarted before the last attempt. Then
// the match and club packs, missing, fetched first with the real pack download from the
// stand-in's file host, which publishes the built package; and a failed pack download.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/views/UpdateScene.h"
#include "client/club/ClubInit.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/AlertLayer.h"
#include "client/common/layer/DownGameLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/hall/HallSocket.h"
#include "client/hall/HallWaitLayer.h"
#include "client/match/MatchInit.h"
#include "engine/core/Log.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Text.h"
#include "tests/support/LocalHall.h"
#include "tests/unit/common/layer/SharedUiFixture.h"
#include "tests/support/PeerWait.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::LocalHall;

class HallConnection : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        ASSERT_TRUE(st.ok) << st.error;
        eng::ModuleRegistry::instance().setPackFolders({{TEST_PACKS_DIR, eng::ModuleOrigin::Installed}});
        GameManager::Instance().initManager();
        eng::UserDefault::instance().setStringForKey("strUpdateList", R"(["match","club"])");
        gameConfig::reloadGameConfig(eng::Value::object());
        UiManager::Instance().MATCH = true;
        DataManager::Instance().getSocketInfos() = eng::Value::object();
    }
    void TearDown() override {
        HallSocket::Instance().distory();
        ClubInit::reset();
        MatchInit::reset();
        sharedui::Fixture::TearDown();
    }

    // The HTTP login of the test account on that stand-in: its reply's data, and the player id
    // and ticket kept where the login scene keeps them.
    eng::Value loginOver(const LocalHall& hall) {
        auto r = LocalHall::fetch("http://" + hall.webHost() +
                                  "/mirelan/i/appinterface/user-login?type=3&name=-1&pwd=123456");
        auto reply = eng::Value::parse(r.body, nullptr, false);
        EXPECT_TRUE(reply.is_object() && reply.contains("data")) << r.body;
        if (!reply.is_object() || !reply.contains("data")) return nullptr;
        auto& infos = DataManager::Instance().getSocketInfos();
        infos["uname"] = reply["data"]["playerId"];
        infos["pwd"] = reply["data"]["gateServerTicket"];
        return reply["data"];
    }
    static eng::Value savedHall(const LocalHall& hall) {
        return eng::Value::array({{{"ip", "127.0.0.1"}, {"port", hall.tcpPort}, {"webPort", hall.webPort}}});
    }
    std::shared_ptr<HallWaitLayer> open(WaitMode mode, const eng::Value& arrSafeIps) {
        return std::dynamic_pointer_cast<HallWaitLayer>(UiManager::Instance().openWindow(
            "hall/HallWaitLayer",
            {{"socketId", 0}, {"socketType", 0}, {"type", static_cast<int>(mode)}, {"arrSafeIps", arrSafeIps}}));
    }
    // Game time runs with real time while a real peer must answer, until done or a few seconds.
    static bool pump(const std::function<bool()>& done, double seconds = 5) {
        return peerwait::pumpUntil(done, std::chrono::milliseconds(2), 0.002,
                                   std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    }
    // The stand-in's own record of what reached it.
    static std::vector<eng::Value> asked(LocalHall& hall, const std::string& path) {
        std::vector<eng::Value> out;
        eng::Value all = hall.control("requests");
        for (const auto& r : all.is_array() ? all : eng::Value::array())
            if (r.value("peer", "") == "tcp" && r.value("path", "") == path) out.push_back(r);
        return out;
    }
    static std::size_t askedWithin(LocalHall& hall, const std::string& path, std::size_t want) {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        std::size_t n = asked(hall, path).size();
        while (n < want && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            n = asked(hall, path).size();
        }
        return n;
    }
    std::vector<HallWaitLayer*> hallLayers() const {
        std::vector<HallWaitLayer*> out;
        for (const auto& c : scene->getChildren())
            if (auto* l = dynamic_cast<HallWaitLayer*>(c.get())) out.push_back(l);
        return out;
    }
    int count(const std::string& cmd) const {
        int n = 0;
        for (const auto& s : sent) n += s.cmd == cmd;
        return n;
    }
};

}  // namespace

// Mode 4 with the login's hall_list: the gate login goes out once the server greets, and its
// reply closes the layer whether the ticket is accepted or refused. Nothing secret is logged.
TEST_F(HallConnection, LoginSendsTheGateLoginAndClosesOnItsReply) {
    LocalHall hall({"--heartbeat-ms", "10000"});
    ASSERT_TRUE(hall.started()) << hall.error();
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    const eng::Value data = loginOver(hall);
    const std::string ticket = data.value("gateServerTicket", "?"), token = data.value("token", "?");

    auto layer = open(WaitMode::Login, data["hall_list"]);
    ASSERT_TRUE(pump([&] { return layer->getParent() == nullptr; })) << "no gate login reply";
    auto logins = asked(hall, "REQ_GATE_LOGIN");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["query"]["success"], true);
    EXPECT_EQ(DataManager::Instance().getSocketInfos()["game_0_0"], savedHall(hall));

    // The account reply reaches the hub, which fills the own balances.
    DataManager::Instance().getMySelf()->setUid(10001);
    HallSocket::Instance().getUserInfo();
    ASSERT_TRUE(pump([&] { return !DataManager::Instance().getMySelf()->getGold().is_null(); }));
    EXPECT_EQ(DataManager::Instance().getMySelf()->getGold(), 52000);

    DataManager::Instance().getSocketInfos()["pwd"] = "not-a-ticket";
    auto refused = open(WaitMode::Login, data["hall_list"]);
    ASSERT_TRUE(pump([&] { return refused->getParent() == nullptr; }));
    logins = asked(hall, "REQ_GATE_LOGIN");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1]["query"]["success"], false);
    eng::log::setSink({});
    for (const auto& l : lines) {
        EXPECT_EQ(l.find(ticket), std::string::npos) << l;
        EXPECT_EQ(l.find(token), std::string::npos) << l;
    }
}

// A server that accepts but never greets: four attempts, 0.5 s apart, each failing at the 5 s
// connect time-out, then "网络异常" and nothing more.
TEST_F(HallConnection, ASilentServerIsFourAttemptsThenTheAlert) {
    LocalHall hall({"--tcp-fault", "silent"});
    ASSERT_TRUE(hall.started()) << hall.error();
    auto layer = open(WaitMode::Reconnect, savedHall(hall));
    std::vector<double> attempts, failures;
    const double start = d().now();
    bool connecting = false;
    while (d().now() - start < 30) {
        const int failed = count("CONNECTION_FAIL");
        step(1.0 / 60);
        if (HallSocket::Instance().isConnecting() && !connecting) attempts.push_back(d().now() - start);
        connecting = HallSocket::Instance().isConnecting();
        if (count("CONNECTION_FAIL") > failed) failures.push_back(d().now() - start);
    }
    const std::vector<double> wantAttempts = {0.5, 6.0, 11.5, 17.0}, wantFailures = {5.5, 11.0, 16.5, 22.0};
    ASSERT_EQ(attempts.size(), 4u);
    ASSERT_EQ(failures.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(attempts[i], wantAttempts[i], 0.05) << i;
        EXPECT_NEAR(failures[i], wantFailures[i], 0.05) << i;
    }
    EXPECT_EQ(askedWithin(hall, "connect", 4), 4u);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(alertText(), "网络异常");
    step(30);
    EXPECT_EQ(askedWithin(hall, "connect", 5), 4u);
}

// The server killed under an open hall connection: each refused attempt is a lost connection
// that closes its layer, and the hub opens the next one with its count from 0. One layer at a
// time, one attempt each, no alert: no loop but that one.
TEST_F(HallConnection, ARefusingServerIsOneLayerPerLoss) {
    auto hall = std::make_unique<LocalHall>();
    ASSERT_TRUE(hall->started()) << hall->error();
    const eng::Value data = loginOver(*hall);
    auto layer = open(WaitMode::Login, data["hall_list"]);
    ASSERT_TRUE(pump([&] { return layer->getParent() == nullptr; }));
    hall.reset();

    std::set<std::shared_ptr<eng::Node>> seen;  // held, so no address is seen twice
    int most = 0, mostTries = 0;
    ASSERT_TRUE(pump(
        [&] {
            auto layers = hallLayers();
            most = std::max(most, static_cast<int>(layers.size()));
            for (auto* l : layers) {
                seen.insert(l->shared_from_this());
                mostTries = std::max(mostTries, l->connectTimes());
            }
            return count("CONNECTION_LOST") >= 4;
        },
        10));
    pump([] { return false; }, 0.1);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(mostTries, 1);
    EXPECT_GE(seen.size(), 3u);
    EXPECT_LE(seen.size(), static_cast<std::size_t>(count("CONNECTION_LOST")));
    EXPECT_EQ(count("CONNECTION_FAIL"), 0);
    EXPECT_EQ(alertText(), "");
    auto layers = hallLayers();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->mode(), WaitMode::Reconnect);
}

// Three attempts fail against a silent server; it is then replaced by a normal one on the same
// port before the fourth: that attempt is greeted, the gate login is accepted, no alert.
TEST_F(HallConnection, RestartedBeforeTheFourthAttemptReconnects) {
    auto hall = std::make_unique<LocalHall>(std::vector<std::string>{"--tcp-fault", "silent"});
    ASSERT_TRUE(hall->started()) << hall->error();
    const int port = hall->tcpPort;
    auto layer = open(WaitMode::Reconnect, savedHall(*hall));
    while (count("CONNECTION_FAIL") < 3) step(1.0 / 60);
    EXPECT_EQ(layer->connectTimes(), 4);  // the fourth attempt is due
    hall.reset();
    hall = std::make_unique<LocalHall>(std::vector<std::string>{"--tcp-port", std::to_string(port)});
    ASSERT_TRUE(hall->started()) << hall->error();
    ASSERT_EQ(hall->tcpPort, port);
    loginOver(*hall);

    ASSERT_TRUE(pump([&] { return layer->getParent() == nullptr; })) << "not reconnected";
    auto logins = asked(*hall, "REQ_GATE_LOGIN");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["query"]["success"], true);
    EXPECT_EQ(count("CONNECTION_FAIL"), 3);
    EXPECT_EQ(count("CONNECTION_SUC"), 1);
    EXPECT_EQ(alertText(), "");
    EXPECT_GT(HallSocket::Instance().heartPeriod(), 0);
}

namespace {

// The packs' tests: the stand-in publishes the built package with a match and a club pack of
// its own, and the real HTTP client fetches them as the start-up probe left the hosts.
class HallPacks : public HallConnection {
protected:
    void SetUp() override {
        HallConnection::SetUp();
        hall = std::make_unique<LocalHall>(std::vector<std::string>{"--package", HALL_PACKAGE_DIR});
        ASSERT_TRUE(hall->started()) << hall->error();
        curl = std::make_shared<eng::CurlHttpClient>(
            eng::HttpSettings{std::chrono::milliseconds(2000), std::chrono::milliseconds(5000)});
        eng::HttpClient::setShared(curl);
        d().addPreUpdateHook([this] { curl->poll(); });
        auto& names = updatescene::domainNames();
        names.OSS_DOMAIN_NAME = {hall->fileHost()};
        names.OSS_DOMAIN_NAME_IDX = 0;
        eng::UserDefault::instance().setStringForKey("strLogin", R"({"name":"10001"})");
    }
    void TearDown() override {
        updatescene::domainNames() = {};
        HallConnection::TearDown();
    }
    static void installed(const std::string& list) {
        eng::UserDefault::instance().setStringForKey("strUpdateList", list);
    }

    // Each toast and each download layer as it first shows, sampled every frame.
    void watch() {
        for (const auto& c : scene->getChildren()) {
            if (!held.insert(c).second) continue;
            if (dynamic_cast<MsgTipsNode*>(c.get()))
                shownToasts.push_back(dynamic_cast<eng::Text*>(c->findDescendantByName("txt_msg"))->getString());
            if (auto* down = dynamic_cast<DownGameLayer*>(c.get())) shownDownloads.push_back(down->downPackName());
        }
    }
    bool pumpWatching(const std::function<bool()>& done, double seconds = 15) {
        return pump(
            [&] {
                watch();
                return done();
            },
            seconds);
    }
    // Where in the stand-in's log of every request (file, web, tcp) each of a pack's files was
    // asked for, and where the first hall connection came.
    std::vector<std::size_t> packFiles(const std::string& pack) const {
        std::vector<std::size_t> at;
        eng::Value all = hall->control("requests");
        for (std::size_t i = 0; all.is_array() && i < all.size(); ++i)
            if (all[i].value("peer", "") == "file" &&
                all[i].value("path", "").find("/" + pack + "/") != std::string::npos)
                at.push_back(i);
        return at;
    }
    std::size_t firstConnect() const {
        eng::Value all = hall->control("requests");
        for (std::size_t i = 0; all.is_array() && i < all.size(); ++i)
            if (all[i].value("peer", "") == "tcp" && all[i].value("path", "") == "connect") return i;
        return std::string::npos;
    }
    std::vector<eng::Value> finished() const {
        std::vector<eng::Value> ids;
        for (const auto& s : sent)
            if (s.cmd == "DOWNLOAD_GAME_FINISH") ids.push_back(s.data);
        return ids;
    }
    std::string writable(const std::string& rel) const {
        return eng::FileUtils::readFile(eng::FileUtils::instance().writablePath() + rel).value_or("(none)");
    }
    std::string published(const std::string& rel) const {
        return LocalHall::fetch("http://" + hall->fileHost() + "/qorlv/v2/ios/" + rel).body;
    }

    std::unique_ptr<LocalHall> hall;
    std::shared_ptr<eng::CurlHttpClient> curl;
    std::set<std::shared_ptr<eng::Node>> held;  // held, so that no node's address is seen twice
    std::vector<std::string> shownToasts, shownDownloads;
};

}  // namespace

// Both packs missing after the login: the match pack is downloaded, then the club pack, each
// with the hall's toast and without the download's own; both are recorded as installed, and
// only then is the hall server connected and the gate login sent.
TEST_F(HallPacks, MissingMatchAndClubPacksAreDownloadedFirstInOrderThenTheHallConnects) {
    installed(R"(["app","common","hall"])");
    const eng::Value data = loginOver(*hall);
    auto layer = open(WaitMode::Login, data["hall_list"]);
    ASSERT_TRUE(pumpWatching([&] { return layer->getParent() == nullptr; })) << "no gate login reply";

    EXPECT_EQ(shownDownloads, (std::vector<std::string>{"match", "club"}));
    EXPECT_EQ(shownToasts,
              (std::vector<std::string>{"正在下载比赛场数据，请耐心等待。", "正在下载俱乐部数据，请耐心等待。"}));
    EXPECT_EQ(finished(), (std::vector<eng::Value>{999998, 999999}));
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("strUpdateList"),
              R"(["app","common","hall","match","club"])");
    // Before the test's own fetches below join the stand-in's log.
    const auto match = packFiles("match"), club = packFiles("club");
    ASSERT_FALSE(match.empty());
    ASSERT_FALSE(club.empty());
    EXPECT_LT(match.back(), club.front());
    EXPECT_LT(club.back(), firstConnect());
    EXPECT_EQ(writable("src/match/MatchInit.json"), published("src/match/MatchInit.json"));
    EXPECT_EQ(writable("res/club/image/club_bg.txt"), published("res/club/image/club_bg.txt"));

    auto logins = asked(*hall, "REQ_GATE_LOGIN");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["query"]["success"], true);
}

// A club pack that fails to download: the download's failure toast and the hall's question;
// nothing is connected meanwhile. Yes downloads it again and the connection goes on; on another
// failure, no logs out. A failure never announces a finished download.
TEST_F(HallPacks, AFailedPackDownloadAsksYesDownloadsAgainNoLogsOut) {
    const std::string file = "src/club/ClubInit.json";
    installed(R"(["match"])");
    hall->control("file?damage=missing&path=" + file);
    const eng::Value data = loginOver(*hall);
    auto layer = open(WaitMode::Login, data["hall_list"]);
    ASSERT_TRUE(pumpWatching([&] { return !alertText().empty(); })) << "no question";
    EXPECT_EQ(alertText(), "俱乐部数据下载失败，是否重新下载？");
    EXPECT_EQ(shownToasts, (std::vector<std::string>{"正在下载俱乐部数据，请耐心等待。", "游戏下载失败!"}));
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("strUpdateList"), R"(["match"])");
    EXPECT_TRUE(finished().empty());
    EXPECT_EQ(firstConnect(), std::string::npos);

    hall->control("file?damage=none&path=" + file);
    onScene<AlertLayer>()->onYes();
    ASSERT_TRUE(pumpWatching([&] { return layer->getParent() == nullptr; })) << "not connected after yes";
    EXPECT_EQ(shownDownloads, (std::vector<std::string>{"club", "club"}));
    EXPECT_EQ(finished(), (std::vector<eng::Value>{999999}));
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("strUpdateList"), R"(["match","club"])");
    EXPECT_EQ(writable(file), published(file));
    EXPECT_EQ(asked(*hall, "REQ_GATE_LOGIN").size(), 1u);

    // The same failure once more, answered no: the player is logged out, nothing connects.
    HallSocket::Instance().distory();
    installed(R"(["match"])");
    hall->control("reset");
    hall->control("file?damage=missing&path=" + file);
    auto again = open(WaitMode::Login, data["hall_list"]);
    ASSERT_TRUE(pumpWatching([&] { return !alertText().empty(); })) << "no question";
    onScene<AlertLayer>()->onNo();
    pumpWatching([] { return false; }, 0.2);
    const auto names = sentNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "USER_CANCLE"), names.end());
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("strLogin"), "");
    EXPECT_EQ(finished(), (std::vector<eng::Value>{999999}));
    EXPECT_EQ(firstConnect(), std::string::npos);
    EXPECT_EQ(onScene<AlertLayer>(), nullptr);
}

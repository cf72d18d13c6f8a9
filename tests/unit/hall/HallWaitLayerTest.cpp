// The hall waiting layer: the address list of hall_list, the URLs pointed at the chosen server,
// the match and club packs first, the gate login and the close on its reply.
#include "client/hall/HallWaitLayer.h"

#include "HallFixture.h"
#include "client/common/layer/AlertLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace {

eng::Value hallEntry(int isopen, const std::string& env, const std::string& ips, eng::Value tcp, eng::Value web) {
    return {{"isopen", isopen}, {"evironment", env}, {"safe_ips", ips}, {"tcpport", tcp}, {"webport", web}};
}

class HallWaitTest : public hallfix::Fixture {
protected:
    void SetUp() override {
        hallfix::Fixture::SetUp();
        registerView<HallWaitLayer>("hall/HallWaitLayer");
        gameConfig::reloadGameConfig(eng::Value::object());
        eng::log::setSink([this](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        eng::log::setSink({});
        hallfix::Fixture::TearDown();
    }
    std::shared_ptr<HallWaitLayer> open(WaitMode mode, eng::Value arrSafeIps) {
        eng::Value info = {{"socketId", 0}, {"socketType", 0}, {"type", static_cast<int>(mode)}};
        if (!arrSafeIps.is_null()) info["arrSafeIps"] = std::move(arrSafeIps);
        return std::dynamic_pointer_cast<HallWaitLayer>(UiManager::Instance().openWindow("hall/HallWaitLayer", info));
    }
    static eng::Value oneHall(const std::string& ip = "10.0.0.7", int tcp = 7001, int web = 8081) {
        return eng::Value::array({hallEntry(1, "product", ip, tcp, web)});
    }
    std::vector<hallfix::DownGame*> downloads() const {
        std::vector<hallfix::DownGame*> out;
        for (const auto& c : scene->getChildren())
            if (auto* d = dynamic_cast<hallfix::DownGame*>(c.get())) out.push_back(d);
        return out;
    }
    // Every url value made from a template of urlRemark or urlHall points at ip:webPort.
    void expectUrlsAt(const std::string& address) {
        auto& c = gameConfig::gameConfig();
        int rewritten = 0;
        for (const auto* t : {&c.urlRemark, &c.urlHall})
            for (const auto& [key, templ] : *t) {
                EXPECT_EQ(c.url[key], gameConfig::replaceAll(templ, gameConfig::IP_AND_PORT, address)) << key;
                rewritten += templ.find(gameConfig::IP_AND_PORT) != std::string::npos;
            }
        EXPECT_GT(rewritten, 0);
    }

    std::vector<std::string> lines;
};

}  // namespace

TEST(HallWaitLogic, AddressesOfTheHallList) {
    const eng::Value list = eng::Value::array({
        hallEntry(1, "product", "10.0.0.1,10.0.0.2", 7001, 8081),
        hallEntry(0, "product", "10.0.0.3", 7001, 8081),     // closed
        hallEntry(1, "test", "10.0.0.4", 7001, 8081),        // another environment
        hallEntry(1, "product", " 10.0.0.5 ,", "7002", 80),  // ports as text, spaces, an empty piece
        hallEntry(1, "product", "10.0.0.6", "x", 80),        // no port
        "not an entry",
    });
    EXPECT_EQ(hallwait::hallAddresses(list),
              (std::vector<IpAndPort>{{"10.0.0.1", 7001, 8081}, {"10.0.0.2", 7001, 8081}, {"10.0.0.5", 7002, 80}}));
    EXPECT_TRUE(hallwait::hallAddresses(nullptr).empty());
    EXPECT_EQ(hallwait::downloadingText("俱乐部"), "正在下载俱乐部数据，请耐心等待。");
}

// Mode 4: the list is saved under the hall's key, the URLs point at the server, the club pack
// is told the server before the connect and the match pack after it; the greeting brings the
// gate login with the HTTP login's player id and ticket, and its reply closes the layer.
TEST_F(HallWaitTest, LoginConnectsSendsTheGateLoginAndClosesOnItsReply) {
    auto layer = open(WaitMode::Login, oneHall());
    ASSERT_TRUE(layer);
    EXPECT_EQ(dynamic_cast<eng::Text*>(layer->getResourceNode()->getChildByName("txt_msg"))->getString(),
              "欢迎来到Velmora,正在登录游戏大厅");
    EXPECT_EQ(DataManager::Instance().getSocketInfos()["game_0_0"],
              eng::Value::array({{{"ip", "10.0.0.7"}, {"port", 7001}, {"webPort", 8081}}}));
    expectUrlsAt("10.0.0.7:8081");
    EXPECT_EQ(pipe().connects, 1);
    EXPECT_EQ(pipe().ip, "10.0.0.7");
    EXPECT_EQ(pipe().port, 7001);
    EXPECT_EQ(hallfix::packCalls(),
              (std::vector<std::string>{"load club", "load match", "initUrlClub 10.0.0.7:8081 after 0 connects",
                                        "initUrl 10.0.0.7:8081 after 1 connects"}));

    step(0.3);
    pipe().inbox += greeting();
    step(0.05);
    auto frames = sentFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, CMD::GATE_SERVER::REQ_GATE_LOGIN);
    EXPECT_EQ(eng::ProtoCodec::instance().decode("ProtoNet.ReqGateLogin", frames[0].second).value,
              (eng::Value{{"playerId", "10001"}, {"ticket", "ticket-10001-secret"}, {"evironment", "product"}}));
    EXPECT_TRUE(layer->getParent());
    pipe().inbox += socketframe::encode(CMD::GATE_SERVER::RES_GATE_LOGIN,
                                        encode("ResGateLogin", {{"result", {{"success", true}}}}));
    step(0.05);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_FALSE(HallSocket::Instance().isIdle());  // the connection stays for the hall
    for (const auto& l : lines) EXPECT_EQ(l.find("ticket-10001-secret"), std::string::npos) << l;
}

// A reconnect takes its saved list as it comes and points the URLs at the new server from the
// templates again; an absent or empty list is "无可用链接", never a crash.
TEST_F(HallWaitTest, ReconnectRewritesTheUrlsAndNoAddressIsAToast) {
    open(WaitMode::Login, oneHall());
    expectUrlsAt("10.0.0.7:8081");
    HallSocket::Instance().distory();
    auto again = open(WaitMode::Reconnect,
                      eng::Value::array({{{"ip", "10.0.0.9"}, {"port", 7009}, {"webPort", 8089}}}));
    step(0.45);
    EXPECT_EQ(pipe().connects, 1);
    step(0.1);
    EXPECT_EQ(pipe().connects, 2);
    EXPECT_EQ(pipe().ip, "10.0.0.9");
    expectUrlsAt("10.0.0.9:8089");
    again->close();

    struct Case {
        WaitMode mode;
        eng::Value list;
        double wait;
    };
    const std::vector<Case> cases = {
        {WaitMode::Login, nullptr, 0},
        {WaitMode::Login, eng::Value::array({hallEntry(0, "product", "1.1.1.1", 1, 1)}), 0},
        {WaitMode::Reconnect, nullptr, 0.55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.dump());
        auto layer = open(c.mode, c.list);
        step(c.wait);
        EXPECT_EQ(layer->getParent(), nullptr);
        EXPECT_EQ(toasts().back(), "无可用链接");
    }
    EXPECT_EQ(pipe().connects, 2);
    EXPECT_EQ(DataManager::Instance().getSocketInfos()["game_0_0"], eng::Value::array());
}

// Missing packs are fetched first, the match pack before the club pack, each without the
// download's own success toast and with the hall's; each end brings the next step.
TEST_F(HallWaitTest, MissingPacksAreFetchedFirstInOrder) {
    struct Case {
        std::vector<std::string> installed;
        std::vector<std::int64_t> fetched;
        std::vector<std::string> toasts;
    };
    const std::vector<Case> cases = {
        {{"match"}, {999999}, {"正在下载俱乐部数据，请耐心等待。"}},
        {{}, {999998, 999999}, {"正在下载比赛场数据，请耐心等待。", "正在下载俱乐部数据，请耐心等待。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fetched.size());
        installPacks(c.installed);
        HallSocket::Instance().distory();
        pipe().connects = 0;
        auto layer = open(WaitMode::Login, oneHall());
        std::vector<std::int64_t> fetched;
        std::vector<std::string> shown;
        for (auto installed = c.installed; !downloads().empty();) {
            ASSERT_EQ(downloads().size(), 1u);
            auto* down = downloads()[0];
            EXPECT_EQ(down->notice, false);
            EXPECT_EQ(pipe().connects, 0);
            fetched.push_back(down->gameId());
            shown.push_back(toasts().back());
            installed.push_back(GameManager::Instance().getGameIdToPackage(down->gameId()).value_or("?"));
            installPacks(installed);
            step(0.1);
            down->finish();
        }
        EXPECT_EQ(fetched, c.fetched);
        EXPECT_EQ(shown, c.toasts);
        EXPECT_EQ(pipe().connects, 1);
        EXPECT_TRUE(layer->getParent());
        layer->close();
    }
}

// A download that ends without its end event has failed: the alert's yes fetches again, its no
// logs out; the layer never claims a finished download itself.
TEST_F(HallWaitTest, AFailedPackDownloadAsksAgainOrLogsOut) {
    installPacks({"match"});
    auto layer = open(WaitMode::Login, oneHall());
    ASSERT_EQ(downloads().size(), 1u);
    downloads()[0]->close();  // failed: the real layer toasts and closes
    step(0.05);
    EXPECT_EQ(alertText(), "俱乐部数据下载失败，是否重新下载？");
    onScene<AlertLayer>()->onYes();
    step(0.05);
    ASSERT_EQ(downloads().size(), 1u);
    EXPECT_EQ(downloads()[0]->gameId(), 999999);
    EXPECT_EQ(pipe().connects, 0);

    downloads()[0]->close();
    step(0.05);
    onScene<AlertLayer>()->onNo();
    EXPECT_EQ(sentNames().back(), "USER_CANCLE");
    for (const auto& s : sent) EXPECT_NE(s.cmd, "DOWNLOAD_GAME_FINISH");
    EXPECT_EQ(pipe().connects, 0);
}

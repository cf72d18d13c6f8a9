// A hall connection lost at the stand-in's end reaches the hub, which opens the hall's
// reconnect layer (mode 3) with the saved server list.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/app/manager/DataManager.h"
#include "client/common/other/PbSocket.h"
#include "tests/support/LocalHall.h"
#include "tests/support/UiTestFixture.h"
#include "tests/support/PeerWait.h"

namespace {

class HubLostConnection : public uitest::Fixture {
protected:
    // Game time runs with real time while the real peer answers, bounded.
    bool pumpUntil(const std::function<bool()>& done) {
        return peerwait::pumpUntil(done, std::chrono::milliseconds(2), 0.002);
    }
    bool reconnectOpened() const {
        for (const auto& o : uitest::opened())
            if (o.path == "hall/HallWaitLayer") return true;
        return false;
    }
};

}  // namespace

TEST_F(HubLostConnection, AServerCloseOpensTheHallReconnectLayer) {
    uitest::codec();
    testsupport::LocalHall hall({"--heartbeat-ms", "1000"});
    ASSERT_TRUE(hall.started()) << hall.error();
    UiManager::Instance().initManager();
    DataManager::Instance().getSocketInfos()["game_0_0"] = eng::Value::array(
        {{{"ip", "127.0.0.1"}, {"port", hall.tcpPort}, {"webPort", hall.webPort}}});

    auto sock = std::make_shared<PbSocket>();
    sock->init("127.0.0.1", hall.tcpPort, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return sock->heartPeriod() > 0; })) << "no greeting from the stand-in";
    EXPECT_FALSE(reconnectOpened());

    ASSERT_EQ(hall.control("tcp?fault=close")["ok"], true);
    ASSERT_TRUE(pumpUntil([&] { return reconnectOpened(); })) << "the hub did not open the reconnect layer";
    const auto& info = uitest::opened().back().info;
    EXPECT_EQ(info["type"], 3);
    EXPECT_EQ(info["socketId"], 0);
    EXPECT_EQ(info["arrSafeIps"][0]["port"], hall.tcpPort);
    sock->distory();
}

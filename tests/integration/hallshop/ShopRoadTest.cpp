// The money windows driven against the stand-in hall web server: real HTTP on loopback, the
// scripted driver's taps and screenshots (saved beside the gallery's pictures, one per tab and
// state), the balance push on the "CUSTOM" channel, the wheel on the manual clock, and the
// Apple receipt as the stand-in receives it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/cmd/CMD.h"
#include "client/hall/layer/GetPrizeLayer.h"
#include "client/hall/layer/PrizeLayer.h"
#include "client/hall/layer/ShopLayer.h"
#include "client/rcs/Utils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/driver/Script.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/SystemShell.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "tests/support/LocalHall.h"
#include "tests/unit/hall/ShopFixture.h"

namespace fs = std::filesystem;
using testsupport::LocalHall;

namespace {

// Drives the shop, prize and exchange windows end to end over HTTP on loopback, checking both what
// the player sees and what the server was asked. One hall server is shared by the whole suite,
// while each test gets its own player directory, config, scene, audio backend and HTTP client.
// Tests open a window, run a tap script through walk(), pump frames until a reply shows up, then
// read the request log with asked(). Nothing moves between frames: replies are delivered by a poll
// hook that runs inside the director's step, so waiting must go through frame() or a manual step.
class ShopRoad : public ::testing::Test {
protected:
    // Starts the server once for all the tests, so the request log and any forced replies outlive
    // a single test; SetUp therefore sends "reset" before each one.
    static void SetUpTestSuite() {
        hall = new LocalHall({"--quiet"});
        auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        (void)st;
    }
    static void TearDownTestSuite() {
        delete hall;
        hall = nullptr;
    }

    // The order matters. The director is reset before anything is attached to it, the player's
    // files exist before the config is reloaded, and the config is pointed at the server's ports
    // before a window can send a request. The ASSERTs end SetUp early, so a server that did not
    // start is reported with its own error.
    void SetUp() override {
        ASSERT_TRUE(hall->started()) << hall->error();
        hall->control("reset");
        eng::Director::resetForTests();
        tmp = shoptest::setUpPlayer("saved-token-10001", "本地玩家");
        ASSERT_FALSE(tmp.empty());
        auto& cfg = gameConfig::reloadGameConfig(eng::Value::object());
        cfg.formatStrIp(hall->webHost());
        cfg.pointAtHallServer("127.0.0.1", hall->webPort);
        eng::ModuleRegistry::instance().setPackFolders({{TEST_PACKS_DIR, eng::ModuleOrigin::Installed}});
        eng::SystemShell::instance().reset();
        audio = std::make_shared<eng::RecordingAudioBackend>();
        eng::AudioEngine::instance().setBackend(audio);
        eng::HttpClient::setShared(std::make_shared<eng::CurlHttpClient>());
        renderer = eng::OffscreenRenderer::create(1136, 640);
        ASSERT_NE(renderer, nullptr);
        auto& director = eng::Director::instance();
        // Replies are handed out here, at the start of a step, so their callbacks run on the game
        // thread in step with the scene. Without this hook a request would stay pending and
        // pumpUntil would run to its deadline.
        director.addPreUpdateHook([] { eng::HttpClient::instance().poll(); });
        scene = eng::Scene::create();
        director.runWithScene(scene);
        UiManager::Instance().resetForTests();
    }
    // Windows and scene go first, while the HTTP client and audio backend they may use are still
    // set. The writable path is cleared before the directory behind it is removed.
    void TearDown() override {
        UiManager::Instance().resetForTests();
        eng::Director::resetForTests();
        eng::HttpClient::setShared(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        eng::FileUtils::instance().setWritablePath("");
        eng::FileUtils::remove(tmp);
    }

    // One frame of game time; while a request is out, real time runs a little (bounded) so
    // that the stand-in can answer before the game clock moves on.
    void frame() {
        auto& http = eng::HttpClient::instance();
        // Blocks for at most 20 ms of real time, and only while a request is out; with nothing
        // pending, frames run as fast as they can.
        if (http.pending() > 0) http.wait(std::chrono::milliseconds(20));
        eng::Director::instance().stepManual(1.0 / 60, 1.0 / 60);
    }
    // The deadline is 10 seconds of real time, not game time. The condition is tested before the
    // first frame, so one that already holds costs no frame, and once more at the end, so one met
    // by the last frame still counts.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) frame();
        return done();
    }
    // Walks a driver script; its error, "" when every step passed.
    std::string walk(const std::string& script) {
        auto parsed = eng::driver::parseScript(script);
        if (!parsed.error.empty()) return parsed.error;
        // Screenshots land in the "gallery" folder under the build directory, so their names must
        // differ between tests.
        eng::driver::ScriptRunner runner(parsed.steps, (fs::path(HALL_BINARY_DIR) / "gallery").string());
        // Drawn only while a script runs: its screenshots need the picture, the long waits do not.
        eng::Director::instance().setRenderer(renderer.get());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!runner.finished() && !runner.failed() && std::chrono::steady_clock::now() < deadline) {
            // The runner acts first and the frame follows, so even the script's last tap gets one
            // frame to take effect before the loop sees that it has finished. A reply to that tap
            // may still be on its way, which is why some callers pump afterwards.
            runner.tick();
            frame();
        }
        // Every way out of the loop passes here, so the renderer is detached after a failure or a
        // timeout too.
        eng::Director::instance().setRenderer(nullptr);
        if (runner.failed()) return runner.error();
        return runner.finished() ? "" : "script did not finish";
    }
    // What the stand-in was asked on the endpoint, in order.
    std::vector<eng::Value> asked(const std::string& endpoint) const {
        // The log is cumulative since SetUp's reset. The path must match exactly, and a request
        // logged without a query yields a null value, so the size still counts it.
        std::vector<eng::Value> v;
        for (const auto& r : hall->control("requests"))
            if (r.value("path", "") == "/mirelan/i/appinterface/" + endpoint)
                v.push_back(r.value("query", eng::Value()));
        return v;
    }
    // Looks only at the scene's direct children and returns the first match. The scene keeps
    // ownership; the pointer is good only while that window stays open.
    template <class T>
    T* onScene() const {
        for (const auto& c : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    bool spinnerShown() const {
        // The wait node can exist without being attached, so having a parent is what counts as
        // shown.
        auto& w = UiManager::Instance()._waitNode;
        return w && w->getParent();
    }
    // Goes through every child of the scene because other windows may lie beside the toast. The
    // text must match in full.
    bool toastShown(const std::string& text) const {
        for (const auto& c : scene->getChildren()) {
            eng::Node* label = c->findByPath("MsgTipsNode/txt_msg");
            std::string shown;
            if (label && eng::driver::readNodeText(*label, shown) && shown == text) return true;
        }
        return false;
    }

    static LocalHall* hall;
    std::string tmp;
    std::shared_ptr<eng::RecordingAudioBackend> audio;
    std::unique_ptr<eng::OffscreenRenderer> renderer;
    std::shared_ptr<eng::Scene> scene;
};

LocalHall* ShopRoad::hall = nullptr;

// The three windows are opened one after another in the same scene, and openedUrls() keeps
// growing, so the second payment is checked at index 1 with a total of 2.
TEST_F(ShopRoad, FromTheShopsTabsThroughAGoodsTileToEveryPayWindow) {
    UiManager::Instance().openShop(1, nullptr, UIBase::getSendFn());
    ASSERT_EQ(walk("wait shop_list/btn_buy\n"
                   "advance 0.5\n"
                   "shot hall.layer.ShopLayer.tab1.png\n"
                   "tap cb_2\n"
                   "advance 0.2\n"
                   "expect-text shop_list/txt_count 10000\n"
                   "shot hall.layer.ShopLayer.tab2.png\n"
                   "tap shop_list/btn_buy\n"
                   "wait sv_pay_way/3/cb_item\n"
                   "advance 0.5\n"
                   "shot hall.layer.PayGoodsLayer.localhall.png\n"
                   "tap sv_pay_way/3/cb_item\n"),
              "");
    ASSERT_EQ(asked("checkBinding").size(), 1u);
    EXPECT_EQ(asked("checkBinding")[0]["uid"], "10001");
    ASSERT_EQ(eng::SystemShell::instance().openedUrls().size(), 1u);
    EXPECT_EQ(eng::SystemShell::instance().openedUrls()[0],
              "http://127.0.0.1:9/pay/page?uid=10001&goodsid=201&goodscount=1&payManageId=5&payType=4");

    UiManager::Instance().openWindow("hall/layer/PayListLayer", {{"goodsid", 201}});
    ASSERT_EQ(walk("wait item_3/checkbox_bingo\n"
                   "advance 0.5\n"
                   "shot hall.layer.PayListLayer.localhall.png\n"
                   "tap item_3/checkbox_bingo\n"
                   "tap btn_sure\n"),
              "");
    ASSERT_EQ(eng::SystemShell::instance().openedUrls().size(), 2u);
    EXPECT_EQ(eng::SystemShell::instance().openedUrls()[1],
              "http://127.0.0.1:9/pay/third?uid=10001&goodsid=201&goodscount=1&payType=4&payManageId=7");

    UiManager::Instance().openWindow("hall.layer.FirstShoppingLayer");
    ASSERT_EQ(
        walk("wait btn_rechange\nadvance 0.5\nshot hall.layer.FirstShoppingLayer.localhall.png\ntap btn_rechange\n"),
        "");
    // This payment is checked by its request rather than by an opened URL, so the test has to wait
    // until the server has logged it.
    ASSERT_TRUE(pumpUntil([&] { return !asked("wchatPay").empty(); }));
    EXPECT_EQ(asked("wchatPay")[0], (eng::Value{{"uid", "10001"}, {"goodsid", "888"}, {"goodscount", "1"}}));
}

// The pushed counts replace the old balance instead of adding to it: 52000 becomes 500, not 52500.
// The label and the player model are checked separately, since either could be updated without the
// other.
TEST_F(ShopRoad, ABalancePushWhileTheShopIsOpenUpdatesItsLabels) {
    UiManager::Instance().openShop(2, nullptr, UIBase::getSendFn());
    ASSERT_EQ(walk("wait shop_list/btn_buy\nexpect-text node_jd_info/txt_value 52000\n"), "");
    auto body = eng::ProtoCodec::instance().encode(
        "ProtoNet.ResNotifySelfDataChange",
        {{"accountInfo",
          {{"counts", eng::Value::array({{{"type", 1001}, {"count", 500}}, {{"type", 1002}, {"count", 30}}})}}}});
    ASSERT_TRUE(body.ok) << body.error;
    // The hall connection re-publishes the push on the "CUSTOM" channel with its raw body.
    Utils::utils::sendCustomEvt(CMD::GATE_SERVER::RES_NOTIFY_SELF_DATA_CHANGE, RawBytes{body.bytes});
    EXPECT_EQ(walk("expect-text node_jd_info/txt_value 500\nexpect-text node_zs_info/txt_value 30\n"), "");
    EXPECT_EQ(DataManager::Instance().getMySelf()->getGold(), 500);
}

TEST_F(ShopRoad, TheAppleReceiptReachesTheStandInInTheReceiptForm) {
    UiManager::Instance().openShop(1, nullptr, UIBase::getSendFn());
    ASSERT_EQ(walk("wait shop_list/btn_buy\n"), "");
    Utils::utils::sendCustomEvt(CMD::SYSTEM::APPLE_BUY_DATA,
                                eng::Value{{"orderId", "o-42"}, {"receipt", "MIIT+ab/c=="}});
    ASSERT_TRUE(pumpUntil([&] { return !asked("appleBuy").empty(); }));
    auto posts = asked("appleBuy");
    ASSERT_EQ(posts.size(), 1u);
    // The raw body is compared, so "+", "/" and "=" in the receipt must arrive as they are,
    // without percent-encoding.
    EXPECT_EQ(posts[0]["$body"], "orderId=o-42&verifyData=MIIT+ab/c==&isOnline=false");

    // The wait node asks the same way until the server says the purchase went through.
    UiManager::Instance().openWindow("hall/node/AppleBuyWaitNode", {{"_appleOrder", "o-43"}, {"_receiptData", "R/1="}});
    ASSERT_EQ(walk("wait txt_tips\nexpect-text txt_tips 正在第1次查询充值结果\nshot "
                   "hall.node.AppleBuyWaitNode.localhall.png\n"),
              "");
    // One large step moves the game clock 5.1 seconds at once; the pump after it gives the server
    // real time to answer.
    eng::Director::instance().stepManual(5.1);
    ASSERT_TRUE(pumpUntil([&] { return toastShown("支付成功"); }));
    // The shop's own post for o-42 is still first in the log, so the wait node's post is read from
    // the back.
    EXPECT_EQ(asked("appleBuy").back()["$body"], "orderId=o-43&verifyData=R/1=&isOnline=false");
}

TEST_F(ShopRoad, TheWheelStopsOnTheDrawnSegmentAlsoAfterAFailedRefetch) {
    PrizeLayer::getWindowHttpData(nullptr, UIBase::getSendFn(), [](const eng::Value& info) {
        UiManager::Instance().openWindow("hall.layer.PrizeLayer", {{"httpData", info}});
    });
    // The window opens only from the data callback, so the wheel is not on the scene until the
    // server has answered.
    ASSERT_TRUE(pumpUntil([&] { return onScene<PrizeLayer>() != nullptr; }));
    PrizeLayer* wheel = onScene<PrizeLayer>();
    // A fixed seed makes the landing angle repeatable from run to run.
    wheel->setRandomSeed(5);
    ASSERT_EQ(
        walk("advance 0.5\nshot hall.layer.PrizeLayer.localhall.png\ntap check_page_2\nadvance 0.2\n"
             "expect-text list_history/txt_prize 金豆X500\nshot hall.layer.PrizeLayer.mine.png\ntap check_page_1\n"),
        "");
    // Set only after the window has loaded its data, so the first fetch succeeds and the ones
    // following the draws fail.
    hall->control("web?endpoint=getDrawInfos&reply=status500");
    eng::Node* disc = wheel->getResourceNode()->findByPath("sprite_panzi");
    const auto zone = wheel::landingZone(3, 8);  // the stand-in's draw gives prize 3
    auto landed = [&] {
        // The disc's rotation can run over several turns, and fmod keeps the sign of its input.
        // Thus 2190 becomes 30, while -390 becomes -30 and then 330, which can be compared with
        // the zone.
        double a = std::fmod(disc->getRotation(), 360.0);
        if (a < 0) a += 360;
        return a >= zone.lo && a <= zone.hi;
    };
    for (int draw = 1; draw <= 2; ++draw) {
        SCOPED_TRACE(draw);
        // The count is taken anew for each draw because the log keeps the earlier ones. Growth by
        // exactly one shows that the second quick tap sent no request.
        const std::size_t before = asked("letsDraw").size();
        ASSERT_EQ(walk("tap btn_prize\ntap btn_prize\n"), "");  // two quick taps
        // The turn must have begun before the clock jumps, or the 7.05 seconds would pass with the
        // disc still at rest.
        ASSERT_TRUE(pumpUntil([&] { return wheel->isTurning(); }));
        eng::Director::instance().stepManual(7.05);
        EXPECT_TRUE(landed()) << disc->getRotation();
        if (draw == 1) { ASSERT_EQ(walk("shot hall.layer.PrizeLayer.landed.png\n"), ""); }
        eng::Director::instance().stepManual(1.1);
        EXPECT_EQ(asked("letsDraw").size(), before + 1);
        ASSERT_TRUE(pumpUntil([&] { return toastShown("获取用户数据地址失败!"); }));  // the refetch failed
        EXPECT_TRUE(landed());                                                        // the disc keeps its angle
        // Closing the prize window leaves the wheel free for the next round's taps.
        ASSERT_EQ(walk("expect-text GetThingsLayer/txt_count /500\ntap GetThingsLayer/btn_close\n"), "");
    }
}

TEST_F(ShopRoad, ThePrizeDrawsTabsStagesAddressAndCodes) {
    GetPrizeLayer::getWindowHttpData(nullptr, UIBase::getSendFn(), [](const eng::Value& data) {
        UiManager::Instance().openWindow("hall.layer.GetPrizeLayer", {{"httpData", data}});
    });
    ASSERT_EQ(walk("wait node_1/btn_detail\n"
                   "advance 0.4\n"
                   "shot hall.layer.GetPrizeLayer.tab1.png\n"
                   "tap check_type_2\nshot hall.layer.GetPrizeLayer.tab2.png\n"
                   "tap check_type_3\nshot hall.layer.GetPrizeLayer.tab3.png\n"
                   "tap check_type_4\nshot hall.layer.GetPrizeLayer.tab4.png\n"
                   "tap check_type_1\n"
                   "tap node_1/btn_detail\n"
                   "wait PrizeDetailLayer/btn_buy\n"
                   "advance 1.5\n"
                   "expect-text PrizeDetailLayer/txt_left 剩余25件\n"
                   "shot hall.layer.PrizeDetailLayer.onoffer.png\n"
                   "tap PrizeDetailLayer/btn_add\n"
                   "tap PrizeDetailLayer/btn_buy\n"
                   "wait MsgTipsNode\n"
                   "expect-text MsgTipsNode/txt_msg 购买成功\n"),
              "");
    // The purchase fetches the detail and the draw's four pages again; the spinner holds the
    // screen until they are in.
    ASSERT_TRUE(pumpUntil([&] { return asked("getOneRmbPurchaseRule").size() == 2 && !spinnerShown(); }));
    ASSERT_EQ(walk("advance 1.5\n"  // the toast has gone
                   "tap PrizeDetailLayer/btn_more\n"
                   "advance 0.2\n"
                   "tap check_type_2\n"
                   "tap node_2/btn_detail\n"
                   "wait PrizeDetailLayer/node_2/txt_nick\n"
                   "advance 0.5\n"
                   "expect-text PrizeDetailLayer/node_2/txt_buyNum 购买:2份\n"
                   "shot hall.layer.PrizeDetailLayer.past.png\n"
                   "tap PrizeDetailLayer/btn_close\n"
                   "advance 0.2\n"
                   "tap check_type_3\n"
                   "tap btn_shxx\n"
                   "wait AddressLayer/btn_yes\n"
                   "advance 0.5\n"
                   "expect-text AddressLayer/txt_phone 13900000000\n"
                   "shot hall.layer.AddressLayer.localhall.png\n"
                   "tap AddressLayer/btn_yes\n"
                   "advance 0.5\n"
                   "tap node_3/btn_enter\n"
                   "wait BuyDetailLayer/list\n"
                   "advance 0.5\n"
                   "shot hall.layer.BuyDetailLayer.localhall.png\n"),
              "");
    auto buys = asked("buyOneRmbPurchase");
    ASSERT_EQ(buys.size(), 1u);
    // The whole query is compared, so an extra or missing parameter fails too. The token is the
    // one SetUp saved for the player.
    EXPECT_EQ(buys[0],
              (eng::Value{{"stageId", "101"}, {"playerId", "10001"}, {"num", "1"}, {"token", "saved-token-10001"}}));
    auto saved = asked("updateReceiptInfo");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["name"], "张三");
    EXPECT_EQ(saved[0]["token"], "saved-token-10001");
}

// The exchange window comes from the test pack folder registered in SetUp. The count of 2 must
// appear in both windows, which shows that it was handed across.
TEST_F(ShopRoad, ThePointsSummaryOpensThePacksExchangeWindow) {
    UiManager::Instance().openWindow("hall/layer/ShowExchangeLayer", eng::Value::object());
    ASSERT_EQ(walk("wait txt_canNum\n"
                   "advance 0.5\n"
                   "expect-text txt_canNum 2\n"
                   "shot hall.layer.ShowExchangeLayer.localhall.png\n"
                   "tap btn_exchange\n"
                   "wait btn_done\n"
                   "advance 0.5\n"
                   "expect-text txt_times 可兑换 2 次\n"
                   "shot hall.layer.RealExchangeLayer.localhall.png\n"
                   "tap btn_done\n"),
              "");
    // The first request filled the summary; the second follows the exchange reported by the pack's
    // button.
    ASSERT_TRUE(pumpUntil([&] { return asked("getIntegralExchangeLotteryInfo").size() == 2; }));
}

}  // namespace

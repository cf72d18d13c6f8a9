/*
 * Checks what UiManager lays over the running scene: toasts, the wait spinner, the marquee,
 * alerts, the download layer and banners. The fixture records each opened window's path and info,
 * which the tests compare along with the node's parent, z-order and position. UiManager is a
 * singleton that keeps some nodes between calls, so several tests are about reuse: one spinner
 * node, one download layer, and moving kept nodes to a new scene. Time passes only through step().
 */
#include "client/app/manager/DataManager.h"
#include "engine/core/Log.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/UiTestFixture.h"

using namespace uitest;

namespace {
class Overlays : public Fixture {};
UiManager& ui() { return UiManager::Instance(); }
}  // namespace

TEST_F(Overlays, ToastReplacesEveryRoomCardAndSitsOnTop) {
    ui().showMsgTips("房卡不足，请购买房卡");
    // showPhoneMsgTips passes its text on unchanged, while showMsgTips rewrites the room card
    // wording.
    ui().showPhoneMsgTips("房卡不足");
    ASSERT_EQ(opened().size(), 2u);
    EXPECT_EQ(opened()[0].path, "common/node/MsgTipsNode");
    EXPECT_EQ(opened()[0].info, "钻石不足，请购买钻石");
    EXPECT_EQ(opened()[1].info, "房卡不足");
    auto ws = windows();
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[0]->getLocalZOrder(), UiManager::SCENE_LAYER::MUST_TOP);
    EXPECT_EQ(ws[0]->getPosition(), eng::Vec2(568, 320));
    EXPECT_EQ(ws[0]->getRotation(), 0);

    // The flag is read when a toast is shown, so it can be switched back before the rotation is
    // checked. DataManager is shared, so leaving it on would turn later toasts too.
    DataManager::Instance().setIsRotateScene(true);
    ui().showMsgTips("x");
    DataManager::Instance().setIsRotateScene(false);
    EXPECT_EQ(windows().back()->getRotation(), 90);
}

// Each showing has its own 5 s limit. The first starts at 0 s and is hidden at 1 s, the second
// starts at 2 s and must end at 7 s. A timer left over from the first showing would hide the node
// at 5 s, which the check at 6.9 s would catch.
TEST_F(Overlays, SpinnerTimeOutBelongsToItsOwnShowing) {
    auto spinner = ui().showWaitNode(true);
    ASSERT_TRUE(spinner);
    ui().showWaitNode(true);
    // Showing an already visible spinner must not add it to the scene a second time.
    EXPECT_EQ(std::count_if(scene->getChildren().begin(), scene->getChildren().end(),
                            [&](const auto& c) { return c == spinner; }),
              1);
    EXPECT_EQ(spinner->getLocalZOrder(), UiManager::SCENE_LAYER::STRING_ALERT);
    step(1.0);
    ui().showWaitNode(false);
    EXPECT_EQ(spinner->getParent(), nullptr);
    step(1.0);                                    // 2 s
    EXPECT_EQ(ui().showWaitNode(true), spinner);  // the same kept node
    step(4.9);                                    // 6.9 s: the first showing's 5 s have long passed
    EXPECT_EQ(spinner->getParent(), scene.get());
    step(0.2);  // 7.1 s
    EXPECT_EQ(spinner->getParent(), nullptr);
    // Hidden, never shown again by a flag-off call.
    ui().showWaitNode(false);
    EXPECT_EQ(spinner->getParent(), nullptr);
    auto paths = openedPaths();
    // Across all showings the layer was created once; hiding only detaches it.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "common/layer/WaitLayer"), 1);
}

TEST_F(Overlays, SpinnerAndMarqueeMoveToTheNewScene) {
    auto spinner = ui().showWaitNode(true, 30);
    ui().showScrollMsg(568, 530, eng::Value{{"msg", "hello"}});
    auto next = eng::Scene::create();
    eng::Director::instance().replaceScene(next);
    // The scene change needs a director step before getRunningScene returns the new scene.
    step(1.0 / 60);
    ASSERT_EQ(eng::Director::instance().getRunningScene(), next.get());
    ui().showWaitNode(true);
    // No message is passed this time: the call still has to bring the kept marquee node over to
    // the new scene.
    ui().showScrollMsg(568, 530);
    EXPECT_EQ(spinner->getParent(), next.get());
    ASSERT_TRUE(ui()._scrollMsgNode);
    EXPECT_EQ(ui()._scrollMsgNode->getParent(), next.get());
    EXPECT_EQ(ui()._scrollMsgNode->getLocalZOrder(), UiManager::SCENE_LAYER::BASE_LAYER);
    EXPECT_EQ(ui()._scrollMsgNode->getPosition(), eng::Vec2(568, 530));
}

TEST_F(Overlays, WindowsOpenAtAlertLayerAndMissingModulesGiveNothing) {
    auto w = ui().openWindow("test/Window", {{"tag", "w"}});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->getParent(), scene.get());
    EXPECT_EQ(w->getLocalZOrder(), UiManager::SCENE_LAYER::ALERT_UI);
    std::vector<std::string> lines;
    // The sink writes to the local vector by reference, so it is removed again before the test
    // ends.
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    // An unknown path yields nullptr and exactly one log line that names the path.
    EXPECT_EQ(ui().openWindow("hall/layer/NotThereYet", {}), nullptr);
    eng::log::setSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("hall/layer/NotThereYet"), std::string::npos);
}

TEST_F(Overlays, AlertReplacesTheSystemAlertAndCarriesItsCommands) {
    auto old = eng::Node::create();
    // The child is found by its name, and showAlert must take it out of the scene before the new
    // alert stands there.
    scene->addChild(old, 0, "sys_alert_view");
    int called = 0;
    auto alert = ui().showAlert(
        "msg", std::string("RETURN_HALL"),
        AlertCommand(std::function<void(const eng::Value&)>([&](const eng::Value&) { ++called; })), eng::Value(7), 3);
    EXPECT_EQ(scene->getChildByName("sys_alert_view"), nullptr);
    ASSERT_EQ(opened().back().path, "common/layer/AlertLayer");
    const auto& info = opened().back().info;
    EXPECT_EQ(info["msg"], "msg");
    EXPECT_EQ(info["cmdYes"], "RETURN_HALL");
    // A string command travels inside info, but a function can't be held in an eng::Value. So info
    // shows null for cmdNo, and the function is kept in the window's own variant, called below
    // through alternative 2.
    EXPECT_TRUE(info["cmdNo"].is_null());
    EXPECT_EQ(info["userData"], 7);
    EXPECT_EQ(info["showType"], 3);
    auto* w = dynamic_cast<RecordingWindow*>(alert.get());
    ASSERT_NE(w, nullptr);
    std::get<2>(w->no)(eng::Value(7));
    EXPECT_EQ(called, 1);
    // A command that was not passed stays monostate.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(w->closeCmd));
}

TEST_F(Overlays, OneDownloadLayerAtATime) {
    ui().showDownGameLayer(true, 8851);
    // The second game id is ignored while a layer is open; the layer keeps 8851 until it is
    // hidden.
    ui().showDownGameLayer(true, 8852);
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0].info, 8851);
    ui().showDownGameLayer(false);
    ui().showDownGameLayer(true, 8852);
    EXPECT_EQ(opened().size(), 2u);
}

TEST_F(Overlays, NotificationPushesTheOldBannerAwayFirst) {
    // This window listens for events, so it shows that the notice to older banners is sent when a
    // new one is opened.
    auto old = ui().openWindow("test/Window", {{"tag", "old"}, {"listen", true}});
    auto banner = ui().showNotification("t", "x");
    ASSERT_TRUE(banner);
    EXPECT_EQ(events(), (std::vector<std::string>{"old SEND_NEW_NOTIFICATION"}));
    EXPECT_EQ(opened().back().path, "common.node.NotificationNode");
    EXPECT_EQ(opened().back().info["lifeTime"], 15);
    EXPECT_EQ(banner->getLocalZOrder(), UiManager::SCENE_LAYER::MUST_TOP);
}

TEST_F(Overlays, GameBackgroundIndexIsStoredAsText) {
    // With nothing stored the index is 1. Stored values are text, so reading has to turn "3" back
    // into the number 3.
    EXPECT_EQ(ui().getGameBg(424242), 1);
    ui().setGameBg(424242, 3);
    EXPECT_EQ(eng::UserDefault::instance().getStringForKey("UIMANAGER_GAME_BG_424242"), "3");
    EXPECT_EQ(ui().getGameBg(424242), 3);
}

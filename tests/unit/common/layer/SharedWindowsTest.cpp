// The reward pop-up, toast, spinner, share panel and web-view window on the manual clock.
#include <filesystem>

#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/common/layer/GetThingsLayer.h"
#include "client/common/layer/ShareLayer.h"
#include "client/common/layer/WaitLayer.h"
#include "client/common/layer/WebViewLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "engine/platform/Platform.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/WebView.h"
#include "tests/doubles/FakeNativeBridge.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

namespace {

// Adds nothing to the shared fixture; tests that look at native calls use Share below, which also
// installs a fake bridge.
class Windows : public sharedui::Fixture {};

TEST_F(Windows, RewardPopUpShowsTheGoodsAndGrowsIn) {
    // The journal is compared as a whole further down, so sounds from before the pop-up must be
    // gone or the single expected effect would not match.
    audio->clearJournal();
    // Each field can be followed to the screen: type 2 and idx 1 give the picture name
    // sprite_goods_2_1, and count 50 becomes the atlas text "/50".
    auto node = UiManager::Instance().openWindow("common.layer.GetThingsLayer",
                                                 {{"type", 2}, {"idx", 1}, {"count", 50}});
    auto* layer = dynamic_cast<GetThingsLayer*>(node.get());
    ASSERT_NE(layer, nullptr);
    eng::Node* item = layer->getResourceNode()->findByPath("panel_content/node_item");
    auto* img = dynamic_cast<eng::ImageView*>(item->getChildByName("img_item"));
    EXPECT_EQ(img->getImage().path, "common/image/GetThings/sprite_goods_2_1.png");
    EXPECT_TRUE(img->getImage().isFrame);
    // A text atlas, whose "/" cell draws the multiplication sign.
    auto* count = dynamic_cast<eng::TextAtlas*>(item->getChildByName("txt_count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "/50");
    EXPECT_EQ(audio->journal(),
              std::vector<std::string>{"effect:" HALL_PACKAGE_DIR "/res/common/sound/pineapple_win.mp3"});
    // No time has passed yet, so the item stands at scale 0. At 0.4 s it is somewhere on its way,
    // and by 0.85 s it has settled at exactly 1.
    EXPECT_FLOAT_EQ(item->getScale(), 0);
    step(0.4);
    EXPECT_GT(item->getScale(), 0);
    step(0.45);
    EXPECT_FLOAT_EQ(item->getScale(), 1);
    tap(layer->getResourceNode()->findByPath("panel_content/btn_close"));
    // No step lies between the tap and this check, so a closing animation on this window would
    // fail here.
    EXPECT_EQ(onScene<GetThingsLayer>(), nullptr);  // at once
}

TEST_F(Windows, AToastRisesAndGoesAfterOneAndAHalfSeconds) {
    // The text handed in says 房卡 (room card) and the label must say 钻石 (diamond): the word is
    // swapped on the way to the screen, while the rest of the sentence stays.
    UiManager::Instance().showMsgTips("你的房卡不足");
    auto* tip = onScene<MsgTipsNode>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Text*>(tip->getResourceNode()->findDescendantByName("txt_msg"))->getString(),
              "你的钻石不足");
    // The steps add up from the showing: at 0.45 s the toast rests at (568, 320), the middle of a
    // 1136 x 640 screen, at 1.35 s it is above that, and at 1.55 s it has left the scene.
    step(0.45);
    EXPECT_EQ(tip->getPosition(), (eng::Vec2{568, 320}));
    step(0.9);
    EXPECT_GT(tip->getPositionY(), 320);
    step(0.2);
    EXPECT_EQ(onScene<MsgTipsNode>(), nullptr);
}

TEST_F(Windows, TheSpinnerTurnsFromFrameZeroOnEachShowing) {
    auto node = UiManager::Instance().showWaitNode(true);
    auto* wait = dynamic_cast<WaitLayer*>(node.get());
    ASSERT_NE(wait, nullptr);
    eng::Node* spinner = wait->getResourceNode()->getChildByName("sprite_loading");
    step(0.25);
    // Kept for the second showing: a spinner that went on from its old angle would be at or beyond
    // this value one frame later.
    const float turned = spinner->getRotation();
    EXPECT_GT(turned, 30);
    UiManager::Instance().showWaitNode(false);
    UiManager::Instance().showWaitNode(true);
    frame();
    EXPECT_LT(spinner->getRotation(), turned);
    // Nobody hides the spinner this time; within 5 s it has to leave its parent by itself.
    step(5);
    EXPECT_EQ(wait->getParent(), nullptr);
}

class Share : public sharedui::Fixture {
protected:
    // The base fixture comes first, then the process-wide settings the share code meets: the fake
    // bridge, the install version and the iPhone target. With this target the recorded calls are
    // expected to be AppleCall entries, which calls() relies on.
    void SetUp() override {
        sharedui::Fixture::SetUp();
        eng::NativeBridge::setShared(bridge);
        UtilsCall::setInstallVersion(3060);
        eng::Platform::setTarget(eng::TargetPlatform::IPhone);
    }
    // Bridge and target outlive a single test, so they are put back before the base fixture goes;
    // otherwise later tests in the same process would still run as an iPhone.
    void TearDown() override {
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        eng::NativeBridge::setShared(nullptr);
        sharedui::Fixture::TearDown();
    }
    // Gives null when the window is no ShareLayer, hence the ASSERT_NE in the loops. The handle
    // from openWindow is dropped here, so the raw pointer counts on the window staying open; after
    // a tap that closes it, the tests ask onScene instead.
    ShareLayer* open(const eng::Value& info) {
        return dynamic_cast<ShareLayer*>(UiManager::Instance().openWindow("common/layer/ShareLayer", info).get());
    }
    // std::get throws when a recorded call holds another alternative, so a call made for a
    // different platform fails the test instead of being skipped.
    std::vector<eng::AppleCall> calls() const {
        std::vector<eng::AppleCall> v;
        for (const auto& c : bridge->calls()) v.push_back(std::get<eng::AppleCall>(c));
        return v;
    }
    std::shared_ptr<eng::FakeNativeBridge> bridge = std::make_shared<eng::FakeNativeBridge>();
};

TEST_F(Share, ALinkWithoutPathSharesTheShareUrl) {
    // Read from the configuration, so the expectation follows when the configured address changes.
    const std::string url = gameConfig::gameConfig().share.at("shareUrl");
    struct Case {
        const char* button;
        const char* method;
        eng::Value args;
    };
    // The first two buttons use the same method and differ only in scene, 2 for btn_wx and 1 for
    // btn_wxp. btn_xl has a method of its own, which takes no scene but two room fields, both the
    // string "1".
    const Case cases[] = {
        {"btn_wx", "shearLink", {{"path", url}, {"title", "t"}, {"description", "d"}, {"scene", 2}}},
        {"btn_wxp", "shearLink", {{"path", url}, {"title", "t"}, {"description", "d"}, {"scene", 1}}},
        {"btn_xl",
         "xchatShearLink",
         {{"path", url}, {"title", "t"}, {"description", "d"}, {"roomId", "1"}, {"roomToken", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Clearing in each round makes the count of one call belong to this button alone.
        bridge->clear();
        auto* layer = open({{"type", 1}, {"title", "t"}, {"description", "d"}});
        ASSERT_NE(layer, nullptr);
        tap(layer->getResourceNode()->getChildByName(c.button));
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].method, c.method);
        EXPECT_EQ(calls()[0].args, c.args);
        EXPECT_EQ(onScene<ShareLayer>(), nullptr);
    }
    // Both a path and fz_str are given, and the copy button must take fz_str: "123456" arrives at
    // systemCopy, not the link.
    auto* layer = open({{"type", 1}, {"path", "http://x/y"}, {"fz_str", "123456"}});
    bridge->clear();
    tap(layer->getResourceNode()->getChildByName("btn_fz"));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].method, "systemCopy");
    EXPECT_EQ(calls()[0].args, (eng::Value{{"str", "123456"}}));
    EXPECT_NE(onScene<ShareLayer>(), nullptr);  // copying leaves the panel open
    EXPECT_NE(onScene<MsgTipsNode>(), nullptr);
}

// A screenshot share captures at the end of the frame, after the panel has gone: the shared
// picture shows the scene behind the panel, and the share leaves once the file is written.
TEST_F(Share, AScreenshotShowsTheSceneBehindThePanel) {
    auto renderer = eng::OffscreenRenderer::create(1136, 640);
    ASSERT_NE(renderer, nullptr);
    d().setRenderer(renderer.get());
    // The director gets only a raw pointer, so it must let go before the renderer dies. This guard
    // is declared after the renderer and is therefore destroyed first, also when an ASSERT leaves
    // the test early. A shared_ptr built from null with a deleter still runs that deleter.
    std::shared_ptr<void> unset(nullptr, [](void*) { eng::Director::instance().setRenderer(nullptr); });
    const eng::Color4B green{40, 160, 90, 255};
    auto behind = eng::Layout::create();
    behind->setContentSize({1136, 640});
    behind->setBackGroundColor({green.r, green.g, green.b});
    // Order -1 puts the plain green area behind the panel, so a green pixel in the picture means
    // nothing was drawn over it there.
    scene->addChild(behind, -1);

    const std::string shot = eng::FileUtils::instance().writablePath() + "share.png";
    struct Case {
        const char* button;
        const char* method;
        eng::Value args;
    };
    // The panel is opened with a type only, so title and description arrive as empty strings;
    // btn_xl sends the path alone.
    const Case cases[] = {
        {"btn_wx", "shareScene", {{"path", shot}, {"title", ""}, {"description", ""}, {"scene", 2}}},
        {"btn_wxp", "shareScene", {{"path", shot}, {"title", ""}, {"description", ""}, {"scene", 1}}},
        {"btn_xl", "xchatShareScene", {{"path", shot}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this, the picture of the previous button could be loaded again and hide a
        // capture that never happened.
        std::filesystem::remove(shot);
        auto* layer = open({{"type", 2}});
        ASSERT_NE(layer, nullptr);
        // With the panel drawn once, the last finished frame contains it; a capture taken from
        // that frame instead of the next one would show up as a wrong colour.
        frame();  // the panel is on screen
        bridge->clear();
        tap(layer->getResourceNode()->getChildByName(c.button));
        EXPECT_EQ(onScene<ShareLayer>(), nullptr);
        EXPECT_TRUE(calls().empty());  // nothing leaves before the frame is drawn
        // This one frame draws the scene without the panel, writes the file and sends the call.
        frame();
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].method, c.method);
        EXPECT_EQ(calls()[0].args, c.args);
        auto picture = eng::Image::load(shot);
        ASSERT_TRUE(picture.has_value());
        // Where the dimmed cover lay, and where the button box lay (rows from the top).
        EXPECT_EQ(picture->at(568, 100), green);
        EXPECT_EQ(picture->at(200, 540), green);
    }
}

TEST_F(Share, ShowShareBtnPlacesTheListedButtons) {
    auto* layer = open({{"type", 1}});
    eng::Node* root = layer->getResourceNode();
    // The row is centred on x = 568 in the order of the list. Two buttons stand 240 apart, 568 -
    // 120 = 448 and 568 + 120 = 688; the unlisted one is hidden together with its caption.
    layer->showShareBtn({"xl", "wx"});
    EXPECT_FALSE(root->getChildByName("btn_wxp")->isVisible());
    EXPECT_FALSE(root->getChildByName("text_wxp")->isVisible());
    EXPECT_FLOAT_EQ(root->getChildByName("btn_xl")->getPositionX(), 448);
    EXPECT_FLOAT_EQ(root->getChildByName("text_xl")->getPositionX(), 448);
    EXPECT_FLOAT_EQ(root->getChildByName("btn_wx")->getPositionX(), 688);
    EXPECT_TRUE(root->getChildByName("btn_wx")->isVisible());
    // Three buttons stand 170 apart: 398, 568 and 738. The same panel is laid out again, so btn_wx
    // has to move from 688 instead of keeping its earlier place.
    layer->showShareBtn({"wxp", "xl", "wx"});
    EXPECT_FLOAT_EQ(root->getChildByName("btn_wxp")->getPositionX(), 398);
    EXPECT_FLOAT_EQ(root->getChildByName("btn_xl")->getPositionX(), 568);
    EXPECT_FLOAT_EQ(root->getChildByName("btn_wx")->getPositionX(), 738);
}

TEST_F(Windows, TheWebPageShowsWhenLoadedAndALostConnectionSlidesTheWindowOut) {
    auto node = UiManager::Instance().openWindow("common/layer/WebViewLayer", "http://127.0.0.1/page?token=1");
    auto* web = dynamic_cast<WebViewLayer*>(node.get());
    ASSERT_NE(web, nullptr);
    ASSERT_NE(web->webView(), nullptr);
    EXPECT_EQ(web->webView()->getURL(), "http://127.0.0.1/page?token=1");
    // Until the page has loaded, the web view stays hidden and the spinner is on screen;
    // finishLoading() below turns both round.
    EXPECT_FALSE(web->webView()->isVisible());
    EXPECT_NE(UiManager::Instance()._waitNode->getParent(), nullptr);
    // The content starts a full screen height down and reaches 0 within 0.35 s, whether or not the
    // page has loaded.
    EXPECT_FLOAT_EQ(web->_panel_content->getPositionY(), -640);
    step(0.35);
    EXPECT_FLOAT_EQ(web->_panel_content->getPositionY(), 0);
    web->webView()->finishLoading();
    EXPECT_TRUE(web->webView()->isVisible());
    EXPECT_EQ(UiManager::Instance()._waitNode->getParent(), nullptr);

    // The loss starts a slide, not an instant removal: after 0.15 s the content is below 0 with
    // the window still on the scene, and by 0.4 s the window is gone.
    Utils::utils::sendCustomEvt(CMD::SOCKET::CONNECTION_LOST, eng::Value{{"socketId", 0}});
    step(0.15);
    EXPECT_LT(web->_panel_content->getPositionY(), 0);
    EXPECT_NE(onScene<WebViewLayer>(), nullptr);
    step(0.25);
    EXPECT_EQ(onScene<WebViewLayer>(), nullptr);
}

}  // namespace

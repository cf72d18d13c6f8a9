// One own-hand tile on its own node and the enlarged discard, on the manual clock with the
// installed mahjong atlas.
#include <gtest/gtest.h>

#include <vector>

#include "client/mjgame/MjGameBase.h"
#include "client/mjgame/SelfTileControl.h"
#include "client/mjgame/ShowBetNode.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// The owner the control calls back; only betTile matters here.
class RecordingTable final : public MjGameBase {
public:
    // Records the code of each discarded tile. -1 would show a discard from an empty control,
    // which no real code can be confused with.
    void betTile(SelfTileControl* ctrl) override { bets.push_back(ctrl->getTileInfo().value_or(-1)); }
    std::vector<int> bets;
};

// False when the child is missing or is not a sprite, so a wrong node name fails the expectation
// instead of dereferencing null.
bool shows(const eng::Node* node, const char* child, const std::string& frame) {
    auto* sprite = node->getChildByName<eng::Sprite>(child);
    return sprite && sprite->isFrameDisplayed(eng::SpriteFrameCache::instance().getSpriteFrameByName(frame));
}

class SelfTileControlTest : public ::testing::Test {
protected:
    // The order matters: the director is reset before anything is built, and the installed root
    // and search paths are set before the atlas is loaded through them. The tile gets its named
    // children before the control is created on it.
    void SetUp() override {
        eng::Director::resetForTests();
        eng::FileUtils::instance().setInstalledRoot(HALL_PACKAGE_DIR);
        eng::FileUtils::instance().resetSearchPaths();
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("mjgame/plist/MjTable.plist");
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        table = std::make_shared<RecordingTable>();
        scene->addChild(table);
        tile = eng::Node::create();
        tile->setPosition(100, 40);  // the layout's height is not the rest height
        for (const char* name : {"sprite_value", "sprite_icon"}) tile->addChild(eng::Sprite::create(), 0, name);
        tile->addChild(eng::Node::create(), 0, "im_bg");
        table->addChild(tile);
        ctrl = ControlBase::createControl<SelfTileControl>(tile.get(), std::static_pointer_cast<MjGameBase>(table));
    }
    void TearDown() override { eng::Director::resetForTests(); }
    // Time moves only through this call, so the tests can stop just before and just after an
    // animation ends.
    void step(double s) { eng::Director::instance().stepManual(s); }
    bool iconShown() const { return tile->getChildByName("sprite_icon")->isVisible(); }

    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<RecordingTable> table;
    std::shared_ptr<eng::Node> tile;
    std::shared_ptr<SelfTileControl> ctrl;
};

TEST_F(SelfTileControlTest, HoldsATileAtRestOrNothing) {
    // A new control shows no icon even before a value is set.
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(ctrl->getTileBackImage(), tile->getChildByName("im_bg"));
    // 64 + 16 + 4 is block 1, second copy, face 4, which is kind 15. The control keeps the full
    // code 84, while the sprite shows the picture of kind 15.
    ctrl->setValue(64 + 16 + 4, 3);
    EXPECT_EQ(ctrl->getTileInfo(), 84);
    EXPECT_TRUE(tile->isVisible());
    // Setting a value moves the tile to height 0 and keeps its x of 100.
    EXPECT_EQ(tile->getPosition(), (eng::Vec2{100, 0}));
    EXPECT_TRUE(shows(tile.get(), "sprite_value", "mjgame/image/tile/zijia1_15.png"));
    EXPECT_TRUE(shows(tile.get(), "sprite_icon", "mjgame/image/mjIcon/sprite_icon3.png"));
    EXPECT_TRUE(iconShown());

    ctrl->setValue(0);  // code 0 is a tile; no icon given hides it
    EXPECT_EQ(ctrl->getTileInfo(), 0);
    EXPECT_FALSE(iconShown());

    // A record of waits shows the icon by itself, even though the value was set without one.
    ctrl->setBetCanTing(BetCanTing{31, {32, 35}});
    EXPECT_TRUE(iconShown());
    ctrl->setBetCanTing(std::nullopt);  // clearing keeps the icon
    EXPECT_TRUE(iconShown());
    ctrl->setBetCanTing(BetCanTing{31, {32}});
    // Clearing the value also drops the record set just before and hides the whole tile.
    ctrl->setValue(std::nullopt);
    EXPECT_FALSE(ctrl->getTileInfo());
    EXPECT_FALSE(ctrl->getBetCanTing());
    EXPECT_FALSE(tile->isVisible());

    ctrl->setTileCanBet(true, false);  // an empty control may not be discarded
    EXPECT_FALSE(ctrl->getTileCanBet());
}

TEST_F(SelfTileControlTest, SecondTapDiscardsADiscardableTileOnce) {
    ctrl->setValue(70);
    // The first tap only raises the tile. The second, on a raised tile that may be discarded,
    // calls the owner and puts the tile down again.
    ctrl->tileUp();
    EXPECT_EQ(tile->getPositionY(), SelfTileControl::UP_H);
    EXPECT_FALSE(ctrl->getIsTileIDown());
    EXPECT_TRUE(table->bets.empty());
    ctrl->tileUp();
    EXPECT_EQ(table->bets, std::vector<int>{70});
    EXPECT_TRUE(ctrl->getIsTileIDown());

    // A tile that may not be discarded is dimmed. However often it is tapped, the owner is not
    // called, so the count stays at the one earlier discard.
    ctrl->setTileCanBet(false, true);
    EXPECT_EQ(tile->getColor(), (eng::Color3B{120, 120, 120}));
    for (int i = 0; i < 3; ++i) ctrl->tileUp();
    EXPECT_EQ(tile->getPositionY(), SelfTileControl::UP_H);
    EXPECT_EQ(table->bets.size(), 1u);
    ctrl->setTileCanBet(true, false);
    EXPECT_EQ(tile->getColor(), (eng::Color3B{255, 255, 255}));

    ctrl->tileHide();
    EXPECT_FALSE(tile->isVisible());
    // Putting a hidden tile down also makes it visible again.
    ctrl->tileDown();
    EXPECT_TRUE(tile->isVisible());
    EXPECT_TRUE(ctrl->getIsTileIDown());
}

TEST_F(SelfTileControlTest, ActionDownSinksAtOnceOrAfterTheDelay) {
    ctrl->setValue(70);
    // The tile was at rest, yet the call first lifts it to UP_H and then lets it sink. After 0.15
    // seconds it still does not count as down.
    ctrl->actionDown(false);
    EXPECT_EQ(tile->getPositionY(), SelfTileControl::UP_H);
    step(0.15);
    EXPECT_FALSE(ctrl->getIsTileIDown());
    // A tap on a tile still sinking raises it again; it is not discarded.
    ctrl->tileUp();
    EXPECT_EQ(tile->getPositionY(), SelfTileControl::UP_H);
    // Long enough for the interrupted sinking to have finished, which shows that the tap stopped
    // it for good.
    step(0.5);
    EXPECT_EQ(tile->getPositionY(), SelfTileControl::UP_H);
    EXPECT_TRUE(table->bets.empty());

    // With the delay the tile is still fully raised after 1.45 seconds, on its way at 1.65 and
    // down at 1.85.
    ctrl->actionDown(true);
    step(1.45);
    EXPECT_EQ(tile->getPositionY(), SelfTileControl::UP_H);
    step(0.2);
    EXPECT_FALSE(ctrl->getIsTileIDown());
    step(0.2);
    EXPECT_TRUE(ctrl->getIsTileIDown());
    // Sinking changes only the height, not the x position.
    EXPECT_EQ(tile->getPositionX(), 100);
}

TEST_F(SelfTileControlTest, ShowBetNodeStandsAtItsSeatForOneSecond) {
    // Listed by seat, so seat 1 is at index 0.
    const std::vector<eng::Vec2> places{{568, 230}, {853, 380}, {568, 540}, {280, 380}};
    for (int seat = 1; seat <= 4; ++seat) {
        auto made = ViewBase::create<ShowBetNode>(nullptr, "", eng::Value());
        ASSERT_TRUE(made.view) << made.error;
        // A weak pointer lets the test see the node's end without keeping it alive. Once made.view
        // is reset below, the scene holds the node.
        std::weak_ptr<ShowBetNode> weak = made.view;
        // The last argument is a kind, not a code: 25 shows the picture numbered 25, whereas code
        // 25 would convert to 40.
        made.view->show(scene.get(), seat, 25);
        made.view.reset();
        ASSERT_FALSE(weak.expired());
        EXPECT_EQ(weak.lock()->getPosition(), places[static_cast<std::size_t>(seat - 1)]) << seat;
        EXPECT_TRUE(shows(weak.lock()->getResourceNode(), "sprite_value", "mjgame/image/tile/zijia1_25.png"));
        // The two steps frame the one second: alive at 0.95, gone at 1.05.
        step(0.95);
        EXPECT_FALSE(weak.expired());
        step(0.1);
        EXPECT_TRUE(weak.expired()) << seat;
    }
}

}  // namespace

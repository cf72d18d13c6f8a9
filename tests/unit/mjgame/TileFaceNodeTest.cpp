// Tile faces on engine sprites: frames from the sprite-frame cache, icons shown and hidden.
#include <gtest/gtest.h>

#include "client/mjgame/MahjongUtils.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

namespace {

// Checks that the tile helpers of mahjongUtils put the right cached frame on the children of a
// tile node. The fixture registers three frames under the names the helpers are expected to look
// up and builds a node with a value sprite and an icon sprite; each test then calls a helper and
// reads the sprites. The sprite-frame cache outlives a test, so what SetUp adds is removed by name
// in TearDown.
class TileFaceNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto texture = eng::Texture::createWithImage(eng::Image(8, 8, {1, 2, 3, 255}));
        for (const char* name : {"mjgame/image/tile/zijia1_25.png", "mjgame/image/tile/zijia1_47.png",
                                 "mjgame/image/mjIcon/sprite_icon2.png"}) {
            frames[name] = eng::SpriteFrame::create(texture, eng::Rect(0, 0, 8, 8));
            eng::SpriteFrameCache::instance().addSpriteFrame(frames[name], name);
        }
        node = eng::Node::create();
        value = eng::Sprite::create();
        icon = eng::Sprite::create();
        // The helpers reach both sprites by child name, so these names must match the ones they
        // search for.
        node->addChild(value, 0, "sprite_value");
        node->addChild(icon, 0, "sprite_icon");
    }
    void TearDown() override {
        for (const auto& [name, frame] : frames) eng::SpriteFrameCache::instance().removeSpriteFrameByName(name);
    }

    std::map<std::string, std::shared_ptr<eng::SpriteFrame>> frames;
    std::shared_ptr<eng::Node> node;
    std::shared_ptr<eng::Sprite> value, icon;
};

TEST_F(TileFaceNodeTest, CodeAndKindShowTheirFace) {
    // Two times 64 for the 2x suit, two times 16 for the copy and a zero-based rank of 4.
    mahjongUtils.setTileSprite(*node, 128 + 32 + 4);  // a 25
    EXPECT_TRUE(value->isFrameDisplayed(frames["mjgame/image/tile/zijia1_25.png"]));
    // Takes the kind itself, not a tile code.
    mahjongUtils.setTileSpriteWithNum(*node, 47);
    EXPECT_TRUE(value->isFrameDisplayed(frames["mjgame/image/tile/zijia1_47.png"]));
    // a frame that is not loaded leaves the face as it was
    mahjongUtils.setTileSpriteWithNum(*node, 11);
    EXPECT_TRUE(value->isFrameDisplayed(frames["mjgame/image/tile/zijia1_47.png"]));
}

TEST_F(TileFaceNodeTest, IconShownWithItsFrameOrHidden) {
    mahjongUtils.setTileIcon(*node, 2);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(icon->isFrameDisplayed(frames["mjgame/image/mjIcon/sprite_icon2.png"]));
    // Runs after the icon was shown, so hiding it is a visible change.
    mahjongUtils.setTileIcon(*node, 0);
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(TileFaceNodeTest, NodeWithoutTheChildrenIsLeftAlone) {
    auto bare = eng::Node::create();
    mahjongUtils.setTileSprite(*bare, 64);
    mahjongUtils.setTileIcon(*bare, 2);
    mahjongUtils.setTileIcon(*bare, 0);
    // A missing sprite is skipped, not created.
    EXPECT_TRUE(bare->getChildren().empty());
}

}  // namespace

// Sprites and labels land where their node transforms put them, with cascaded opacity.
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/unit/engine/scene_draw/DrawFixture.h"

using namespace eng;
using eng::test::DrawFixture;

namespace {
const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};
}  // namespace

using SpriteLabelTest = DrawFixture;

TEST_F(SpriteLabelTest, SpriteIsCentredOnItsPositionUnderAScaledParent) {
    auto root = Node::create();
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    root->addChild(parent);
    auto sprite = Sprite::createWithTexture(solid(20, 10, kRed));
    // The parent maps this to 100 + 50 * 2 on both axes. The scaled sprite covers x 180 to 220 and
    // y 190 to 210, and the probes lie just inside its lower left corner and just outside its left
    // and top edges.
    sprite->setPosition(50, 50);  // world (200, 200), 40 x 20 after scaling
    parent->addChild(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    auto img = draw(*root);
    EXPECT_EQ(at(img, 200, 200), kRed);
    EXPECT_EQ(at(img, 181, 191), kRed);
    EXPECT_EQ(at(img, 178, 200), kBlack);
    EXPECT_EQ(at(img, 200, 212), kBlack);
}

TEST_F(SpriteLabelTest, OpacityAndColourCascadeAndFlipMirrors) {
    Image halves(20, 10, kRed);  // left red, right blue
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) halves.set(x, y, {0, 0, 255, 255});
    auto root = Node::create();
    auto parent = Node::create();
    parent->setOpacity(128);
    root->addChild(parent);
    auto sprite = Sprite::createWithTexture(Texture::createWithImage(halves));
    sprite->setScale(5);
    // Scaled to 100 x 50, the sprite spans x 250 to 350 with the colour seam at 300, so the probes
    // at 280 and 320 each fall well inside one half.
    sprite->setPosition(300, 300);
    sprite->setFlippedX(true);
    parent->addChild(sprite);
    auto img = draw(*root);
    Color4B left = at(img, 280, 300), right = at(img, 320, 300);
    EXPECT_NEAR(left.b, 128, 3);  // flipped: blue on the left, at half opacity
    EXPECT_EQ(left.r, 0);
    EXPECT_NEAR(right.r, 128, 3);

    parent->setOpacity(255);
    // The sprite colour multiplies the texture: red times 0 turns black, while blue times 255
    // stays full.
    sprite->setColor({0, 255, 255});  // removes red
    img = draw(*root);
    EXPECT_EQ(at(img, 320, 300), kBlack);
    EXPECT_EQ(at(img, 280, 300).b, 255);
}

TEST_F(SpriteLabelTest, FramesFromTheGeneratedAtlasAndMissingPicturesGiveNoSprite) {
    // Names starting with # are looked up among the loaded sprite frames, so the plist has to be
    // added before the sprite is created.
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("common/plist/GetThings.plist"));
    auto sprite = Sprite::create("#common/image/GetThings/sprite_goods_2_1.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(120, 120));
    sprite->setPosition(568, 320);
    auto img = draw(*sprite);
    EXPECT_EQ(at(img, 568 - 40, 320 + 50), (Color4B{0x40, 0xa8, 0xe8, 255}));  // the diamond placeholder colour
    EXPECT_EQ(Sprite::create("#no/such/frame.png"), nullptr);
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    // A failed change must leave the old picture in place, not an empty sprite.
    EXPECT_FALSE(sprite->setTexture("no/such/picture.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(120, 120));  // unchanged after the failure
}

TEST_F(SpriteLabelTest, ChineseLabelHasInkInsideItsMeasuredBox) {
    auto label = Label::createWithTTF("网络异常", "font/ccyt.TTF", 30);
    label->setTextColor({255, 255, 255, 255});
    label->setPosition(568, 320);
    Size s = label->getContentSize();
    // Four full-width characters at 30 px give about 120 px.
    EXPECT_NEAR(s.width, 120, 10);
    EXPECT_GE(s.height, 30);
    EXPECT_LE(s.height, 50);
    auto img = draw(*label);
    Rect box = label->getBoundingBox();
    EXPECT_GT(inked(img, box, kBlack), 200);
    // A 50 px strip starting 2 px past the right edge catches ink that spills out of the measured
    // box.
    Rect outside(box.maxX() + 2, box.minY(), 50, box.size.height);
    EXPECT_EQ(inked(img, outside, kBlack), 0);

    // A system-font label wraps at its width and grows downwards.
    auto wrapped = Label::createWithSystemFont("一二三四五六七八九十", "Arial", 22, Size(100, 0));
    // Four 22 px characters fit in 100 px, so ten of them need three lines. The height of 0 passed
    // in sets no limit, and the label grows to at least 66 px.
    EXPECT_EQ(wrapped->getContentSize().width, 100);
    EXPECT_GE(wrapped->getStringNumLines(), 3);
    EXPECT_GE(wrapped->getContentSize().height, 3 * 22);
}

TEST_F(SpriteLabelTest, RemovingUnusedTexturesKeepsWhatIsOnScreen) {
    auto& cache = TextureCache::instance();
    auto root = Node::create();
    auto shown = Sprite::create("platfrom/image/nilBg.png");
    ASSERT_NE(shown, nullptr);
    shown->setPosition(100, 100);
    root->addChild(shown);
    // The returned pointer is dropped at the end of this statement, which leaves the cache as the
    // only holder of this texture. That is what makes it unused, while the other one is also held
    // by the sprite.
    ASSERT_NE(cache.addImage("common/big/img_input_bg.png"), nullptr);  // loaded, not shown

    cache.removeUnusedTextures();
    EXPECT_NE(cache.getTextureForKey("platfrom/image/nilBg.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("common/big/img_input_bg.png"), nullptr);

    // Even dropped from the cache, the picture on screen is still drawn.
    cache.removeAllTextures();
    // The sprite's own reference keeps the texture alive after the cache has let go of it.
    auto img = draw(*root);
    EXPECT_EQ(at(img, 84, 116), (Color4B{255, 255, 255, 255}));  // inside the border, above the name
    shown->removeFromParent();
    // Both the parent and this pointer hold the sprite, so both must let go before its texture
    // counts as unused.
    shown.reset();
    // The cache was emptied above, so this loads the picture again, now with no sprite holding it,
    // and the next sweep leaves nothing.
    cache.addImage("platfrom/image/nilBg.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 0u);
}

// Nine-slice pictures keep their corners, rich text follows its markup, and frame
// animations step through their frames on the director's clock.
#include "engine/action/Animate.h"
#include "engine/action/RepeatForever.h"
#include "engine/core/ManualClock.h"
#include "engine/scene/RichText.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/unit/engine/scene_draw/DrawFixture.h"

using namespace eng;
using eng::test::DrawFixture;

namespace {
const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
}  // namespace

using NineSliceRichTextTest = DrawFixture;

TEST_F(NineSliceRichTextTest, NineSliceStretchesTheCentreAndKeepsCorners) {
    // 30 x 30: a red 10 px frame around a blue centre.
    Image img(30, 30, kRed);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) img.set(x, y, kBlue);
    // The second rectangle marks the part that stretches, which leaves 10 px on each side as the
    // fixed border.
    auto s = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(Texture::createWithImage(img)),
                                                 Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    // Placed by its corner at (100, 100), the picture covers x 100 to 400 and y 100 to 200, with
    // the blue centre from (110, 110) to (390, 190). Plain scaling would widen the left border to
    // 100 px, and the probe at (112, 150) would then be red.
    s->setPreferredSize({300, 100});
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    auto out = draw(*s);
    EXPECT_EQ(at(out, 105, 105), kRed);   // corner stays 10 px
    EXPECT_EQ(at(out, 250, 150), kBlue);  // centre stretched
    EXPECT_EQ(at(out, 112, 150), kBlue);
    EXPECT_EQ(at(out, 250, 195), kRed);  // top edge 10 px high
    EXPECT_EQ(at(out, 250, 188), kBlue);
    EXPECT_EQ(at(out, 401, 150), kBlack);
    EXPECT_EQ(Scale9Sprite::create("no/such.png"), nullptr);
}

TEST_F(NineSliceRichTextTest, MarkupGivesStyledRunsAndMalformedMarkupIsRefused) {
    std::string error;
    auto els = RichText::parseXML(
        "<font face='font/ccyt.TTF' color='#a06845' size='20'>领取<font color='#ff0000'><b>500</b></font>金豆"
        "<br/>&lt;ok&gt;</font>",
        &error);
    ASSERT_TRUE(els) << error;
    // The five elements are the opening text, the bold 500, the text after it, the line break and
    // the unescaped <ok>. The casts below are unchecked and depend on this order.
    ASSERT_EQ(els->size(), 5u);
    auto& red = static_cast<RichElementText&>(*(*els)[1]);
    EXPECT_EQ(red.text, "500");
    EXPECT_EQ(red.color, (Color3B{255, 0, 0}));
    // The inner font tag names only a colour, so face and size must come from the enclosing tag.
    EXPECT_EQ(red.fontName, "font/ccyt.TTF");
    EXPECT_FLOAT_EQ(red.fontSize, 20);
    EXPECT_TRUE(red.flags & RichElementText::kBoldFlag);
    auto& after = static_cast<RichElementText&>(*(*els)[2]);
    // Closing the inner tags brings back the outer colour and drops the bold flag.
    EXPECT_EQ(after.color, (Color3B{0xa0, 0x68, 0x45}));
    EXPECT_FALSE(after.flags & RichElementText::kBoldFlag);
    EXPECT_EQ((*els)[3]->getType(), RichElement::Type::NewLine);
    EXPECT_EQ(static_cast<RichElementText&>(*(*els)[4]).text, "<ok>");

    // In turn: a tag left open, a mismatched closing tag, a colour that is not hex, a cut-off tag,
    // a closing tag with nothing open, and an unquoted attribute.
    for (const char* bad : {"<font color='#ff0000'>x", "<b>x</font>", "<font color='red'>x</font>", "<b", "x</b>",
                            "<font size=20>x</font>"}) {
        EXPECT_FALSE(RichText::parseXML(bad)) << bad;
    }
    auto r = RichText::create();
    ASSERT_TRUE(r->initWithXML("<font size='20'>a</font>"));
    EXPECT_FALSE(r->initWithXML("<font>b"));
    EXPECT_EQ(r->getPlainText(), "a");  // unchanged by the refused markup
}

TEST_F(NineSliceRichTextTest, RichTextWrapsAtItsWidthOrAdaptsToItsText) {
    auto r = RichText::create();
    // Ten 24 px characters need about 240 px, so a 120 px box forces at least two lines. The box
    // keeps its full 200 px height even though the text fills only part of it.
    r->setContentSize({120, 200});
    ASSERT_TRUE(r->initWithXML("<font face='font/ccyt.TTF' size='24' color='#ffffff'>一二三四五六七八九十</font>"));
    EXPECT_EQ(r->getContentSize(), Size(120, 200));
    EXPECT_GE(r->getLineCount(), 2);
    r->setPosition(568, 320);
    auto out = draw(*r);
    Rect box = r->getBoundingBox();
    EXPECT_GT(inked(out, Rect(box.minX(), box.maxY() - 60, 120, 60), kBlack), 100);  // text from the top
    // The bottom 60 px stay empty, which shows that text starts at the top of the box and is not
    // centred in it.
    EXPECT_EQ(inked(out, Rect(box.minX(), box.minY(), 120, 60), kBlack), 0);

    // From here the size follows the text: one line, wider than the 120 px set before.
    r->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(r->getLineCount(), 1);
    EXPECT_GT(r->getContentSize().width, 200);
    EXPECT_LT(r->getContentSize().height, 60);
}

TEST_F(NineSliceRichTextTest, AnimateStepsFramesAndRestoresTheOriginal) {
    auto& director = Director::instance();
    auto* clock = director.getManualClock();
    ASSERT_NE(clock, nullptr);
    auto scene = Scene::create();
    director.runWithScene(scene);
    auto original = SpriteFrame::create(solid(4, 4, kBlack));
    std::vector<std::shared_ptr<SpriteFrame>> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(SpriteFrame::create(solid(4, 4, kRed)));
    auto sprite = Sprite::createWithSpriteFrame(original);
    scene->addChild(sprite);
    // Three frames of 0.1 s played twice make the 0.6 s checked below.
    auto anim = Animation::create(frames, 0.1f, 2);
    anim->setRestoreOriginalFrame(true);
    auto animate = Animate::create(anim);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);
    // No time has passed on the manual clock yet, so this loop only starts the action and the
    // steps below count from zero.
    director.mainLoop();  // first frame: the animation starts
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        clock->advance(0.1);
        director.mainLoop();
        seen.push_back(animate->getCurrentFrameIndex());
        // After the fourth step 0.4 s have passed: 0.3 s for the first round and one frame into
        // the second, so frame 1 is showing.
        if (i == 3) { EXPECT_TRUE(sprite->isFrameDisplayed(frames[1])); }
    }
    // Index 0 at the third step is the start of the second round. The run ends at 0.6 s and the
    // index stays at 2, even though the sprite itself is back on its original frame.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 2, 2}));
    EXPECT_TRUE(sprite->isFrameDisplayed(original));

    // Forever and stopped: the original frame is back.
    auto loop = RepeatForever::create(Animate::create(anim));
    sprite->runAction(loop);
    // 0.15 s is far short of one 0.6 s round, so the original frame can come back only through the
    // stop below, not through a finished round.
    clock->advance(0.15);
    director.mainLoop();
    director.mainLoop();
    EXPECT_FALSE(sprite->isFrameDisplayed(original));
    sprite->stopAllActions();
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
}

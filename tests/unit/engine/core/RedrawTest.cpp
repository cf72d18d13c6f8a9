// When the director draws: a window's picture after each visible change and only then; a
// headless one only for a screenshot. A change that leaves the old picture on the window is
// a fault, so every row compares what the surface shows with a full fresh drawing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../scene_draw/DrawFixture.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/RichText.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

using namespace eng;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255}, kGreen{0, 255, 0, 255};

// Makes a plain texture that is in no cache until the caller registers it.
std::shared_ptr<Texture> solid(int w, int h, Color4B c) { return Texture::createWithImage(Image(w, h, c)); }

// Left half blue, right half yellow: frames, flips and atlas cells show.
std::shared_ptr<Texture> twoTone() {
    Image img(80, 40, kBlue);
    for (int y = 0; y < 40; ++y)
        for (int x = 40; x < 80; ++x) {
            // Pixels lie row by row, four bytes each: x=40, y=1 starts at byte (80 + 40) * 4 =
            // 480. The left half keeps the blue the image was filled with.
            auto* p = &img.rgba[(static_cast<std::size_t>(y) * 80 + x) * 4];
            p[0] = 255, p[1] = 255, p[2] = 0, p[3] = 255;
        }
    return Texture::createWithImage(std::move(img));
}

// One of each kind of drawn node, apart from one another on a running scene.
struct Stage {
    std::shared_ptr<Scene> scene;
    // The first two overlap, so a change of drawing order is visible; the third has two colours,
    // so a flip or another texture rect is.
    std::shared_ptr<Sprite> sprite, cover, tones;
    std::shared_ptr<Label> label;
    std::shared_ptr<ClippingRectangleNode> clip;
    std::shared_ptr<DrawNode> drawing;
    std::shared_ptr<Scale9Sprite> nine;
    std::shared_ptr<RichText> rich;
    std::shared_ptr<RenderTexture> target;
    std::shared_ptr<Armature> armature;
    std::shared_ptr<ImageView> image;
    std::shared_ptr<Button> button;
    std::shared_ptr<CheckBox> check;
    std::shared_ptr<LoadingBar> bar;
    std::shared_ptr<Slider> slider;
    std::shared_ptr<Text> text;
    std::shared_ptr<TextAtlas> digits;
    std::shared_ptr<Layout> panel;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<TextField> field;
    std::shared_ptr<TimelinePlayer> timeline;  // when a row made one

    // Places the node, adds it to the scene and returns it with its own type, so that build can
    // keep the pointer for the rows to change.
    template <class T>
    std::shared_ptr<T> put(std::shared_ptr<T> node, float x, float y) {
        node->setPosition(x, y);
        scene->addChild(node);
        return node;
    }

    // Registers the textures and frames first, because the nodes below look them up by name. The
    // textures are made anew on each call; one row repaints t/red.png, and the next stage must
    // start with a red one.
    static Stage build() {
        auto& textures = TextureCache::instance();
        textures.addTexture("t/red.png", solid(40, 40, kRed));
        textures.addTexture("t/blue.png", solid(40, 40, kBlue));
        textures.addTexture("t/yellow.png", solid(20, 20, kYellow));
        textures.addTexture("t/tones.png", twoTone());
        auto tones = textures.getTextureForKey("t/tones.png");
        // Each frame is one 40x40 cell of the two-tone texture: left.png is all blue and right.png
        // all yellow.
        SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(tones, {0, 0, 40, 40}), "left.png");
        SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(tones, {40, 0, 40, 40}), "right.png");

        Stage s;
        s.scene = Scene::create();
        s.sprite = s.put(Sprite::create("t/red.png"), 60, 580);
        // The sprite spans x 40 to 80 and y 560 to 600, this one x 60 to 100 and y 540 to 580.
        // They share the square from (60, 560) to (80, 580), where the order of drawing decides
        // the colour.
        s.cover = s.put(Sprite::create("t/blue.png"), 80, 560);  // over a corner of `sprite`
        s.tones = s.put(Sprite::create("t/tones.png"), 180, 580);
        s.label = s.put(Label::createWithTTF("abc", "font/ccyt.TTF", 24), 300, 580);
        // The region is smaller than the 60x60 child put inside, so part of the child is cut off
        // and both a larger region and no clipping at all reveal more green.
        s.clip = s.put(ClippingRectangleNode::create({0, 0, 30, 30}), 380, 560);
        auto inside = Sprite::createWithTexture(solid(60, 60, kGreen));
        inside->setPosition(30, 30);
        s.clip->addChild(inside);
        s.drawing = s.put(DrawNode::create(), 0, 0);
        // The node sits at the origin, so the points given to it are scene coordinates.
        s.drawing->drawDot({480, 580}, 10, {255, 255, 255, 255});
        s.nine = s.put(Scale9Sprite::createWithSpriteFrameName("right.png"), 560, 580);
        s.nine->setPreferredSize({60, 30});
        s.rich = s.put(RichText::createWithXML("<font color='#ff0000' size='24'>rich</font>"), 660, 580);
        s.rich->ignoreContentAdaptWithSize(true);
        s.target = s.put(RenderTexture::create(40, 40), 760, 580);

        auto data = std::make_shared<ArmatureData>();
        data->name = "blinker";
        data->fps = 60;
        data->size = {40, 40};
        ArmatureMovement m;
        m.name = "flash";
        m.duration = 2;
        m.loop = true;
        // Frame 0 is red and frame 1 blue. At 60 frames a second each director frame of 1/60 s
        // moves on to the other picture, and the loop keeps it alternating.
        for (int f = 0; f < 2; ++f) {
            ArmatureKeyFrame k;
            k.frame = f;
            ArmaturePart part;
            part.image = ImageRef{f == 0 ? "t/red.png" : "t/blue.png", false, {}};
            k.parts.push_back(part);
            m.frames.push_back(k);
        }
        data->movements.push_back(m);
        s.armature = s.put(std::make_shared<Armature>(data), 840, 580);

        s.image = s.put(ImageView::create("t/red.png"), 60, 450);
        s.button = s.put(Button::create("t/blue.png", "t/yellow.png"), 160, 450);
        s.check = s.put(CheckBox::create("t/blue.png", "t/yellow.png"), 260, 450);
        // Half full, which leaves room for a row to raise it.
        s.bar = s.put(LoadingBar::create("t/red.png", 50), 360, 450);
        s.slider = s.put(Slider::create(), 460, 450);
        s.slider->loadBarTexture({"t/blue.png", false, {}});
        s.slider->loadSlidBallTextures({"t/yellow.png", false, {}});
        s.slider->setPercent(20);
        s.text = s.put(Text::create("text", "", 24), 600, 450);
        s.digits = s.put(TextAtlas::create("12", "t/tones.png", 40, 40, "0"), 740, 450);

        s.panel = s.put(Layout::create(), 40, 280);
        s.panel->setContentSize({60, 40});
        s.panel->setBackGroundColor({0, 128, 0});
        s.scroll = s.put(ScrollView::create(), 200, 220);
        s.scroll->setContentSize({100, 100});
        // Three views high, so there is something to scroll to; the three bands below fill it
        // exactly.
        s.scroll->setInnerContainerSize({100, 300});
        // Keeps the container from gliding on after a drag, which would change the picture by
        // itself.
        s.scroll->setInertiaScrollEnabled(false);
        for (int i = 0; i < 3; ++i) {
            auto band = Layout::create();
            band->setContentSize({100, 100});
            band->setPosition(0, 100.0f * static_cast<float>(i));
            // Each band gets its own colour, (0, 0, 255), (80, 0, 175) and (160, 0, 95), so the
            // scroll position can be told from the picture.
            band->setBackGroundColor({static_cast<std::uint8_t>(80 * i), 0, static_cast<std::uint8_t>(255 - 80 * i)});
            s.scroll->addChild(band);
        }
        // The view rests at the top end, showing the last band. The drag row relies on this:
        // pulling down from here cannot move the content.
        s.scroll->jumpToTop();
        s.field = s.put(TextField::create("type", "", 24), 400, 300);
        return s;
    }
};

// Compares what the surface holds after normal frames with a complete drawing of the same scene.
// The fixture supplies the renderer and the tests choose its redraw policy.
class RedrawTest : public test::DrawFixture {
protected:
    void TearDown() override {
        // The director was given a plain pointer to the fixture's renderer, so it is taken back
        // before the base class tears down.
        Director::instance().setRenderer(nullptr);
        DrawFixture::TearDown();
    }
    static Director& d() { return Director::instance(); }
    static void frame() { d().stepManual(1.0 / 60); }
    // What the surface holds now: what a window would be showing.
    Image shown() { return renderer->readPixels().value_or(Image()); }
    // The running scene drawn in full from nothing (this overwrites the surface).
    Image fresh() { return draw(*d().getRunningScene(), d().getClearColor()); }
    // Compares exactly, byte for byte, with no tolerance. The sizes are checked too, because a
    // 40x80 and an 80x40 image have equally many bytes.
    static bool same(const Image& a, const Image& b) {
        return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
    }
};

// One row of the table. Either function may be empty: without apply, the passing of one frame is
// itself the change, as for the armature that is already playing.
struct Change {
    const char* what;
    std::function<void(Stage&)> prepare;  // before the picture the change is measured from
    std::function<void(Stage&)> apply;    // then one frame runs
};

// Delivers the touch at once instead of queueing it for the next frame, so a row's effect is in
// place before that frame runs.
void touch(EventTouch::Phase phase, Vec2 at) { Director::instance().getEventDispatcher().dispatchTouch(phase, at); }

// A finger down on the scroll view, not yet far enough to scroll.
void touchScroll(Stage&) {
    // Lies inside the scroll view, which covers x 200 to 300 and y 220 to 320. The finger then
    // moves by only 5.
    touch(EventTouch::Phase::Began, {250, 270});
    touch(EventTouch::Phase::Moved, {250, 265});
}

}  // namespace

TEST_F(RedrawTest, EveryVisibleChangeIsDrawnInTheNextFrame) {
    using P = EventTouch::Phase;
    // The order of the rows does not matter, since the loop below builds a new stage for each one.
    const std::vector<Change> changes = {
        // transform
        {"position", {}, [](Stage& s) { s.sprite->setPosition(70, 560); }},
        {"normalized position",
         {},
         [](Stage& s) {
             s.sprite->setNormalizedPosition({0.5f, 0.5f});
         }},
        {"anchor",
         {},
         [](Stage& s) {
             s.sprite->setAnchorPoint({0, 0});
         }},
        {"content size",
         {},
         [](Stage& s) {
             s.panel->setContentSize({90, 40});
         }},
        {"scale", {}, [](Stage& s) { s.sprite->setScale(1.5f); }},
        {"rotation", {}, [](Stage& s) { s.sprite->setRotation(30); }},
        // visibility, opacity, colour
        {"visible", {}, [](Stage& s) { s.sprite->setVisible(false); }},
        {"opacity", {}, [](Stage& s) { s.sprite->setOpacity(90); }},
        {"opacity of a parent", {}, [](Stage& s) { s.clip->setOpacity(90); }},
        {"colour",
         {},
         [](Stage& s) {
             s.sprite->setColor({0, 255, 0});
         }},
        {"clear colour",
         {},
         [](Stage&) {
             // No node is touched here, so the redraw has to come from the director's own setting.
             // fresh() reads the same colour from the director.
             Director::instance().setClearColor({30, 30, 30, 255});
         }},
        // texture and frame
        {"sprite texture", {}, [](Stage& s) { s.sprite->setTexture("t/blue.png"); }},
        {"sprite frame", {}, [](Stage& s) { s.tones->setSpriteFrame("right.png"); }},
        {"flip", {}, [](Stage& s) { s.tones->setFlippedX(true); }},
        {"texture rect",
         {},
         [](Stage& s) {
             // Narrows the picture from 80x40 to its blue left cell.
             s.tones->setTextureRect({0, 0, 40, 40});
         }},
        {"nine-slice frame",
         {},
         [](Stage& s) {
             // The frame covers the whole red texture, in place of the yellow cell the node
             // started with.
             s.nine->setSpriteFrame(SpriteFrame::create(TextureCache::instance().getTextureForKey("t/red.png")));
         }},
        {"nine-slice size",
         {},
         [](Stage& s) {
             s.nine->setPreferredSize({90, 30});
         }},
        {"image view picture", {}, [](Stage& s) { s.image->loadTexture("t/blue.png"); }},
        {"texture pixels replaced",
         {},
         [](Stage&) { TextureCache::instance().getTextureForKey("t/red.png")->setImage(Image(40, 40, kGreen)); }},
        {"panel background",
         {},
         [](Stage& s) {
             s.panel->setBackGroundColor({200, 0, 200});
         }},
        {"panel background image", {}, [](Stage& s) { s.panel->setBackGroundImage("t/yellow.png"); }},
        {"drawn into a render texture",
         {},
         [](Stage& s) {
             // Changes only the pixels behind the node, none of its properties; the window has to
             // notice that as well.
             s.target->beginWithClear({255, 255, 255, 255});
             s.target->end();
         }},
        {"draw node primitive",
         {},
         [](Stage& s) {
             // Adds to the dot already in the node, so this checks appending, not a first
             // primitive.
             s.drawing->drawSolidRect({500, 300}, {540, 340}, kYellow);
         }},
        {"draw node cleared", {}, [](Stage& s) { s.drawing->clear(); }},
        // text
        {"label text", {}, [](Stage& s) { s.label->setString("xyz"); }},
        {"label text colour", {}, [](Stage& s) { s.label->setTextColor(kRed); }},
        {"label underline", {}, [](Stage& s) { s.label->enableUnderline(); }},
        {"text widget", {}, [](Stage& s) { s.text->setString("other"); }},
        {"text atlas", {}, [](Stage& s) { s.digits->setString("21"); }},
        {"rich text", {}, [](Stage& s) { s.rich->initWithXML("<font color='#00ff00' size='24'>rich</font>"); }},
        {"button title", {}, [](Stage& s) { s.button->setTitleText("ok"); }},
        {"typed into a field", [](Stage& s) { s.field->attachWithIME(); }, [](Stage&) { TextField::typeText("a"); }},
        // clipping
        {"clipping region",
         {},
         [](Stage& s) {
             // The green child reaches 60 in both directions, so 20 more of it come into view each
             // way.
             s.clip->setClippingRegion({0, 0, 50, 50});
         }},
        {"clipping off", {}, [](Stage& s) { s.clip->setClippingEnabled(false); }},
        // children
        {"child added", {}, [](Stage& s) { s.put(Sprite::create("t/yellow.png"), 600, 300); }},
        {"child removed", {}, [](Stage& s) { s.cover->removeFromParent(); }},
        {"child reordered", {}, [](Stage& s) { s.sprite->setLocalZOrder(5); }},
        // widget states
        {"button pressed", {}, [](Stage& s) { s.button->setHighlighted(true); }},
        {"button disabled", {}, [](Stage& s) { s.button->setEnabled(false); }},
        {"check box selected", {}, [](Stage& s) { s.check->setSelected(true); }},
        {"check box tapped",
         {},
         [](Stage&) {
             // Down and up at the centre of the box make a complete tap, which toggles it through
             // the input path instead of setSelected.
             touch(P::Began, {260, 450});
             touch(P::Ended, {260, 450});
         }},
        {"loading bar percent", {}, [](Stage& s) { s.bar->setPercent(90); }},
        {"slider percent", {}, [](Stage& s) { s.slider->setPercent(80); }},
        // running actions, timelines, animations
        {"running action",
         {},
         [](Stage& s) {
             // 600 units in 1 s make 10 units per frame of 1/60 s, so the very first frame shows a
             // move.
             s.sprite->runAction(MoveBy::create(1, {600, 0}));
         }},
        {"timeline",
         [](Stage& s) {
             // The box travels from x=900 to x=1100 within 60 timeline frames, so playing moves it
             // while a pause at frame 0 holds it still.
             auto r = LayoutLoader::loadFromText(R"({"version": 1, "root": {"type": "Node", "name": "root",
                 "children": [{"type": "Panel", "name": "box", "size": [20, 20], "backgroundColor": [255, 255, 255]}]},
                 "timeline": {"duration": 60, "tracks": [{"target": "box", "property": "position",
                     "frames": [{"frame": 0, "value": [900, 300]}, {"frame": 60, "value": [1100, 300]}]}]}})");
             // On failure this leaves only the lambda, not the test; it compiles because the
             // lambda returns nothing.
             ASSERT_TRUE(r) << r.error;
             s.put(r.node, 0, 0);
             s.timeline = r.timeline;
             r.node->runAction(r.timeline);
             // Held at the start, so that the picture taken before the change is a still one and
             // only the later play call sets it moving.
             r.timeline->gotoFrameAndPause(0);
         },
         [](Stage& s) { s.timeline->gotoFrameAndPlay(0, false); }},
        {"armature started", {}, [](Stage& s) { s.armature->getAnimation()->play("flash"); }},
        {"armature stepping", [](Stage& s) { s.armature->getAnimation()->play("flash"); }, {}},
        // scrolling
        {"scrolled by code", {}, [](Stage& s) { s.scroll->jumpToPercentVertical(100); }},
        // At the end already, so only the bar changes.
        {"dragged, the bar shows", touchScroll,
         [](Stage&) {
             // The finger is now 40 below where it went down, far enough to count as a drag after
             // the first 5.
             touch(P::Moved, {250, 230});
         }},
        {"auto-scroll stopped, the bar goes", [](Stage& s) { s.scroll->scrollToBottom(1, false); },
         [](Stage& s) { s.scroll->stopAutoScroll(); }},
    };

    // Every row runs the same steps: build and settle the stage, record the picture, apply the
    // change, run one frame, then compare with a full drawing.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // The reset comes first; the file root, renderer and scene are set again after it, before
        // the stage loads its font by relative path.
        Director::resetForTests();
        FileUtils::instance().setInstalledRoot(HALL_PACKAGE_DIR);
        // Makes the offscreen renderer act like a window, which draws after a change. Under the
        // headless policy these frames would not be drawn at all.
        renderer->setRedrawPolicy(RedrawPolicy::WhenChanged);
        d().setRenderer(renderer.get());
        Stage s = Stage::build();
        d().runWithScene(s.scene);
        if (c.prepare) c.prepare(s);
        // Three frames let the first drawing and the effects of the preparation happen before
        // anything is measured.
        d().stepManual(3.0 / 60);
        const int drawn = renderer->getFramesDrawn();
        // Has to be read before the change is applied, as the surface is about to be drawn over.
        const Image before = shown();
        if (c.apply) c.apply(s);
        frame();
        // Copied before fresh() runs, because that overwrites the surface and the comparison would
        // then be of a drawing with itself.
        const Image after = shown();
        EXPECT_GT(renderer->getFramesDrawn(), drawn);
        const Image expected = fresh();
        // Guards the row itself: if its change altered no pixel, a stale window would pass the
        // next check unnoticed.
        EXPECT_FALSE(same(before, expected)) << "the change shows nothing";
        EXPECT_TRUE(same(after, expected)) << "the window still shows the old picture";
    }
}

TEST_F(RedrawTest, ATransitionIsDrawnEveryFrameAndItsEndOnce) {
    renderer->setRedrawPolicy(RedrawPolicy::WhenChanged);
    d().setRenderer(renderer.get());
    Stage s = Stage::build();
    d().runWithScene(s.scene);
    d().stepManual(3.0 / 60);
    auto next = Scene::create();
    next->addChild(Sprite::create("t/yellow.png"));

    int drawn = renderer->getFramesDrawn();
    d().replaceScene(next, "crossFade", 0.5f);
    // Still draws the old scene, which accounts for one frame of the count.
    frame();  // ends with the replacement
    // 0.5 s at 60 frames a second is 30 frames. After pass i the count is one for the frame above
    // plus i + 1 here, hence drawn + 2 + i.
    for (int i = 0; i < 30; ++i) {
        frame();
        EXPECT_EQ(renderer->getFramesDrawn(), drawn + 2 + i) << "frame " << i << " of the transition";
    }
    EXPECT_FALSE(d().isInTransition());
    // Gives the new scene a frame of its own after the transition, before the count and the
    // picture are taken as the still state.
    frame();
    drawn = renderer->getFramesDrawn();
    const Image end = shown();
    // Half a second with nothing changing must add no frame, and the picture left behind must be
    // the complete new scene.
    d().stepManual(0.5);
    EXPECT_EQ(renderer->getFramesDrawn(), drawn);
    EXPECT_TRUE(same(end, fresh()));
}

// The null backend counts frames: a scene whose timers, delays and calls run but change
// nothing on screen is drawn once.
TEST_F(RedrawTest, AStillSceneIsNotRedrawnWhileItsTimersRun) {
    NullRenderer null;
    d().setRenderer(&null);
    Stage s = Stage::build();
    d().runWithScene(s.scene);
    int ticks = 0, calls = 0;
    // Counts frames, to prove that time really ran while nothing was drawn.
    s.scene->schedule([&](float) { ++ticks; }, 0);
    // Setters given the values the node already has change nothing either.
    s.sprite->schedule(
        [&](float) {
            s.sprite->setPosition(s.sprite->getPosition());
            s.label->setString(s.label->getString());
            s.bar->setPercent(s.bar->getPercent());
        },
        0.1f);
    s.panel->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++calls; }))));
    s.armature->getAnimation()->play("flash", -1, 0);  // two frames once, then it holds

    // Covers the first drawing and the two armature frames, which take 2/60 s, so the count starts
    // from a scene that has come to rest.
    d().stepManual(0.1);
    const int drawn = null.getFramesDrawn();
    d().stepManual(2);
    EXPECT_EQ(null.getFramesDrawn(), drawn);
    // Two seconds at 60 frames a second give 120 ticks; the 0.1 s before adds a few to spare.
    EXPECT_GE(ticks, 120);
    // One call each 0.2 s makes about 10 in 2.1 s; asking for 9 leaves room for rounding at the
    // edges.
    EXPECT_GE(calls, 9);

    // One unit to the right of 60 is a real change, and it costs exactly one frame: the following
    // second adds none.
    s.sprite->setPosition(61, 580);
    frame();
    EXPECT_EQ(null.getFramesDrawn(), drawn + 1);
    d().stepManual(1);
    EXPECT_EQ(null.getFramesDrawn(), drawn + 1);
}

// Headless nobody sees the surface: frames are drawn for screenshots only, each one fresh and
// whole, and a render texture still draws when asked.
TEST_F(RedrawTest, HeadlessDrawsOnlyForAScreenshot) {
    ASSERT_EQ(renderer->getRedrawPolicy(), RedrawPolicy::WhenRead);
    d().setRenderer(renderer.get());
    Stage s = Stage::build();
    d().runWithScene(s.scene);
    // Keeps the scene changing in every frame, so a count of zero shows that the policy, not a
    // still scene, held the drawing back.
    s.sprite->runAction(MoveBy::create(1, {600, 0}));
    d().stepManual(0.5);
    EXPECT_EQ(renderer->getFramesDrawn(), 0);

    // Never joins the scene; its pixels are there as soon as end() returns, without a director
    // frame.
    auto rt = RenderTexture::create(40, 40);
    ASSERT_TRUE(rt->beginWithClear(kGreen));
    rt->end();
    auto picture = rt->newImage();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->at(20, 20), kGreen);

    // The process number keeps test processes running side by side from writing the same file.
    const std::string path = ::testing::TempDir() + "redraw-" + std::to_string(::getpid()) + ".png";
    bool saved = false;
    // Only asks for the picture; the frame that follows draws it, saves it and makes the callback.
    renderer->captureScreen(path, [&](bool ok, const std::string&) { saved = ok; });
    frame();
    EXPECT_TRUE(saved);
    EXPECT_EQ(renderer->getFramesDrawn(), 1);
    auto shot = Image::load(path);
    // Deleted before the checks, so that a failing one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(shot);
    // No time passes between the screenshot and this drawing, so the moving sprite stands in the
    // same place in both.
    EXPECT_TRUE(same(*shot, fresh())) << "the screenshot is not the scene as it stands";
    // Counted again because fresh() has drawn in between. The screenshot was a single request, so
    // later frames go undrawn again.
    const int drawn = renderer->getFramesDrawn();
    d().stepManual(0.5);
    EXPECT_EQ(renderer->getFramesDrawn(), drawn);
}

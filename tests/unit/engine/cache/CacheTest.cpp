// Atlas descriptions are read or rejected with a reason; caches hand out shared textures
// and frames, and dropping them never frees what something still holds.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/cache/AnimationCache.h"
#include "engine/cache/AtlasParser.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/layout/ResFileReader.h"

using namespace eng;

namespace {

// One faulty description together with words its error must contain, so a case cannot pass by
// being refused for some other reason.
struct BrokenAtlas {
    const char* text;
    const char* reason;  // part of the error text
};

// The three caches are single instances, so they are emptied before and after each test. Otherwise
// an entry left behind could hide a failed load or keep a texture alive.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override { clearAll(); }
    void TearDown() override {
        clearAll();
        // Drops the test's reader, whose lambda may refer to locals of the finished test.
        ResFileReader::setReader({});
    }
    static void clearAll() {
        SpriteFrameCache::instance().removeSpriteFrames();
        TextureCache::instance().removeAllTextures();
        AnimationCache::instance().removeAllAnimations();
    }
    static std::shared_ptr<Texture> tex(int w, int h) { return Texture::createWithImage(Image(w, h, {1, 2, 3, 255})); }
};

const char* kAtlas = R"({"texture": "ui.png", "frames": {
    "a.png": {"rect": [0, 0, 10, 10]},
    "b.png": {"rect": [10, 0, 6, 4], "offset": [1, -1], "sourceSize": [8, 6]}}})";

}  // namespace

TEST(AtlasParserTest, ReadsFramesAndPlacesABareTextureBesideTheDescription) {
    auto r = AtlasParser::parse(kAtlas, "hall/plist/ui.plist");
    ASSERT_TRUE(r.atlas) << r.error;
    // A bare texture name is taken relative to the folder of the description.
    EXPECT_EQ(r.atlas->texture, "hall/plist/ui.png");
    ASSERT_EQ(r.atlas->frames.size(), 2u);
    EXPECT_EQ(r.atlas->frames[1].rect, Rect(10, 0, 6, 4));
    EXPECT_EQ(r.atlas->frames[1].sourceSize, Size(8, 6));
    EXPECT_EQ(r.atlas->frames[1].offset, Vec2(1, -1));
    // Without a texture entry the description's own path is used with the extension changed to
    // .png. An empty frame list is still valid.
    EXPECT_EQ(AtlasParser::parse(R"({"frames": {}})", "x/y.plist").atlas->texture, "x/y.png");
}

TEST(AtlasParserTest, BrokenDescriptionsAreReportedWithAReason) {
    // The frame cases cover a width of 0, a rect with three numbers, an offset that is not a pair,
    // and a source size of 2 by 2 that is smaller than its 5 by 5 rect. The list "[1, 2]" is valid
    // JSON but has the wrong top level.
    const BrokenAtlas cases[] = {
        {"", "not a JSON object"},
        {"<plist><dict></dict></plist>", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"texture": 5, "frames": {}})", "\"texture\""},
        {R"({"texture": "t.png"})", "\"frames\""},
        {R"({"frames": {"a": {"rect": [0, 0, 0, 5]}}})", "frame \"a\""},
        {R"({"frames": {"a": {"rect": [0, 0, 5]}}})", "frame \"a\""},
        {R"({"frames": {"a": {"rect": [0, 0, 5, 5], "offset": "x"}}})", "offset"},
        {R"({"frames": {"a": {"rect": [0, 0, 5, 5], "sourceSize": [2, 2]}}})", "sourceSize"},
    };
    for (const auto& c : cases) {
        auto r = AtlasParser::parse(c.text, "p.plist");
        EXPECT_FALSE(r.atlas) << c.text;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.text << " -> " << r.error;
    }
}

TEST_F(CacheTest, AtlasFramesOutsideTheTextureOrMissingFilesAreRefused) {
    auto& frames = SpriteFrameCache::instance();
    // That is 10 + 6 against a width of 12. The frame a.png would fit, yet the size of 0 below
    // shows that one bad frame refuses the whole atlas.
    EXPECT_FALSE(frames.addSpriteFramesWithText(kAtlas, "ui.plist", tex(12, 12)));  // b.png reaches x 16
    EXPECT_EQ(frames.size(), 0u);
    ResFileReader::setReader([](const std::string&) { return std::nullopt; });
    EXPECT_FALSE(frames.addSpriteFramesWithFile("missing.plist"));
    EXPECT_FALSE(frames.addSpriteFramesWithFile("missing.plist", "missing.png"));
}

TEST_F(CacheTest, RemovingAnAtlasOrUnusedFramesKeepsWhatIsHeld) {
    auto& frames = SpriteFrameCache::instance();
    auto& textures = TextureCache::instance();
    auto texture = tex(32, 32);
    textures.addTexture("ui.png", texture);
    ASSERT_TRUE(frames.addSpriteFramesWithText(kAtlas, "ui.plist", texture));
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("ui.plist"));
    // Gives up the test's own reference, so from here on only the caches and the frames own the
    // texture.
    texture.reset();

    auto onScreen = frames.getSpriteFrameByName("a.png");  // as a sprite would hold it
    ASSERT_NE(onScreen, nullptr);
    // Unused means that nobody outside the cache holds the frame: a.png stays because of onScreen,
    // while b.png goes. The atlas is then incomplete and no longer counts as loaded, so it can be
    // added again in full.
    frames.removeUnusedSpriteFrames();
    EXPECT_NE(frames.getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("b.png"), nullptr);
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("ui.plist"));

    // The frame keeps its texture alive after both caches let go.
    frames.removeSpriteFramesFromFile("ui.plist");
    // Removal by file takes the remaining frame out of the cache even though it is in use. Only
    // the cache's reference goes, not the object.
    EXPECT_EQ(frames.getSpriteFrameByName("a.png"), nullptr);
    textures.removeUnusedTextures();
    EXPECT_NE(textures.getTextureForKey("ui.png"), nullptr);  // still held by the frame
    std::weak_ptr<Texture> weak = onScreen->getTexture();
    // Unlike the cleanup of unused textures, removal by key ignores other holders. Afterwards the
    // frame is the last owner, so releasing it must free the texture.
    textures.removeTextureForKey("ui.png");
    EXPECT_FALSE(weak.expired());
    onScreen.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(CacheTest, TexturesLoadOnceThroughTheReaderAndDescribeThemselves) {
    Image img(3, 2, {255, 0, 0, 255});
    std::string dir = ::testing::TempDir();
    ASSERT_TRUE(img.savePng(dir + "/cache_red.png"));
    ResFileReader::setReader([&](const std::string& path) -> std::optional<std::string> {
        if (path == "img/red.png") {
            std::ifstream in(dir + "/cache_red.png", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }
        if (path == "img/junk.png") return std::string("junk");
        return std::nullopt;
    });
    auto& textures = TextureCache::instance();
    auto a = textures.addImage("img/red.png");
    // The new reader no longer knows red.png, so the second request can succeed only from the
    // cache.
    ResFileReader::setReader([](const std::string& p) -> std::optional<std::string> {
        if (p == "img/junk.png") return std::string("junk");
        return std::nullopt;
    });
    auto b = textures.addImage("img/red.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getPixelsWide(), 3);
    EXPECT_EQ(textures.addImage("img/junk.png"), nullptr);
    EXPECT_EQ(textures.addImage("img/none.png"), nullptr);
    std::string info = textures.getCachedTextureInfo();
    // The count of 2 matches the two references held here, a and b. The total of one texture shows
    // that the failed loads left no entry.
    EXPECT_NE(info.find("\"img/red.png\" rc=2 id=3x2"), std::string::npos) << info;
    EXPECT_NE(info.find("1 textures"), std::string::npos) << info;

    std::shared_ptr<Texture> later;
    // Even for a texture already in the cache the callback waits for processAsync, so callers
    // always get it later and never inside this call.
    textures.addImageAsync("img/red.png", [&](std::shared_ptr<Texture> t) { later = t; });
    EXPECT_EQ(later, nullptr);
    textures.processAsync();
    EXPECT_EQ(later, a);
}

// Pictures arrive by hot update: the file name says what they are, and nothing else is tried.
TEST_F(CacheTest, PicturesDecodeOnlyAsTheTypeTheirNameSays) {
    // Opens in binary mode, since newline translation on some platforms would damage picture data.
    auto readAll = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string dir = ::testing::TempDir();
    ASSERT_TRUE(Image(3, 2, {255, 0, 0, 255}).savePng(dir + "/cache_kind.png"));
    const std::string png = readAll(dir + "/cache_kind.png");
    const std::string jpeg = readAll(std::string(HALL_SOURCE_DIR) + "/tests/unit/engine/cache/fixtures/red.jpg");
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    // A picture is shown only if its name and its bytes agree. Upper case is accepted, as in
    // b.PNG, and only the last extension counts, so k.png.gif is refused although it holds a PNG.
    // SVG is refused even under its own name, and so is a name without an extension.
    const struct {
        const char* name;
        const std::string* bytes;
        bool shown;
    } cases[] = {
        {"a.png", &png, true},  {"b.PNG", &png, true},   {"c.jpg", &jpeg, true},     {"d.jpeg", &jpeg, true},
        {"e.jpg", &png, false}, {"f.png", &jpeg, false}, {"g.png", &svg, false},     {"h.svg", &svg, false},
        {"i.svg", &png, false}, {"j", &png, false},      {"k.png.gif", &png, false},
    };
    ResFileReader::setReader([&](const std::string& path) -> std::optional<std::string> {
        for (const auto& c : cases)
            if (path == c.name) return *c.bytes;
        return std::nullopt;
    });
    // Each name is new to the cache, so every request really goes through the reader and the
    // decoder.
    for (const auto& c : cases) EXPECT_EQ(TextureCache::instance().addImage(c.name) != nullptr, c.shown) << c.name;
}

TEST_F(CacheTest, AnimationsRemovedWhenUnused) {
    auto& anims = AnimationCache::instance();
    auto frame = SpriteFrame::create(tex(4, 4));
    // Two frames of 0.1 s make the 0.2 s checked below; the last argument does not lengthen it, or
    // it would be 0.4.
    auto held = Animation::create({frame, frame}, 0.1f, 2);
    anims.addAnimation(held, "held");
    // Only the cache holds this one, so the cleanup drops it, while "held" survives through the
    // local pointer. The frame they share does not count as use of the animation.
    anims.addAnimation(Animation::create({frame}, 0.1f), "loose");
    EXPECT_FLOAT_EQ(held->getDuration(), 0.2f);
    anims.removeUnusedAnimations();
    EXPECT_EQ(anims.getAnimation("held"), held);
    EXPECT_EQ(anims.getAnimation("loose"), nullptr);
}

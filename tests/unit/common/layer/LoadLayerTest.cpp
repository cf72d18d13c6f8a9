// The preloader: one item per frame, each after the previous one completed, every item type
// into its cache, and the scene entry with the whole parameter and the context.
#include "client/common/layer/LoadLayer.h"

#include "SharedUiFixture.h"
#include "client/app/manager/DataManager.h"
#include "client/packages/mvc/AppBase.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/anim/ArmatureDataStore.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/ProtoCodec.h"

namespace {

// The scene the loader enters: it keeps what it was given and the frame it was made in.
struct Entered {
    // A second entry would leave 2 here, where the tests ask for exactly 1.
    int count = 0;
    eng::Value info;
    std::uint64_t frame = 0;
};
// The record is a function-level static because the loader makes the scene itself, by name, and
// the test never holds that object. It outlives a single test, so SetUp has to clear it.
Entered& entered() {
    static Entered e;
    return e;
}

// Registered under "test.EnteredScene", the packageName that open() writes into loadConfig. Being
// created is enough to count as entered.
class EnteredScene : public ViewBase {
protected:
    void onCreate(const eng::Value& info) override {
        ++entered().count;
        entered().info = info;
        entered().frame = eng::Director::instance().getTotalFrames();
    }
};

// Builds one res_list entry. All four keys are present in it, with "" for those a type does not
// use: the "armatrue-json" entry below has empty url and plist and names its file in keyName
// alone.
eng::Value item(const std::string& type, const std::string& url, const std::string& plist = "",
                const std::string& keyName = "") {
    return {{"type", type}, {"url", url}, {"plist", plist}, {"keyName", keyName}};
}

class LoadLayerTest : public sharedui::Fixture {
protected:
    void SetUp() override {
        // The base comes first because it resets UiManager; the app is set only after that reset.
        sharedui::Fixture::SetUp();
        entered() = {};
        registerView<EnteredScene>("test.EnteredScene");
        UiManager::Instance().setApp(&app);
        // With both ids null at the start, values found later were put there by the loader and not
        // left by an earlier test.
        DataManager::Instance().setGameId(nullptr);
        DataManager::Instance().setGameType(nullptr);
        // The sink captures this, so TearDown replaces it before the fixture and its lines are
        // destroyed.
        eng::log::setSink([this](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        eng::log::setSink({});
        eng::ModuleRegistry::instance().unregisterModule("test.EnteredScene");
        // UiManager holds a pointer to the member app, so it is cleared while app still exists.
        UiManager::Instance().setApp(nullptr);
        sharedui::Fixture::TearDown();
    }

    // Adds loadConfig beside the keys of extra, so those keys travel to the scene in the same
    // parameter. Returns null when the opened node is not a LoadLayer, hence the ASSERT_TRUE in
    // the callers.
    std::shared_ptr<LoadLayer> open(const eng::Value& resList, eng::Value extra = eng::Value::object()) {
        extra["loadConfig"] = {{"res_list", resList}, {"scene", {{"packageName", "test.EnteredScene"}}}};
        auto node = UiManager::Instance().openWindow("common/layer/LoadLayer", extra);
        return std::dynamic_pointer_cast<LoadLayer>(node);
    }
    std::uint64_t frames() const { return eng::Director::instance().getTotalFrames(); }
    // Keeps just the progress lines, in the order they were logged.
    std::vector<std::string> loadingLines() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.starts_with("正在加载：")) out.push_back(l);
        return out;
    }

    AppBase app;
    std::vector<std::string> lines;
};

TEST_F(LoadLayerTest, AnEmptyListEntersTheSceneAtTheFirstFrame) {
    auto layer = open(eng::Value::array());
    ASSERT_TRUE(layer);
    // Read after opening, so start + 1 also shows that opening alone does not enter the scene.
    const auto start = frames();
    frame();
    EXPECT_EQ(entered().count, 1);
    EXPECT_EQ(entered().frame, start + 1);
}

TEST_F(LoadLayerTest, ASoundAtOnceThenAnImageOnTheNextFrameThenTheSceneAfterItCompleted) {
    auto layer = open(
        eng::Value::array({item("sound", "platfrom/sound/win.mp3"), item("image", "common/image/btn_yes.png")}));
    ASSERT_TRUE(layer);
    // Removed once the window is open, so a copy cached earlier cannot satisfy the check at the
    // end: the texture has to come from the loader.
    eng::TextureCache::instance().removeTextureForKey("common/image/btn_yes.png");
    frame();  // the sound is preloaded and done at once
    EXPECT_EQ(layer->loadIndex(), 2);
    EXPECT_FALSE(layer->isLoading());
    frame();  // the image starts
    EXPECT_TRUE(layer->isLoading());
    EXPECT_EQ(entered().count, 0);
    std::uint64_t completedAt = 0;
    // The limit of five frames turns a loader that never finishes into a failed ASSERT instead of
    // an endless loop.
    for (int i = 0; i < 5 && entered().count == 0; ++i) {
        frame();
        // Keeps the first frame seen with loading over. The body also runs for the frame that
        // enters the scene, so without the !completedAt test that later frame would overwrite it
        // and the + 1 below would fail.
        if (!completedAt && !layer->isLoading()) completedAt = frames();
    }
    ASSERT_EQ(entered().count, 1);
    EXPECT_TRUE(eng::TextureCache::instance().getTextureForKey("common/image/btn_yes.png"));
    // The scene comes in the frame after the one in which the image completed.
    EXPECT_EQ(entered().frame, completedAt + 1);
    EXPECT_EQ(loadingLines(), (std::vector<std::string>{"正在加载：platfrom/sound/win.mp3  50",
                                                        "正在加载：common/image/btn_yes.png  100"}));
    // The backend is asked by the resolved path, not by the url written in the list.
    EXPECT_TRUE(audio->isEffectLoaded(*eng::FileUtils::instance().resolve("platfrom/sound/win.mp3")));
}

TEST_F(LoadLayerTest, EveryItemTypeReachesItsCacheAndAnUnknownTypeIsSkipped) {
    // This local hides the member frames() in this test; stepping still goes through frame().
    auto& frames = eng::SpriteFrameCache::instance();
    // Both files are dropped from their caches first, so finding them afterwards proves that this
    // list loaded them.
    frames.removeSpriteFramesFromFile("common/plist/GetThings.plist");
    eng::ArmatureDataStore::instance().removeArmatureFileInfo("hall/move/TLY_DT.json");
    auto layer = open(eng::Value::array({
        item("plist", "common/plist/GetThings.png", "common/plist/GetThings.plist"),
        item("armatrue-json", "", "", "hall/move/TLY_DT.json"),
        item("animation", "hall/move/CHE0.json"),
        item("music", "platfrom/sound/hallbg.mp3"),
        item("pb", "pb/ProtoNet.pb"),
    }));
    ASSERT_TRUE(layer);
    for (int i = 0; i < 20 && entered().count == 0; ++i) frame();
    ASSERT_EQ(entered().count, 1);
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("common/plist/GetThings.plist"));
    EXPECT_TRUE(eng::ArmatureDataStore::instance().hasFile("hall/move/TLY_DT.json"));
    // Comparing the whole list also shows that no other music was preloaded.
    EXPECT_EQ(audio->preloadedMusic(),
              std::vector<std::string>{*eng::FileUtils::instance().resolve("platfrom/sound/hallbg.mp3")});
    EXPECT_TRUE(eng::ProtoCodec::instance().hasMessage("ProtoNet.ReqHeartBeat"));
    // Five lines for five items: the skipped "animation" item is announced like the others and
    // does not stop the list.
    EXPECT_EQ(loadingLines().size(), 5u);
    bool skipped = false;
    for (const auto& l : lines) skipped |= l.find("type \"animation\" is not loaded") != std::string::npos;
    EXPECT_TRUE(skipped);
}

TEST_F(LoadLayerTest, TheSceneGetsTheWholeParameterAndTheContextBecomesItsGame) {
    // socketId and socketType are expected back as the game id and game type, while roomId and
    // times only pass through to the scene.
    auto layer = open(eng::Value::array(), {{"roomId", "123456"}, {"times", 3}, {"socketId", 8857}, {"socketType", 1}});
    ASSERT_TRUE(layer);
    frame();
    ASSERT_EQ(entered().count, 1);
    EXPECT_EQ(entered().info["roomId"], "123456");
    EXPECT_EQ(entered().info["times"], 3);
    EXPECT_EQ(entered().info["loadConfig"]["scene"]["packageName"], "test.EnteredScene");
    EXPECT_EQ(DataManager::Instance().getGameId(), 8857);
    EXPECT_EQ(DataManager::Instance().getGameType(), 1);
}

TEST_F(LoadLayerTest, WithoutSocketIdTheContextStaysAsItWas) {
    // Zeros replace the nulls of SetUp. The socketType of 2 given without a socketId must not be
    // taken over, so the type is still 0 at the end.
    DataManager::Instance().setGameId(0);
    DataManager::Instance().setGameType(0);
    auto layer = open(eng::Value::array(), {{"socketType", 2}});
    frame();
    ASSERT_EQ(entered().count, 1);
    EXPECT_EQ(DataManager::Instance().getGameId(), 0);
    EXPECT_EQ(DataManager::Instance().getGameType(), 0);
}

TEST_F(LoadLayerTest, AMissingSceneIsLoggedWithItsName) {
    // Opened directly because open() fixes the packageName to the registered scene.
    auto node = UiManager::Instance().openWindow(
        "common/layer/LoadLayer",
        {{"loadConfig", {{"res_list", eng::Value::array()}, {"scene", {{"packageName", "app.views.NoSuchScene"}}}}}});
    frame();
    bool said = false;
    // find() == 0 asks for the line to begin with this text, unlike the search anywhere in the
    // line used for the skipped type.
    for (const auto& l : lines) said |= l.find("LoadLayer: the scene \"app.views.NoSuchScene\" was not entered") == 0;
    EXPECT_TRUE(said);
}

}  // namespace

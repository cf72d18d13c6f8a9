/*
 * Loads JSON layouts into live nodes and checks the tree, the property values, the error texts and
 * the timeline playback. A replaceable file reader serves the documents from memory, except in one
 * test that swaps in a reader for the project's res folder. The loader also has a cache and the
 * reader is shared by all tests, so both are reset around each test. Layouts with a timeline
 * return it apart from the node, and the caller has to run it on that node.
 */
#include "engine/layout/LayoutLoader.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>

#include "engine/core/Director.h"
#include "engine/layout/ResFileReader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

using namespace eng;

namespace {

// Eight small files, each but the last placing the next one six times: 6^7 copies of the last.
std::map<std::string, std::string> multiplyingIncludes() {
    std::map<std::string, std::string> files;
    // M0 to M6 each include the next file six times, which makes 279936 copies of M7. The files
    // are small and the chain is just eight long, so a limit on depth alone would not stop it; the
    // count of nodes has to.
    for (int i = 0; i < 7; ++i) {
        std::string kids;
        // The comma goes before each entry but the first, which keeps the list valid JSON.
        for (int k = 0; k < 6; ++k)
            kids += std::string(k ? ", " : "") + R"({"type": "Include", "file": "common/many/M)" +
                    std::to_string(i + 1) + "\"}";
        files["common/many/M" + std::to_string(i) + ".json"] = R"({"root": {"type": "Node", "children": [)" + kids +
                                                               "]}}";
    }
    // The last file includes nothing, so the chain ends and the total is finite.
    files["common/many/M7.json"] = R"({"root": {"type": "Node", "children": [{"type": "Node"}]}})";
    return files;
}

// Keys are full paths with the .json ending, as the reader is asked for them. Bad is cut off in
// the middle of an object and Loop includes itself.
const std::map<std::string, std::string> kFiles = {
    {"common/layer/AlertLayer.json", R"({"root": {"type": "Node", "name": "AlertLayer", "children": [
        {"type": "Panel", "name": "panel_content", "size": [600, 400], "position": [268, 120], "children": [
            {"type": "Text", "name": "txt_content", "text": "确定吗？", "position": [300, 250]},
            {"type": "Button", "name": "btn_close", "size": [60, 60], "position": [580, 380], "title": "X"},
            {"type": "ListView", "name": "list", "size": [500, 100], "itemsMargin": 4, "children": [
                {"type": "Panel", "name": "row_1", "size": [500, 40]},
                {"type": "Include", "file": "common/node/Row", "name": "row_2"}]}]}]}})"},
    {"common/node/Row.json", R"({"root": {"type": "Panel", "name": "Row", "size": [500, 40], "children": [
        {"type": "Text", "name": "txt_name", "text": "row"}]}})"},
    {"common/layer/Bad.json", R"({"root": {"type": "Node", )"},
    {"common/layer/Unknown.json", R"({"root": {"type": "Node", "children": [{"type": "Gizmo", "name": "g"}]}})"},
    {"common/layer/Loop.json", R"({"root": {"type": "Include", "file": "common/layer/Loop"}})"},
    {"mjgame/node/BitPosNode.json", R"({"root": {"type": "Node", "children": [
        {"type": "Sprite", "name": "sprite_move", "position": [0, 0]}]},
      "timeline": {"duration": 30, "fps": 30, "events": [{"frame": 30, "name": "cycle"}],
        "animations": [{"name": "in", "start": 0, "end": 15}],
        "tracks": [{"target": "sprite_move", "property": "position",
                    "frames": [{"frame": 0, "value": [0, 0]}, {"frame": 15, "value": [0, 30]}, {"frame": 30, "value": [0, 0]}]}]}})"},
};

class LayoutLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTests();
        // Layouts cached through another reader would otherwise be served instead of the ones
        // below.
        LayoutLoader::clearCache();
        ResFileReader::setReader([](const std::string& path) -> std::optional<std::string> {
            // Built on the first read and then kept for later tests.
            static const auto many = multiplyingIncludes();
            if (auto m = many.find(path); m != many.end()) return m->second;
            auto it = kFiles.find(path);
            // An empty optional means the file does not exist, which the loader reports as not
            // found; it is distinct from a file with empty text.
            if (it == kFiles.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override {
        // Goes back to no custom reader, so tests that run later do not see these files.
        ResFileReader::setReader({});
        LayoutLoader::clearCache();
        Director::resetForTests();
    }
};

}  // namespace

TEST_F(LayoutLoaderTest, FailuresAreReportedToTheCaller) {
    struct Case {
        const char* name;
        const char* errorPart;
    } const cases[] = {
        {"common/layer/Missing", "not found"},       {"common/layer/Bad", "JSON"},
        {"common/layer/Unknown", "Gizmo"},           {"common/layer/Loop", "too deep"},
        {"common/many/M0", "more than 10000 nodes"},
    };
    for (const Case& c : cases) {
        auto r = LayoutLoader::load(c.name);
        EXPECT_FALSE(r) << c.name;
        // Matches a part of the message, so its wording may change around that part; the whole
        // message is printed on failure.
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.name << ": " << r.error;
    }
}

// Numbers from a file reach int and byte setters held to their range, never converted blindly.
TEST_F(LayoutLoaderTest, OutOfRangeNumbersAreHeldToTheirSetters) {
    // The opacity goes to a byte, so 1000 becomes 255 and -5 becomes 0. The outline size goes to
    // an int, so 1e10 and -1e10 stop at INT_MAX and INT_MIN. The maxLength given is INT_MAX itself
    // and must pass unchanged.
    auto r = LayoutLoader::loadFromText(R"({"root": {"type": "Node", "children": [
        {"type": "Panel", "name": "high", "backgroundColor": [1, 2, 3], "backgroundOpacity": 1000},
        {"type": "Panel", "name": "low", "backgroundColor": [1, 2, 3], "backgroundOpacity": -5},
        {"type": "TextField", "name": "field", "maxLength": 2147483647},
        {"type": "Text", "name": "wide", "outlineColor": [1, 1, 1], "outlineSize": 1e10},
        {"type": "Text", "name": "thin", "outlineColor": [1, 1, 1], "outlineSize": -1e10}]}})");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.node->getChildByName<Layout>("high")->getBackGroundColorOpacity(), 255);
    EXPECT_EQ(r.node->getChildByName<Layout>("low")->getBackGroundColorOpacity(), 0);
    EXPECT_EQ(r.node->getChildByName<TextField>("field")->getMaxLength(), INT_MAX);
    EXPECT_EQ(r.node->getChildByName<Text>("wide")->getOutlineSize(), INT_MAX);
    EXPECT_EQ(r.node->getChildByName<Text>("thin")->getOutlineSize(), INT_MIN);
}

// A field's colour is the colour of its typed text, as a text's is: no tint over the placeholder,
// and what an edit box made from the field copies. Without one the text stays white.
TEST_F(LayoutLoaderTest, AFieldsColourIsItsTextColour) {
    auto r = LayoutLoader::loadFromText(R"({"root": {"type": "Node", "children": [
        {"type": "TextField", "name": "field", "color": [60, 40, 20], "placeholderColor": [180, 175, 162]},
        {"type": "EditBox", "name": "box", "color": [80, 50, 30]},
        {"type": "TextField", "name": "plain"}]}})");
    ASSERT_TRUE(r) << r.error;
    const struct {
        const char* name;
        // The layout gives three channels; alpha is filled in as 255.
        Color4B text;
    } cases[] = {{"field", {60, 40, 20, 255}}, {"box", {80, 50, 30, 255}}, {"plain", {255, 255, 255, 255}}};
    for (const auto& c : cases) {
        // An EditBox is looked up as a TextField too, so one check serves both types.
        auto* f = r.node->getChildByName<TextField>(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->getTextColor(), c.text) << c.name;
        // The node's own tint must stay white, since it would multiply into the placeholder as
        // well.
        EXPECT_EQ(f->getColor(), (Color3B{255, 255, 255})) << c.name;
    }
    EXPECT_EQ(r.node->getChildByName<TextField>("field")->getPlaceHolderColor(), (Color4B{180, 175, 162, 255}));
}

TEST_F(LayoutLoaderTest, BuildsNamedChildrenUnderTheNamesCallersUse) {
    // All three spellings must lead to the same .json file: the bare name, the real ending, and
    // .csb.
    for (const char* name :
         {"common/layer/AlertLayer", "common/layer/AlertLayer.json", "common/layer/AlertLayer.csb"}) {
        auto r = LayoutLoader::load(name);
        ASSERT_TRUE(r) << name << ": " << r.error;
        EXPECT_EQ(r.timeline, nullptr);
        auto* panel = r.node->getChildByName("panel_content");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getContentSize(), Size(600, 400));
        auto* text = panel->getChildByName<Text>("txt_content");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "确定吗？");
        auto* close = panel->getChildByName<Button>("btn_close");
        ASSERT_NE(close, nullptr);
        // The layout has no key for touch, so this is what a button gets by default.
        EXPECT_TRUE(close->isTouchEnabled());
        EXPECT_EQ(close->getTitleText(), "X");
        auto* list = panel->getChildByName<ListView>("list");
        ASSERT_NE(list, nullptr);
        // Children of a ListView must arrive as list items, including the one that comes from
        // another file.
        ASSERT_EQ(list->getItems().size(), 2u);
        EXPECT_EQ(list->getItem(1)->getName(), "row_2");  // the include takes the including node's name
        // The include keeps the children of the included file even though its root is renamed.
        EXPECT_NE(list->getItem(1)->getChildByName("txt_name"), nullptr);
        // Rows are 40 high with a margin of 4, so neighbours lie 44 apart, and the first is the
        // higher one.
        EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY() - list->getItem(1)->getPositionY(), 44);
    }
}

TEST_F(LayoutLoaderTest, InstalledLoadSceneHasTheWidgetsTheUpdateSceneNeeds) {
    // Replaces the in-memory reader for this test; TearDown removes it again.
    ResFileReader::setReader([](const std::string& path) -> std::optional<std::string> {
        std::ifstream in(std::string(HALL_SOURCE_DIR) + "/res/" + path);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    });
    auto r = LayoutLoader::load("platfrom/scene/LoadScene");
    ASSERT_TRUE(r) << r.error;
    EXPECT_NE(r.node->getChildByName<Text>("txt_msg"), nullptr);
    auto* bar = r.node->getChildByName<LoadingBar>("LoadingBar_1");
    ASSERT_NE(bar, nullptr);
    // The bar has to start empty and the tip hidden, as the layout file itself must say or leave
    // at its default.
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
    auto* tip = r.node->getChildByName("layer_update_tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_NE(tip->findByPath("scroll_txt"), nullptr);
}

TEST_F(LayoutLoaderTest, TimelinePlaysOnTheManualClock) {
    auto r = LayoutLoader::load("mjgame/node/BitPosNode");
    ASSERT_TRUE(r) << r.error;
    ASSERT_NE(r.timeline, nullptr);
    auto scene = Scene::create();
    scene->addChild(r.node);
    Director::instance().runWithScene(scene);
    int cycles = 0;
    // The comparison adds 1 for the wanted event and 0 for others.
    r.timeline->setFrameEventCallFunc([&](const std::string& name, int) { cycles += name == "cycle"; });
    // Running the timeline as an action ties it to the clock, so stepManual moves it; the scene
    // must already be running.
    r.node->runAction(r.timeline);
    r.timeline->gotoFrameAndPlay(0, true);
    Node* sprite = r.node->getChildByName("sprite_move");

    auto& d = Director::instance();
    // Half way to the key at frame 15 the height is 15. One step of 1/60 s is half a frame, or one
    // unit of height, so the tolerance of 1.5 allows a step of lag.
    d.stepManual(0.25, 1.0 / 60);  // 7.5 frames in
    EXPECT_NEAR(sprite->getPositionY(), 15, 1.5);
    d.stepManual(0.25, 1.0 / 60);
    EXPECT_NEAR(sprite->getPositionY(), 30, 1.5);
    d.stepManual(1.0, 1.0 / 60);  // through the end: loops
    // Playback has gone from 0.5 s to 1.5 s and the loop lasts 1 s, so the event at frame 30 was
    // passed once.
    EXPECT_EQ(cycles, 1);
    EXPECT_TRUE(r.timeline->isPlaying());

    // Rewound to its first frame and paused, as the table's marker is between shows.
    r.timeline->gotoFrameAndPause(0);
    d.stepManual(0.5, 1.0 / 60);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), 0);

    // A named range played once stops at its end.
    ASSERT_TRUE(r.timeline->play("in", false));
    // The range is 15 frames, or half a second, so this runs well past its end. The sprite must
    // rest on the end key at height 30 and not carry on towards frame 30.
    d.stepManual(1.0, 1.0 / 60);
    EXPECT_FALSE(r.timeline->isPlaying());
    EXPECT_FLOAT_EQ(sprite->getPositionY(), 30);
    // An unknown name is refused by the return value and starts nothing.
    EXPECT_FALSE(r.timeline->play("nope", false));
}

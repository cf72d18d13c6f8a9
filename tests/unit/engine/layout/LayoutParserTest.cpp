/*
 * Parses layout documents held as text into plain data, without building nodes, and checks both
 * the refusals and the values read. A refused document gives a false result and an error that
 * points to the faulty key, name or array index. A good one gives a file holding the node tree and
 * an optional timeline, whose targets are looked up in that tree by name or path.
 */
#include "engine/layout/LayoutParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using eng::LayoutParser;

namespace {

struct BadCase {
    // Label printed when the case fails; errorPart is a piece the message must contain, not the
    // full text.
    const char* what;
    const char* doc;
    const char* errorPart;
};

}  // namespace

TEST(LayoutParser, FaultyDocumentsAreReportedWithTheirPlace) {
    // Each document has one fault and is otherwise valid, so the message can be tied to it. Two
    // keys at frame 5 show that frames must strictly ascend, and an event at frame 11 of 10 shows
    // that the duration is the upper bound.
    const BadCase cases[] = {
        {"not json", "{\"root\": ", "JSON"},
        {"no root", "{\"version\": 1}", "root"},
        {"unknown type", R"({"root": {"type": "Node", "children": [{"type": "Bogus", "name": "x"}]}})",
         "unknown node type \"Bogus\""},
        {"wrong key type", R"({"root": {"type": "Button", "name": "btn_ok", "normal": 5}})", "btn_ok"},
        {"bad colour", R"({"root": {"type": "Node", "color": [300, 0, 0]}})", "colour"},
        {"bad enum", R"({"root": {"type": "ListView", "gravity": "middle"}})", "gravity"},
        {"include without file", R"({"root": {"type": "Include"}})", "file"},
        {"timeline target missing",
         R"({"root": {"type": "Node"}, "timeline": {"duration": 10, "tracks": [
             {"target": "nope", "property": "opacity", "frames": [{"frame": 0, "value": 1}]}]}})",
         "nope"},
        {"frames not ascending",
         R"({"root": {"type": "Node"}, "timeline": {"duration": 10, "tracks": [
             {"property": "opacity", "frames": [{"frame": 5, "value": 1}, {"frame": 5, "value": 2}]}]}})",
         "ascend"},
        {"frame beyond duration",
         R"({"root": {"type": "Node"}, "timeline": {"duration": 10, "events": [{"frame": 11, "name": "e"}]}})",
         "events[0]"},
        // Integers are compared as numbers: 2^32 must not pass as 0, nor 2^32 + 1 as 1.
        {"colour of 2^32", R"({"root": {"type": "Node", "color": [4294967296, 0, 0]}})", "colour"},
        {"text colour of 2^64 - 1",
         R"({"root": {"type": "Text", "name": "t", "outlineColor": [18446744073709551615, 0, 0]}})", "outlineColor"},
        {"tag of 2^32", R"({"root": {"type": "Node", "tag": 4294967296}})", "tag"},
        {"maxLength beyond an int", R"({"root": {"type": "TextField", "maxLength": 10000000000}})", "maxLength"},
        {"duration of 2^32", R"({"root": {"type": "Node"}, "timeline": {"duration": 4294967296}})", "duration"},
        {"frame of 2^32 + 1",
         R"({"root": {"type": "Node"}, "timeline": {"duration": 1, "events": [{"frame": 4294967297, "name": "e"}]}})",
         "events[0]"},
        {"version of 2^32 + 1", R"({"version": 4294967297, "root": {"type": "Node"}})", "version"},
    };
    for (const BadCase& c : cases) {
        auto r = LayoutParser::parse(c.doc);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.what << ": " << r.error;
    }
}

// Each level of nodes is a level of the parser's stack: deep files are refused, not followed.
TEST(LayoutParser, NestingIsBoundedLikeTheTableReader) {
    // Builds a chain of exactly the given number of nodes. For 3 it opens two nodes with children,
    // puts a leaf inside, and closes the two again.
    auto nested = [](int levels) {
        std::string doc = R"({"root": )";
        for (int i = 1; i < levels; ++i) doc += R"({"type": "Node", "children": [)";
        doc += R"({"type": "Node"})";
        for (int i = 1; i < levels; ++i) doc += "]}";
        return doc + "}";
    };
    // The limit itself is still accepted; one level more is the first to be refused.
    EXPECT_TRUE(LayoutParser::parse(nested(LayoutParser::kMaxNesting)));
    auto deeper = LayoutParser::parse(nested(LayoutParser::kMaxNesting + 1));
    EXPECT_FALSE(deeper);
    EXPECT_NE(deeper.error.find("nested deeper than 64"), std::string::npos) << deeper.error;
    // Far beyond the limit the parser has to stop early, since following all levels could exhaust
    // the stack.
    EXPECT_FALSE(LayoutParser::parse(nested(100000)));
}

TEST(LayoutParser, ReadsNodesPropsAndTimeline) {
    auto r = LayoutParser::parse(R"({"root": {"type": "Node", "name": "root", "children": [
        {"type": "Button", "name": "btn_ok", "tag": 7, "position": [10, 20], "size": [100, 40], "scale": 2,
         "normal": "a.png", "pressed": {"frame": "b.png", "plist": "p.plist"}, "swallowTouches": false,
         "children": [{"type": "Text", "name": "txt", "text": "确定", "color": [1, 2, 3]}]}]},
      "timeline": {"duration": 30, "animations": [{"name": "in", "start": 0, "end": 10}],
        "events": [{"frame": 10, "name": "inEnd"}],
        "tracks": [{"target": "txt", "property": "position",
                    "frames": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [5, 5], "ease": "easeIn"}]}]}})");
    ASSERT_TRUE(r) << r.error;
    // References into the parsed tree stay valid as long as r holds the file.
    const auto& btn = r.file->root.children.at(0);
    EXPECT_EQ(btn.name, "btn_ok");
    EXPECT_EQ(btn.tag, 7);
    EXPECT_EQ(btn.position, eng::Vec2(10, 20));
    // A single scale number applies to both axes, so the vertical one is read here.
    EXPECT_EQ(btn.scaleY, 2);
    // An image may be a bare string, meaning a file of its own, or an object with a frame and its
    // plist. The middle field tells the two apart.
    EXPECT_EQ(btn.image("normal"), (eng::ImageRef{"a.png", false, ""}));
    EXPECT_EQ(btn.image("pressed"), (eng::ImageRef{"b.png", true, "p.plist"}));
    // The fallback is true, so false can only have come from the document.
    EXPECT_FALSE(btn.flag("swallowTouches", true));
    EXPECT_EQ(btn.children.at(0).text("text"), "确定");
    ASSERT_TRUE(r.file->timeline);
    EXPECT_EQ(r.file->timeline->tracks.at(0).keys.at(1).ease, eng::TimelineEase::EaseIn);
    // Comparing addresses shows that findTarget returns the node in the tree and not a copy. The
    // full path and the bare name both reach it, though it lies two levels below the root.
    EXPECT_EQ(LayoutParser::findTarget(r.file->root, "btn_ok/txt"), &btn.children[0]);
    EXPECT_EQ(LayoutParser::findTarget(r.file->root, "txt"), &btn.children[0]);
}

TEST(LayoutParser, InstalledLoadSceneParses) {
    std::ifstream in(std::string(HALL_SOURCE_DIR) + "/res/platfrom/scene/LoadScene.json");
    std::stringstream text;
    // If the file cannot be opened the text stays empty, and the parse assertion below fails.
    text << in.rdbuf();
    auto r = LayoutParser::parse(text.str());
    ASSERT_TRUE(r) << r.error;
    // Some of these names may lie deep in the tree; a bare name is enough to find them.
    for (const char* name :
         {"txt_msg", "LoadingBar_1", "layer_update_tip", "scroll_txt", "txt_version_current", "txt_version_update"})
        EXPECT_NE(LayoutParser::findTarget(r.file->root, name), nullptr) << name;
}

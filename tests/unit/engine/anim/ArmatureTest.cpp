/*
 * Checks how armature exports are loaded, stored and played back. A replaced file reader serves
 * small JSON texts from memory, the store parses them and hands out shared data by armature name,
 * and a playback object turns elapsed seconds into frames and events. One test drives the same
 * data through a scene node on the manual clock, and the last parses real exports from the source
 * tree. Reader and store are shared by the whole process, so the fixture resets both around each
 * test.
 */
#include "engine/anim/ArmatureDataStore.h"
#include "engine/anim/ArmaturePlayback.h"
#include "engine/layout/ResFileReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>

using namespace eng;

namespace {

// Two movements at 10 fps: "hit" 4 frames once, "idle" 2 frames looping.
const char* kExport = R"({"armatures": [{"name": "CHE0", "fps": 10, "movements": [
    {"name": "hit", "duration": 4, "frames": [
        {"frame": 0, "parts": [{"image": {"frame": "a.png"}}]},
        {"frame": 2, "parts": [{"image": "b.png", "position": [3, 4]}]}],
     "events": [{"frame": 2, "name": "strike"}]},
    {"name": "idle", "duration": 2, "loop": true, "frames": [{"frame": 0}]}]}]})";

class ArmatureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Only full paths ending in .json are answered, while the tests register names without the
        // extension, so the store has to add it. Other paths count as missing files.
        ResFileReader::setReader([](const std::string& path) -> std::optional<std::string> {
            if (path == "hall/move/CHE0.json") return std::string(kExport);
            if (path == "hall/move/LONG.json")
                return std::string(R"({"armatures": [{"name": "LONG", "fps": 1e30, "movements": [
                {"name": "m", "duration": 2147483647, "frames": [{"frame": 0}, {"frame": 2147483646}]}]}]})");
            if (path == "hall/move/WRAP.json")  // 2^32 + 2 frames, 2^32 + 1 as an int is 1
                return std::string(R"({"armatures": [{"name": "W", "movements": [
                {"name": "m", "duration": 4294967298, "frames": [{"frame": 4294967297}]}]}]})");
            if (path == "hall/move/BAD.json")
                return std::string(R"({"armatures": [{"name": "B", "movements": [
                {"name": "m", "duration": 0, "frames": []}]}]})");
            return std::nullopt;
        });
        // The store is a single instance, so data registered by an earlier test could otherwise
        // satisfy a lookup here.
        store().clear();
    }
    void TearDown() override {
        ResFileReader::setReader({});
        store().clear();
    }
    static ArmatureDataStore& store() { return ArmatureDataStore::instance(); }
};

// Flattens events to text for comparison: movement events become their type number and name, frame
// events get the prefix "frame:". In the expected lists 0 marks the start, 1 the completion and 2
// the end of one loop pass.
std::vector<std::string> names(const std::vector<ArmaturePlayback::Event>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.movement ? std::to_string(static_cast<int>(e.type)) + ":" + e.name : "frame:" + e.name);
    return out;
}

}  // namespace

TEST_F(ArmatureFixture, RegisterFindAndRemoveByKey) {
    ASSERT_TRUE(store().addArmatureFileInfo("hall/move/CHE0"));
    EXPECT_TRUE(store().hasFile("hall/move/CHE0.json"));
    ASSERT_NE(store().getArmatureData("CHE0"), nullptr);
    auto held = store().getArmatureData("CHE0");
    store().removeArmatureFileInfo("hall/move/CHE0");
    EXPECT_EQ(store().getArmatureData("CHE0"), nullptr);
    EXPECT_EQ(held->movements.size(), 2u);  // a node that holds the data keeps it

    EXPECT_FALSE(store().addArmatureFileInfo("hall/move/MISSING"));
    // A duration of 0 leaves no frame to show, so the file is refused and the error must name that
    // field.
    auto bad = store().addArmatureFileInfo("hall/move/BAD");
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("duration"), std::string::npos) << bad.error;
}

TEST_F(ArmatureFixture, MovementPlayedOnceCompletesAndHoldsItsLastFrame) {
    ASSERT_TRUE(store().addArmatureFileInfo("hall/move/CHE0"));
    ArmaturePlayback p(store().getArmatureData("CHE0"));
    ASSERT_TRUE(p.play("hit", -1, 0));
    // At 10 fps each 0.1 s is one frame. Frame 1 has no key of its own, so the key of frame 0
    // still applies and shows a.png.
    EXPECT_EQ(names(p.advance(0.1f)), (std::vector<std::string>{"0:hit"}));
    EXPECT_EQ(p.currentKey()->parts.at(0).image.path, "a.png");
    // Frame 2 has both a new key and the event "strike", so one advance must deliver the event and
    // switch the part's position.
    EXPECT_EQ(names(p.advance(0.1f)), (std::vector<std::string>{"frame:strike"}));
    EXPECT_EQ(p.currentKey()->parts.at(0).position, Vec2(3, 4));
    EXPECT_TRUE(p.advance(0.1f).empty());
    // The fourth frame step reaches the duration of 4 and completes the movement. The index stays
    // at 3, the last valid frame, instead of moving on to 4.
    EXPECT_EQ(names(p.advance(0.1f)), (std::vector<std::string>{"1:hit"}));
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.advance(1.0f).empty());  // complete is told once
    EXPECT_EQ(p.getCurrentFrameIndex(), 3);
}

TEST_F(ArmatureFixture, FramesAtTheLimitsOfAnIntStayInRange) {
    // Cut down to an int, these values would become frame 1 in a duration of 2, which looks valid.
    // The range therefore has to be checked before the conversion.
    auto wrapped = store().addArmatureFileInfo("hall/move/WRAP");
    EXPECT_FALSE(wrapped);
    EXPECT_NE(wrapped.error.find("duration"), std::string::npos) << wrapped.error;

    ASSERT_TRUE(store().addArmatureFileInfo("hall/move/LONG"));
    ArmaturePlayback p(store().getArmatureData("LONG"));
    ASSERT_TRUE(p.play("m", -1, 0));
    p.advance(1.0f / 60);  // the huge rate ends the movement at once, on its last frame
    EXPECT_TRUE(p.isComplete());
    // A duration of INT_MAX has INT_MAX - 1 as its last index. At this rate one step covers far
    // more frames than an int can hold, so the count must be limited before it becomes an index.
    EXPECT_EQ(p.getCurrentFrameIndex(), INT_MAX - 1);
    ASSERT_NE(p.currentKey(), nullptr);
    EXPECT_EQ(p.currentKey()->frame, INT_MAX - 1);
}

TEST_F(ArmatureFixture, LoopReportsEachPassAndSpeedScales) {
    ASSERT_TRUE(store().addArmatureFileInfo("hall/move/CHE0"));
    ArmaturePlayback p(store().getArmatureData("CHE0"));
    EXPECT_FALSE(p.play("nope"));
    // Indexes follow the order in the export, so 1 is "idle".
    ASSERT_TRUE(p.playWithIndex(1));  // idle loops by its own setting
    p.setSpeedScale(2);
    // 0.25 s at 10 fps and double speed is 5 frames. Two full passes use 4 of them and one
    // remains, so a single advance has to report both passes, after the start.
    auto events = names(p.advance(0.25f));  // 5 frames of a 2-frame loop: two passes
    EXPECT_EQ(events, (std::vector<std::string>{"0:idle", "2:idle", "2:idle"}));
    EXPECT_TRUE(p.isPlaying());
}

#include "engine/anim/Armature.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

TEST_F(ArmatureFixture, ArmatureNodeReportsCompletionOnTheManualClock) {
    // The director is process-wide too, and it is reset before and after so that neither scene nor
    // clock leaks between tests.
    Director::resetForTests();
    ASSERT_TRUE(store().addArmatureFileInfo("hall/move/CHE0"));
    EXPECT_EQ(Armature::create("UNKNOWN"), nullptr);
    // Creation looks the name up in the store, so the file must be registered first; an unknown
    // name yields null.
    auto arm = Armature::create("CHE0");
    ASSERT_NE(arm, nullptr);
    auto scene = Scene::create();
    scene->addChild(arm);
    Director::instance().runWithScene(scene);

    std::vector<std::string> seen;
    // The callback removes the armature from the scene in the middle of its own update. The local
    // pointer still holds the node, so its state can be checked afterwards.
    arm->getAnimation()->setMovementEventCallFunc([&](Armature* a, MovementEventType t, const std::string& id) {
        seen.push_back(std::to_string(static_cast<int>(t)) + ":" + id);
        // The tables remove the animation when it completes.
        if (t == MovementEventType::COMPLETE) a->removeFromParent();
    });
    arm->getAnimation()->play("hit", -1, 0);
    // The movement needs only 0.4 s. The rest of the second would expose a completion reported
    // twice or a node still being advanced.
    Director::instance().stepManual(1.0, 1.0 / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"0:hit", "1:hit"}));
    EXPECT_EQ(arm->getParent(), nullptr);
    Director::resetForTests();
}

// Works on the real files and calls the parser directly, so neither the fixture's reader nor the
// store is involved.
TEST(InstalledArmatures, ExportsTheWindowsNameParse) {
    for (const char* file : {"hall/move/TLY_DT", "hall/move/CHE0", "hall/move/JINBIFEI", "mjgame/move/ChiPengGangHu"}) {
        std::ifstream in(std::string(HALL_SOURCE_DIR) + "/res/" + file + ".json");
        ASSERT_TRUE(in) << file;
        std::vector<std::shared_ptr<ArmatureData>> out;
        auto r = ArmatureDataStore::parse(std::string(std::istreambuf_iterator<char>(in), {}), out);
        EXPECT_TRUE(r) << file << ": " << r.error;
        ASSERT_EQ(out.size(), 1u);
        // The armature must carry the file's base name, "CHE0" for "hall/move/CHE0", because
        // lookups in the store go by armature name and not by path.
        EXPECT_EQ(out[0]->name, std::string(file).substr(std::string(file).rfind('/') + 1));
    }
}

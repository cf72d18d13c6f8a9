// The mahjong table base driven through the test pack's table (tests/.../packs/mjtest): the
// pack is loaded by module path, its table shown on a running scene, touched through the event
// dispatcher and timed on the manual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "client/app/manager/UiManager.h"
#include "client/cmd/CMD.h"
#include "client/mjgame/MahjongUtils.h"
#include "client/mjgame/MjGameBase.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/anim/Armature.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/driver/Script.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

namespace {

namespace fs = std::filesystem;
using Phase = eng::EventTouch::Phase;

// Plays a mahjong table the way a person and a server would and checks what its nodes, sounds and
// events show. Each test opens the table, deals where it needs tiles, then touches tiles at their
// world position or calls a table method. Time moves only when a test steps the director, so
// delayed discards and timers can be read just before and just after they fire. What the pack does
// in answer is read from the events gathered in sent. Director, audio engine, UI manager and
// module registry are shared by the process, so the fixture sets them up anew for each test.
int codeOf(int kind, int copy = 0) {
    const int suit = kind / 10, rank = kind % 10;
    // Honours count from 41 in the last block of 64: codeOf(45, 1) is 192 + 16 + 4 = 212.
    if (suit == 4) return 192 + copy * 16 + (kind - 41);
    // The 3x suit takes the first block, before 1x and 2x: 35 becomes 4, 11 becomes 64 and 28
    // becomes 128 + 7 = 135.
    return (suit == 3 ? 0 : suit) * 64 + copy * 16 + (rank - 1);
}
// The copy number is lost on the way back: 196 and 212 both give 45.
int kindOf(int code) { return mahjongUtils.changeTileNum(code); }
// Builds the comma-separated code list that the table's string arguments use; an empty list gives
// an empty string.
std::string joined(const MjTiles& codes) {
    std::string s;
    for (int c : codes) s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

// Waits on 19 and 45 once the drawn 28 is discarded.
const MjTiles kHand{codeOf(11), codeOf(12), codeOf(13), codeOf(21),    codeOf(22), codeOf(23),   codeOf(35),
                    codeOf(36), codeOf(37), codeOf(45), codeOf(45, 1), codeOf(19), codeOf(19, 1)};
// The hand is three runs plus the pairs 45 45 and 19 19, so a third tile of either pair completes
// it with the other as the pair. The 28 fits none of these groups.
const int kDrawn = codeOf(28);
// The hand in display order: honours, the 3x, 1x and 2x suits, each highest first.
const MjTiles kShownKinds{45, 45, 37, 36, 35, 19, 19, 13, 12, 11, 23, 22, 21};

// Owns one table and the records of what it sends and plays. The helpers that look at nodes or
// tiles go through t, so open() has to come first, and deal() before a test reads or taps a tile
// of the own hand.
class MjTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the scene and the recorder below are attached to the director that
        // this leaves behind.
        eng::Director::resetForTests();
        auto& files = eng::FileUtils::instance();
        files.setInstalledRoot(HALL_PACKAGE_DIR);
        files.resetSearchPaths();
        audio = std::make_shared<eng::RecordingAudioBackend>();
        eng::AudioEngine::instance().setBackend(audio);
        UiManager::Instance().resetForTests();
        // open() names its module relative to this folder.
        eng::ModuleRegistry::instance().setPackFolders({{MJTEST_PACKS_DIR, eng::ModuleOrigin::Installed}});
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        recorder = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
            const CustomEvt* evt = Utils::utils::customEvtOf(e);
            // Keeps the commands that begin with MJTEST_. The deal request is left out because the
            // fixture sends it itself.
            if (evt && evt->_cmd.text().rfind("MJTEST_", 0) == 0 && evt->_cmd.text() != "MJTEST_DEAL")
                sent.push_back({evt->_cmd.text(), evt->_usedata.value()});
        });
        eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(recorder, 1);
    }
    void TearDown() override {
        UiManager::Instance().resetForTests();
        eng::Director::resetForTests();
        // Ends the engine's hold on this test's recording backend, so later sounds are not written
        // to its journal.
        eng::AudioEngine::instance().setBackend(nullptr);
    }

    void open(eng::Value param = eng::Value::object()) {
        // The cast matters: std::any remembers the exact type, and a bare nullptr would be stored
        // as std::nullptr_t instead of AppBase*.
        auto made = eng::ModuleRegistry::instance().create("mjtest/MjTestTable",
                                                           std::any(static_cast<AppBase*>(nullptr)), param);
        ASSERT_TRUE(made.ok()) << made.error;
        view = made.view;
        t = dynamic_cast<MjGameBase*>(view.get());
        ASSERT_NE(t, nullptr);
        t->show(scene.get());
        frame();
    }
    // Hands the tiles to the pack as an event. The table is laid out by the time the call returns,
    // so tests read it without stepping a frame. With std::nullopt the drawn key is absent from
    // the message.
    void deal(const MjTiles& hand = kHand, std::optional<int> drawn = kDrawn) {
        eng::Value d{{"hand", eng::Value::array()}};
        for (int c : hand) d["hand"].push_back(c);
        if (drawn) d["drawn"] = *drawn;
        Utils::utils::sendCustomEvt("MJTEST_DEAL", d);
        // Tests then count only the events that their own steps cause.
        sent.clear();
    }

    void frame() { step(1.0 / 60); }
    void step(double s) { eng::Director::instance().stepManual(s); }
    // A path may begin below the top level: tingItem_30/tile is found although the item sits under
    // node_showBetTing.
    eng::Node* node(std::string_view path) const { return t->resNode->findByPath(path); }
    eng::Text* text(std::string_view path) const { return dynamic_cast<eng::Text*>(node(path)); }
    // Tiles are numbered from 1 like their nodes, the array from 0. Numbers 1 to 13 are the sorted
    // hand, 14 is the tile held apart and 15 the won tile.
    SelfTileControl& ctrl(int i) const { return *t->_arrSelfTileControl[static_cast<std::size_t>(i - 1)]; }
    // Touches are given in world coordinates, so the middle of the node's own box is converted
    // through its parents.
    static eng::Vec2 centreOf(const eng::Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    eng::Vec2 tileCentre(int i) const { return centreOf(ctrl(i).getTileBackImage()); }
    static void touch(Phase phase, eng::Vec2 at) {
        eng::Director::instance().getEventDispatcher().dispatchTouch(phase, at);
    }
    // Press and release at one point with no move and no frame between them, which the table must
    // take as a tap and not as a drag.
    static void tapAt(eng::Vec2 at) {
        touch(Phase::Began, at);
        touch(Phase::Ended, at);
    }
    void tapTile(int i) const { tapAt(tileCentre(i)); }
    bool raised(int i) const { return ctrl(i).resNode()->getPositionY() == SelfTileControl::UP_H; }
    // Effects are journalled by their located path.
    int played(std::string_view file) const {
        const auto& j = audio->journal();
        // Compares the end of each entry because the folders before the file name depend on where
        // the package is installed. The journal is not cleared within a test, so the count is the
        // total since SetUp.
        return static_cast<int>(std::count_if(j.begin(), j.end(), [file](const std::string& e) {
            return e.rfind("effect:", 0) == 0 && e.size() >= file.size() &&
                   e.compare(e.size() - file.size(), file.size(), file) == 0;
        }));
    }
    std::vector<eng::Value> events(std::string_view cmd) const {
        std::vector<eng::Value> out;
        for (const auto& [c, v] : sent)
            if (c == cmd) out.push_back(v);
        return out;
    }
    // Looks at the value sprite unless another child is named, as the arrow checks do. A missing
    // node or child answers false, so a negative check does not prove that the sprite exists.
    static bool shows(const eng::Node* n, const std::string& frameName, const char* child = "sprite_value") {
        auto* sprite = n ? n->getChildByName<eng::Sprite>(child) : nullptr;
        return sprite && sprite->isFrameDisplayed(eng::SpriteFrameCache::instance().getSpriteFrameByName(frameName));
    }
    static bool showsKind(const eng::Node* n, int kind) {
        return shows(n, "mjgame/image/tile/zijia1_" + std::to_string(kind) + ".png");
    }
    // The UI manager files an animation under the node it is anchored to. An empty string means
    // that no armature is found there.
    std::string movementOn(std::string_view anchor) const {
        auto arm = UiManager::Instance().getAnimationNode(node(anchor)->shared_from_this());
        auto* a = dynamic_cast<eng::Armature*>(arm.get());
        return a ? a->getAnimation()->getCurrentMovementID() : std::string();
    }

    std::shared_ptr<eng::RecordingAudioBackend> audio;
    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<eng::EventListenerCustom> recorder;
    // Command and payload in order of arrival.
    std::vector<std::pair<std::string, eng::Value>> sent;
    std::shared_ptr<eng::Node> view;
    // Points into the object that view keeps alive and is null until open() succeeds.
    MjGameBase* t = nullptr;
};

const std::string kTouch = "mjgame/sound/mopai.mp3";
const std::string kOut = "mjgame/sound/mjout.mp3";
const std::string kAlarm = "platfrom/sound/naozhong.mp3";

TEST_F(MjTable, DealLaysOutTheHandsTheWallAndTheTimer) {
    open();
    deal();
    for (int i = 1; i <= 13; ++i) {
        ASSERT_TRUE(ctrl(i).getTileInfo()) << i;
        EXPECT_EQ(kindOf(*ctrl(i).getTileInfo()), kShownKinds[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_TRUE(showsKind(ctrl(i).resNode(), kShownKinds[static_cast<std::size_t>(i - 1)])) << i;
    }
    // The drawn tile stays outside the sorted row.
    EXPECT_EQ(ctrl(14).getTileInfo(), kDrawn);
    EXPECT_FALSE(ctrl(15).getTileInfo());
    EXPECT_FALSE(ctrl(15).resNode()->isVisible());
    ASSERT_EQ(t->_arrSelfTiles.size(), 14u);
    // The list of held codes includes the drawn tile and puts it in front, which makes 13 + 1 =
    // 14.
    EXPECT_EQ(t->_arrSelfTiles.front(), kDrawn);
    for (int view = 2; view <= 4; ++view) {
        EXPECT_TRUE(node("node_has_tile_" + std::to_string(view) + "/tile_13")->isVisible());
        EXPECT_FALSE(node("node_has_tile_" + std::to_string(view) + "/tile_14")->isVisible());
    }
    // Matches 136 tiles less four hands of 13 and one drawn tile: 136 - 52 - 1 = 83.
    EXPECT_EQ(text("txt_lastNum")->getString(), "83");
    EXPECT_EQ(text("txt_time")->getString(), "15");
    // Only the drawn 28 leaves a waiting hand; its tile carries the record and icon 2.
    ASSERT_TRUE(ctrl(14).getBetCanTing());
    // The order is compared too: the 45 is reported before the 19.
    EXPECT_EQ(ctrl(14).getBetCanTing()->ting, (MjTiles{45, 19}));
    EXPECT_TRUE(ctrl(14).resNode()->getChildByName("sprite_icon")->isVisible());
    EXPECT_FALSE(ctrl(1).getBetCanTing());

    // Fewer than 14 tiles held apart take the first sorted one as the drawn tile.
    t->updateSelfTile(MjTiles(kHand.begin(), kHand.begin() + 11), true);
    // The first eleven codes sort to 45 45 37 36 35 13 12 11 23 22 21. The leading 45 moves to
    // tile 14 and the other ten fill tiles 1 to 10, ending with the 21.
    EXPECT_EQ(kindOf(*ctrl(14).getTileInfo()), 45);
    EXPECT_EQ(kindOf(*ctrl(1).getTileInfo()), 45);
    EXPECT_EQ(kindOf(*ctrl(10).getTileInfo()), 21);
    EXPECT_FALSE(ctrl(11).getTileInfo());
    EXPECT_EQ(kindOf(t->_arrSelfTiles.front()), 45);
    EXPECT_EQ(t->_arrSelfTiles.size(), 11u);
    // Fourteen without a drawn code hold nothing apart (the sort files a leading honour last).
    MjTiles all = kHand;
    all.push_back(kDrawn);
    t->updateSelfTile(all, true);
    // The expected row is 45 37 36 35 19 19 13 12 11 28 23 22 21 45, so the 28 is tenth and one 45
    // comes last.
    EXPECT_EQ(kindOf(*ctrl(1).getTileInfo()), 45);
    EXPECT_EQ(kindOf(*ctrl(2).getTileInfo()), 37);
    EXPECT_EQ(kindOf(*ctrl(10).getTileInfo()), 28);
    EXPECT_EQ(kindOf(*ctrl(14).getTileInfo()), 45);
}

TEST_F(MjTable, TapRaisesASecondTapDiscardsAnotherTileMovesTheRaise) {
    open();
    deal();
    tapTile(3);
    EXPECT_TRUE(raised(3));
    EXPECT_EQ(played(kTouch), 1);
    EXPECT_EQ(events("MJTEST_SELECT").size(), 1u);
    tapTile(5);
    EXPECT_TRUE(raised(5));
    EXPECT_FALSE(raised(3));
    // Moving the raise to another tile is a new selection, so nothing has been discarded yet.
    EXPECT_TRUE(events("MJTEST_BET").empty());

    const int code = *ctrl(5).getTileInfo();
    tapTile(5);
    ASSERT_EQ(events("MJTEST_BET"), std::vector<eng::Value>{code});
    // The pack discarded it: the slot is filled at once and shown on the next frame.
    eng::Node* slot = node("node_beted_1/tile_1");
    // A discard slot carries its tile code as tag and -1 when it is empty. The tag is set before
    // the tile is visible, so the slot counts as taken from this moment.
    EXPECT_EQ(slot->getTag(), code);
    EXPECT_FALSE(slot->isVisible());
    EXPECT_EQ(played(kOut), 0);
    frame();
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(played(kOut), 1);
    EXPECT_TRUE(node("node_betPos")->isVisible());
    EXPECT_EQ(t->_arrSelfTiles.size(), 13u);
    // The drawn tile has moved into the sorted row to fill the gap, which leaves tile 14 empty.
    EXPECT_FALSE(ctrl(14).getTileInfo());

    // A tap beside the tiles lowers all.
    tapTile(2);
    EXPECT_TRUE(raised(2));
    tapAt({568, 150});
    for (int i = 1; i <= 14; ++i) EXPECT_FALSE(raised(i)) << i;

    // A tile that may not be discarded cannot be selected.
    sent.clear();
    ctrl(6).setTileCanBet(false, true);
    tapTile(6);
    EXPECT_FALSE(raised(6));
    EXPECT_TRUE(events("MJTEST_SELECT").empty());
}

TEST_F(MjTable, SelectingTintsTheDiscardsOfTheSameKind) {
    open();
    deal();
    // Both discards have other copy numbers than the tiles in the hand, so the tint has to go by
    // kind and not by code.
    t->showViewPosAllBeteds(3, 3, std::to_string(codeOf(45, 2)) + "," + std::to_string(codeOf(12, 3)));
    tapTile(1);  // a 45
    EXPECT_EQ(node("node_beted_3/tile_1")->getColor(), (eng::Color3B{160, 160, 160}));
    EXPECT_EQ(node("node_beted_3/tile_2")->getColor(), (eng::Color3B{255, 255, 255}));
    // Lowering the tile must also take the tint away, or the 45 would stay marked with nothing
    // selected.
    tapAt({568, 150});
    EXPECT_EQ(node("node_beted_3/tile_1")->getColor(), (eng::Color3B{255, 255, 255}));
}

TEST_F(MjTable, DragsOfThirtyFiveOrLessShowNoDragImage) {
    open();
    deal();
    eng::Node* drag = node("select_tile");
    const eng::Vec2 c = tileCentre(6);
    const int code = *ctrl(6).getTileInfo();
    touch(Phase::Began, c);
    // Exactly 35 away is still no drag; the limit itself belongs to the tap.
    touch(Phase::Moved, {c.x, c.y + 35});
    EXPECT_FALSE(drag->isVisible());
    EXPECT_TRUE(ctrl(6).resNode()->isVisible());
    // Offset (20, 40) is about 44.7 away and so past the limit. From here the drag image stands in
    // for the tile, which is hidden.
    touch(Phase::Moved, {c.x + 20, c.y + 40});
    EXPECT_TRUE(drag->isVisible());
    EXPECT_FALSE(ctrl(6).resNode()->isVisible());
    // The image's position is relative to its parent, so it is converted before it is compared
    // with the touch point.
    EXPECT_EQ(drag->getParent()->convertToWorldSpace(drag->getPosition()), (eng::Vec2{c.x + 20, c.y + 40}));
    EXPECT_TRUE(showsKind(drag, kindOf(code)));
    // Released above 180: discarded.
    touch(Phase::Moved, {c.x, 300});
    touch(Phase::Ended, {c.x, 300});
    EXPECT_EQ(events("MJTEST_BET"), std::vector<eng::Value>{code});
    EXPECT_FALSE(drag->isVisible());

    // Released lower on the tile's own touch area: raised.
    const eng::Vec2 c7 = tileCentre(7);
    touch(Phase::Began, c7);
    touch(Phase::Moved, {c7.x + 60, c7.y});
    // Coming back to 20 from the start withdraws the image again, so the release raises the tile
    // like a tap.
    touch(Phase::Moved, {c7.x + 20, c7.y});
    EXPECT_FALSE(drag->isVisible());
    touch(Phase::Ended, {c7.x + 20, c7.y});
    EXPECT_TRUE(raised(7));
    EXPECT_TRUE(ctrl(7).resNode()->isVisible());

    // Released anywhere else: every tile lowered, the dragged one back.
    const eng::Vec2 c8 = tileCentre(8);
    touch(Phase::Began, c8);
    // Height 140 is below the discard line at 180, and the point is far to the side of the tile,
    // so neither a discard nor a raise applies.
    touch(Phase::Moved, {1100, 140});
    touch(Phase::Ended, {1100, 140});
    EXPECT_FALSE(drag->isVisible());
    EXPECT_TRUE(ctrl(8).resNode()->isVisible());
    // Tile 7, raised just before, must come down as well.
    for (int i = 1; i <= 14; ++i) EXPECT_FALSE(raised(i)) << i;

    // A cancelled drag the same.
    touch(Phase::Began, tileCentre(9));
    touch(Phase::Moved, {600, 150});
    touch(Phase::Cancelled, {600, 150});
    EXPECT_FALSE(drag->isVisible());
    EXPECT_TRUE(ctrl(9).resNode()->isVisible());
    // Still the single discard from the first drag; none of the later releases added one.
    EXPECT_EQ(events("MJTEST_BET").size(), 1u);
}

TEST_F(MjTable, ARefusedDiscardIsThePacksToShow) {
    open();
    deal();
    // Tells the pack to turn down the next discard while it still reports the request.
    Utils::utils::sendCustomEvt("MJTEST_SET", eng::Value{{"refuse", true}});
    const eng::Vec2 c = tileCentre(10);
    const int code = *ctrl(10).getTileInfo();
    touch(Phase::Began, c);
    touch(Phase::Moved, {c.x, 260});
    touch(Phase::Ended, {c.x, 260});
    EXPECT_EQ(events("MJTEST_BET"), std::vector<eng::Value>{code});
    // The table only asks for the discard. Until the pack carries it out, the code stays in its
    // place and the tile must be visible again after the drag.
    EXPECT_EQ(ctrl(10).getTileInfo(), code);
    EXPECT_TRUE(ctrl(10).resNode()->isVisible());
    EXPECT_FALSE(node("select_tile")->isVisible());
    EXPECT_EQ(t->_arrSelfTiles.size(), 14u);
    // An accepted discard becomes visible one frame later, so without this step the check below
    // could not tell a refused one from a pending one.
    frame();
    EXPECT_FALSE(node("node_beted_1/tile_1")->isVisible());
}

TEST_F(MjTable, ATouchFromBeforeTheNewHandIsIgnored) {
    open();
    deal();
    touch(Phase::Began, tileCentre(2));
    // Deals while the finger is still down. The tiles are the same as before, so the codes alone
    // would not reveal that the touch belongs to the old hand.
    deal();
    // Far enough to start a drag and high enough to discard on release, so a touch that was still
    // live would show up in the checks below.
    touch(Phase::Moved, {600, 300});
    EXPECT_FALSE(node("select_tile")->isVisible());
    EXPECT_TRUE(ctrl(2).resNode()->isVisible());
    touch(Phase::Ended, {600, 300});
    EXPECT_TRUE(events("MJTEST_BET").empty());
}

TEST_F(MjTable, MeldsShowTheirArrowsAndFaceDownTiles) {
    open();
    // A group is written as its codes, then its type, a further number and a seat, joined by
    // underscores; groups are separated by a bar. In this test 2 is a pung, 5 a concealed kong, 3
    // an open kong and 8 a chow. The last number picks the arrow picture: the pung ending in 3
    // shows sprite_dirction3.
    const std::string pung = joined({codeOf(14, 1), codeOf(14, 2), codeOf(14, 3)}) + "_2_0_3";
    const std::string concealed = joined({codeOf(42), codeOf(42, 1), codeOf(42, 2), codeOf(42, 3)}) + "_5_0_2";
    const std::string kong = joined({codeOf(33), codeOf(33, 1), codeOf(33, 2), codeOf(33, 3)}) + "_3_0_4";
    const std::string chow = joined({codeOf(25), codeOf(26), codeOf(27)}) + "_8_0_1";
    t->showViewPosCPG(2, pung + "|" + concealed + "|" + kong + "|" + chow + "|" + pung);
    struct Expect {
        int group, tile;
        bool shown, back, arrow;
    };
    // Seen from seat 2, the pung taken from seat 3 has its arrow on tile 1 and the kong from seat
    // 4 on tile 4. The concealed kong has its fourth tile face down and no arrow on the tiles
    // checked, and a pung leaves the fourth place hidden.
    for (const Expect& e : std::vector<Expect>{{1, 1, true, false, true},
                                               {1, 3, true, false, false},
                                               {1, 4, false, false, false},
                                               {2, 1, true, false, false},
                                               {2, 4, true, true, false},
                                               {3, 3, true, false, false},
                                               {3, 4, true, false, true},
                                               {4, 1, true, false, false},
                                               {4, 3, true, false, false}}) {
        eng::Node* tile = node("node_special_2/special_" + std::to_string(e.group) + "/tile_" + std::to_string(e.tile));
        EXPECT_EQ(tile->isVisible(), e.shown) << e.group << "/" << e.tile;
        if (!e.shown) continue;
        EXPECT_EQ(tile->getChildByName("sprite_back")->isVisible(), e.back) << e.group << "/" << e.tile;
        EXPECT_EQ(tile->getChildByName("sprite_dirction")->isVisible(), e.arrow) << e.group << "/" << e.tile;
    }
    // The arrow points at the seat the tile came from.
    EXPECT_TRUE(
        shows(node("node_special_2/special_1/tile_1"), "mjgame/image/other/sprite_dirction3.png", "sprite_dirction"));
    EXPECT_TRUE(
        shows(node("node_special_2/special_3/tile_4"), "mjgame/image/other/sprite_dirction4.png", "sprite_dirction"));
    EXPECT_EQ(node("node_special_2/special_2/tile_2")->getTag(), codeOf(42, 1));
    EXPECT_TRUE(showsKind(node("node_special_2/special_4/tile_2"), 26));

    // With this flag all four tiles of a concealed kong lie face down. Their tags are -1, so the
    // code cannot be read from the nodes either.
    t->_isAGHideAll = true;
    t->showViewPosCPG(3, concealed);
    for (int i = 1; i <= 4; ++i) {
        eng::Node* tile = node("node_special_3/special_1/tile_" + std::to_string(i));
        EXPECT_TRUE(tile->getChildByName("sprite_back")->isVisible()) << i;
        EXPECT_EQ(tile->getTag(), -1) << i;
    }
    // Only one group was passed, so the place of the second is hidden.
    EXPECT_FALSE(node("node_special_3/special_2")->isVisible());
}

TEST_F(MjTable, AClaimTakesTheMeldTilesOutOfTheOwnHand) {
    open();
    deal();
    const std::string meld = joined({codeOf(19), codeOf(19, 1), codeOf(19, 2)}) + "_2_0_3";
    t->showViewPosCPG(1, meld);
    t->removeHandCPGTiles(meld);
    // The hand held two of the three 19s and the third was claimed, so two tiles leave: 14 - 2 =
    // 12.
    EXPECT_EQ(t->_arrSelfTiles.size(), 12u);
    for (int code : t->_arrSelfTiles) EXPECT_NE(kindOf(code), 19);
    // Twelve tiles: the first sorted one is held as the tile to discard.
    EXPECT_EQ(kindOf(*ctrl(14).getTileInfo()), 45);
    // One tile is held apart and eleven fill the row, so place 12 is empty.
    EXPECT_FALSE(ctrl(12).getTileInfo());
    for (int i = 1; i <= 11; ++i) EXPECT_TRUE(ctrl(i).getTileCanBet()) << i;

    auto melds = t->getSelfCpgArr();
    // The result has four groups even with one meld on the table; the unused ones are empty, and
    // all joins the codes of every group.
    ASSERT_EQ(melds.groups.size(), 4u);
    EXPECT_EQ(melds.groups[0], (MjTiles{codeOf(19), codeOf(19, 1), codeOf(19, 2)}));
    EXPECT_TRUE(melds.groups[1].empty());
    EXPECT_EQ(melds.all, melds.groups[0]);
}

TEST_F(MjTable, AWinShowsTheWonTileAndItsTextWhenTheAnimationEnds) {
    open();
    deal();
    t->showHuTile(1, kDrawn, ActionType::ZiMo, 2, true);
    // A self-drawn tile leaves the hand before it is shown as the won tile; otherwise it would
    // appear twice.
    EXPECT_EQ(std::count(t->_arrSelfTiles.begin(), t->_arrSelfTiles.end(), kDrawn), 0);
    EXPECT_EQ(t->_arrSelfTiles.size(), 13u);
    eng::Node* won = node("node_has_tile_1/tile_15");
    EXPECT_TRUE(won->isVisible());
    EXPECT_EQ(won->getTag(), kDrawn);
    EXPECT_TRUE(showsKind(won, 28));
    EXPECT_FALSE(node("node_has_tile_1/tile_14")->isVisible());
    EXPECT_EQ(movementOn("node_has_tile_1/tile_15/node_animation"), "TX_hu");
    EXPECT_EQ(text("txt_huInfo1")->getString(), "");
    // The text waits for the animation: still empty after 0.4 seconds and present after 0.9.
    step(0.4);
    EXPECT_EQ(text("txt_huInfo1")->getString(), "");
    step(0.5);
    EXPECT_EQ(text("txt_huInfo1")->getString(), "二自摸");

    // With the last argument false the text is there at once, without a step of the clock.
    t->showHuTile(3, codeOf(39, 3), ActionType::Hu, 3, false);
    EXPECT_EQ(text("txt_huInfo3")->getString(), "三胡");
    EXPECT_EQ(node("node_has_tile_3/tile_15")->getTag(), codeOf(39, 3));
    // The won 39 lies open at seat 3 and counts as seen: 4 - 1 = 3.
    EXPECT_EQ(t->getNotBetNum(39), 3);
}

TEST_F(MjTable, TurnTimerCountsDownWithTheAlarmForTheOwnSeat) {
    open();
    // The time is given in milliseconds and shown in whole seconds.
    t->showViewPosTime(1, 15000);
    EXPECT_TRUE(node("node_time")->isVisible());
    EXPECT_TRUE(node("node_game_info")->isVisible());
    EXPECT_EQ(text("txt_time")->getString(), "15");
    // Only the light of the seat whose turn it is runs an action.
    EXPECT_GT(node("light_1")->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node("light_2")->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node("light_2")->isVisible());
    step(0.5);  // read between ticks
    // The first pass reads at 1.5 seconds and expects 14, the last at 15.5 seconds and expects 0.
    // The alarm starts once when 3 is reached and is not played again at 2, 1 or 0.
    for (int left = 14; left >= 0; --left) {
        step(1.0);
        EXPECT_EQ(text("txt_time")->getString(), std::to_string(left));
        EXPECT_EQ(played(kAlarm), left <= 3 ? 1 : 0) << left;
    }
    step(3);
    EXPECT_EQ(text("txt_time")->getString(), "0");
    // The countdown ends itself at zero, so no action with this tag is left and the text cannot go
    // negative.
    EXPECT_EQ(t->getActionByTag(GameBase::TAG_ACTIN_GAME_TIME), nullptr);

    t->showViewPosTime(2, 150000);
    // The display is capped: 150 seconds start at 60.
    EXPECT_EQ(text("txt_time")->getString(), "60");
    EXPECT_GT(node("light_2")->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node("light_1")->getNumberOfRunningActions(), 0u);
    step(59.5);
    EXPECT_EQ(text("txt_time")->getString(), "1");
    // Still the one alarm from seat 1. Seat 2 has run down past 3 without adding another, since
    // the alarm is for the own seat alone.
    EXPECT_EQ(played(kAlarm), 1);

    // View 0 is nobody's turn: the 9 seconds are ignored, the text is 0 and every light stops. The
    // panel itself is hidden by -1 further down.
    t->showViewPosTime(0, 9000);
    EXPECT_EQ(text("txt_time")->getString(), "0");
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_FALSE(node("light_" + std::to_string(seat))->isVisible());
        EXPECT_EQ(node("light_" + std::to_string(seat))->getNumberOfRunningActions(), 0u);
    }
    step(2);
    EXPECT_EQ(text("txt_time")->getString(), "0");

    t->showViewPosTime(-1, 9000);
    EXPECT_FALSE(node("node_time")->isVisible());
    EXPECT_FALSE(node("node_game_info")->isVisible());

    t->_selfPos = 3;
    t->setDNXBRotation();
    EXPECT_EQ(node("sprite_dnxb")->getRotation(), 180);
    // A seat of -1 leaves the rotation as it was, hence 180 again.
    t->_selfPos = -1;
    t->setDNXBRotation();
    EXPECT_EQ(node("sprite_dnxb")->getRotation(), 180);
}

TEST_F(MjTable, TwoPlayerOverflowGoesToTheEmptySides) {
    open({{"players", 2}, {"self", 1}});
    // Two players sit opposite each other, so server seat 2 appears at view 3.
    ASSERT_EQ(t->transformPos(2), 3);
    MjTiles discards;
    // The remainder picks the kind and the quotient the copy. Thirty discards stay within copy 0,
    // so the codes are all different and a slot can be identified by its tag.
    for (int i = 0; i < 30; ++i) discards.push_back(codeOf(TileKind::kAll[static_cast<std::size_t>(i % 34)], i / 34));
    // Server seat 2 sits opposite; its 29th and 30th go to the area of server seat 3.
    t->showViewPosAllBeteds(3, 2, joined(discards));
    EXPECT_TRUE(node("node_beted_3/tile_28")->isVisible());
    EXPECT_EQ(node("node_beted_3/tile_28")->getTag(), discards[27]);
    // Asked from the table because node names use view positions while the overflow rule is stated
    // in server seats.
    const int area3 = t->transformPos(3);
    EXPECT_EQ(node("node_beted_" + std::to_string(area3) + "/tile_1")->getTag(), discards[28]);
    EXPECT_EQ(node("node_beted_" + std::to_string(area3) + "/tile_2")->getTag(), discards[29]);
    EXPECT_TRUE(node("node_beted_" + std::to_string(area3) + "/tile_2")->isVisible());

    // Server seat 1 overflows to the area of server seat 4, shown after a second.
    t->showViewPosAllBeteds(1, 1, joined(MjTiles(discards.begin(), discards.begin() + 28)));
    // A fourth copy, so its code cannot equal one of the copy-0 discards already on the table.
    const int extra = codeOf(47, 3);
    t->showTileBet(1, 1, extra);
    eng::Node* slot = node("node_beted_" + std::to_string(t->transformPos(4)) + "/tile_1");
    EXPECT_EQ(slot->getTag(), extra);
    // Read on both sides of the one-second delay, at 0.9 and at 1.1 seconds. The slot carries its
    // tag from the start.
    step(0.9);
    EXPECT_FALSE(slot->isVisible());
    step(0.2);
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(played(kOut), 1);
    EXPECT_TRUE(node("node_betPos")->isVisible());
    // The same code again takes the slot that already holds it.
    t->showNotEnoughTile(1, 1, extra, false);
    EXPECT_FALSE(node("node_beted_" + std::to_string(t->transformPos(4)) + "/tile_2")->isVisible());
}

TEST_F(MjTable, FourPlayerOverflowGoesToSeatFourAndSameFrameDiscardsTakeTwoSlots) {
    open();
    MjTiles discards;
    for (int i = 0; i < 29; ++i) discards.push_back(codeOf(TileKind::kAll[static_cast<std::size_t>(i % 34)], i / 34));
    // The first 28 stay with seat 2, and the 29th goes to seat 4 and not to seat 3, whose first
    // slot is still empty.
    t->showViewPosAllBeteds(2, 2, joined(discards));
    EXPECT_EQ(node("node_beted_4/tile_1")->getTag(), discards[28]);
    EXPECT_EQ(node("node_beted_3/tile_1")->getTag(), -1);

    t->showTileBet(3, 3, codeOf(11, 3));
    // No frame runs between the two calls, so the first tile is not visible yet. The second finds
    // the next slot only because the first is already marked as taken by its tag.
    t->showTileBet(3, 3, codeOf(12, 3));
    EXPECT_EQ(node("node_beted_3/tile_1")->getTag(), codeOf(11, 3));
    EXPECT_EQ(node("node_beted_3/tile_2")->getTag(), codeOf(12, 3));
    frame();
    EXPECT_TRUE(node("node_beted_3/tile_1")->isVisible());
    EXPECT_TRUE(node("node_beted_3/tile_2")->isVisible());
    EXPECT_EQ(played(kOut), 2);

    // A claimed discard leaves the table with the marker.
    t->removeBetedCard(codeOf(12, 3));
    EXPECT_FALSE(node("node_beted_3/tile_2")->isVisible());
    EXPECT_EQ(node("node_beted_3/tile_2")->getTag(), -1);
    EXPECT_FALSE(node("node_betPos")->isVisible());
    // A pending discard that is claimed before it shows never shows.
    t->showTileBet(3, 3, codeOf(13, 3));
    t->removeBetedCard(codeOf(13, 3));
    frame();
    EXPECT_FALSE(node("node_beted_3/tile_2")->isVisible());
}

TEST_F(MjTable, UnseenTilesNeverGoBelowZero) {
    open();
    deal();  // the own hand holds two 19s
    // Four copies less the two held.
    EXPECT_EQ(t->getNotBetNum(19), 2);
    t->showViewPosAllBeteds(3, 3, std::to_string(codeOf(19, 2)));
    EXPECT_EQ(t->getNotBetNum(19), 1);
    t->showViewPosAllBeteds(4, 4, std::to_string(codeOf(19, 3)));
    EXPECT_EQ(t->getNotBetNum(19), 0);
    // A fifth sighting (a stale tag) still answers 0.
    t->showViewPosCPG(2, joined({codeOf(19, 3), codeOf(19, 2)}) + "_2_0_1");
    EXPECT_EQ(t->getNotBetNum(19), 0);
    // Two 45s are in the hand, and no 44 has been seen.
    EXPECT_EQ(t->getNotBetNum(45), 2);
    EXPECT_EQ(t->getNotBetNum(44), 4);
}

TEST_F(MjTable, WaitingPanels) {
    open();
    deal();
    t->showTing(codeOf(11), true);  // no record names the 11
    EXPECT_FALSE(node("node_ting")->isVisible());
    EXPECT_FALSE(node("node_ting/tile_1")->isVisible());

    // Keeping the records lets the same discard be asked about again, as the call further down
    // does.
    t->showTing(kDrawn, true);
    EXPECT_TRUE(node("node_ting")->isVisible());
    EXPECT_TRUE(showsKind(node("node_ting/tile_1"), 45));
    EXPECT_TRUE(showsKind(node("node_ting/tile_2"), 19));
    EXPECT_FALSE(node("node_ting/tile_3")->isVisible());
    EXPECT_EQ(node("node_ting/im_bg")->getContentSize(), (eng::Size{110, 54}));
    EXPECT_TRUE(ctrl(14).getBetCanTing());
    t->showTing(kDrawn);  // without keep the records go
    EXPECT_FALSE(ctrl(14).getBetCanTing());

    // A hand waiting on every kind: the panel's 30 items show the first 30.
    BetCanTing all{28, MjTiles(TileKind::kAll.begin(), TileKind::kAll.end())};
    t->showBetTing(all);
    EXPECT_TRUE(node("node_showBetTing")->isVisible());
    EXPECT_TRUE(node("node_showBetTing/tingItem_30")->isVisible());
    // The list has 34 kinds: 27 suit tiles, then the honours. Item 30 is therefore the third
    // honour, 43, and 44 to 47 are not shown.
    EXPECT_TRUE(showsKind(node("tingItem_30/tile"), TileKind::kAll[29]));
    // The background grows with the number of items: 50 + 37 * 30 = 1160.
    EXPECT_EQ(node("node_showBetTing/im_bg")->getContentSize(), (eng::Size{50 + 37 * 30, 54}));
    EXPECT_EQ(text("tingItem_1/txt_num")->getString(), "3");  // one 11 in the hand
    EXPECT_EQ(text("tingItem_4/txt_num")->getString(), "4");  // no 14 seen
    // A shorter list after a long one must hide the items left from before. The hand holds two
    // 19s, so two are left.
    t->showBetTing(BetCanTing{28, {19}});
    EXPECT_FALSE(node("node_showBetTing/tingItem_2")->isVisible());
    EXPECT_EQ(text("tingItem_1/txt_num")->getString(), "2");
    t->showBetTing(std::nullopt);
    EXPECT_FALSE(node("node_showBetTing")->isVisible());
}

TEST_F(MjTable, EffectsSpeakAndPlayTheirMovements) {
    open();
    t->showEffect(2, ActionType::AnGang);
    ASSERT_EQ(events("MJTEST_VOICE").size(), 1u);
    EXPECT_EQ(events("MJTEST_VOICE")[0], (eng::Value{{"view", 2}, {"kind", 2}, {"n", 3}}));
    // A kong plays two movements: one on the shared place move_0 and one on the place of the seat.
    EXPECT_EQ(movementOn("move_0"), "tx_tu_xiayu");
    EXPECT_EQ(movementOn("move_2"), "tx_zi_gang");

    t->showEffect(4, ActionType::Hu);
    EXPECT_EQ(played("mjgame/sound/hu.mp3"), 1);
    const int line = values::asInteger(events("MJTEST_VOICE").back()["n"], 0);
    // Any line from 10 to 17 is accepted for a win, so the test checks the range and not one
    // number.
    EXPECT_GE(line, 10);
    EXPECT_LE(line, 17);
    EXPECT_EQ(movementOn("move_4"), "tx_zi_hu");

    // Clears the voices of the two effects above, so an empty list shows that this one sends none.
    sent.clear();
    t->showEffect(3, ActionType::Chi);
    EXPECT_TRUE(events("MJTEST_VOICE").empty());
    EXPECT_EQ(movementOn("move_3"), "tx_zi_chi");
}

TEST_F(MjTable, OpenHandsAtTheEnd) {
    open();
    deal();
    const MjTiles cards{codeOf(21), codeOf(45), codeOf(31), codeOf(11)};
    // Gives the seat, its cards and the win as type and tile code. The won 31 is taken out of the
    // row and held in place 14; the rest are sorted like the own hand, 45 then 11 then 21.
    t->showAllHandsTile({{2, joined(cards), "4_" + std::to_string(codeOf(31))}});
    EXPECT_FALSE(node("node_has_tile_2/tile_1")->isVisible());
    // The own closed hand is cleared too, although only seat 2 has cards to show.
    for (int i = 1; i <= 15; ++i) EXPECT_FALSE(ctrl(i).getTileInfo()) << i;
    EXPECT_TRUE(showsKind(node("node_show_2/tile_14"), 31));
    EXPECT_TRUE(showsKind(node("node_show_2/tile_1"), 45));
    EXPECT_TRUE(showsKind(node("node_show_2/tile_2"), 11));
    EXPECT_TRUE(showsKind(node("node_show_2/tile_3"), 21));
    EXPECT_FALSE(node("node_show_2/tile_4")->isVisible());
}

// The scripted driver taps the tile twice and saves the table's picture.
TEST_F(MjTable, DriverDiscardsByTappingAndSavesAScreenshot) {
    auto renderer = eng::OffscreenRenderer::create(1136, 640);
    ASSERT_TRUE(renderer);
    // Takes a plain pointer, so the renderer has to be unset at the end, before the local owner is
    // destroyed.
    eng::Director::instance().setRenderer(renderer.get());
    // The table deals on its own from this parameter, so the script needs no help from deal().
    open({{"deal", true}});
    // The process id keeps test runs on the same machine out of each other's folder.
    const fs::path shots = fs::temp_directory_path() / ("mjtable-shots-" + std::to_string(::getpid()));
    auto parsed = eng::driver::parseScript(
        "wait node_has_tile_1/tile_3/im_bg\ntap node_has_tile_1/tile_3/im_bg\ntap node_has_tile_1/tile_3/im_bg\n"
        "advance 0.2\nwait node_beted_1/tile_1\nshot table.png\n");
    ASSERT_EQ(parsed.error, "");
    eng::driver::ScriptRunner runner(parsed.steps, shots.string());
    // Stops after 600 frames, ten seconds of table time, so a script waiting for a node that never
    // appears ends in a failed check and not in an endless loop.
    for (int i = 0; i < 600 && !runner.finished(); ++i) {
        runner.tick();
        frame();
    }
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(runner.error(), "");
    EXPECT_EQ(events("MJTEST_BET").size(), 1u);
    EXPECT_GT(fs::file_size(shots / "table.png"), 0u);
    eng::Director::instance().setRenderer(nullptr);
    fs::remove_all(shots);
}

}  // namespace

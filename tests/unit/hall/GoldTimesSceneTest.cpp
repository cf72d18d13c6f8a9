// The gold-coin rooms: the level grid rules, the first tab, play ways and the play key, the grid
// filled by every zone-detail message, the join through the game's wait layer in mode 5, taps
// that are drags, the buttons and the animations.
#include "client/hall/GoldTimesScene.h"

#include "HallScenesFixture.h"
#include "client/common/control/RadioButtonCtrl.h"
#include "client/common/layer/WaitLayerInfo.h"
#include "client/hall/node/GoldTimesItemNode.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"

// Tab names give their game id by the number in them, with or without a suffix: "cb_game_8852_new"
// gives 8852, and a name without a number gives none.
TEST(GoldRoomRules, TabsLevelsAndPlayWays) {
    const std::pair<const char*, std::optional<std::int64_t>> tabs[] = {{"check_game_8847", 8847},
                                                                        {"cb_game_8852_new", 8852},
                                                                        {"check_game", std::nullopt},
                                                                        {"check_game_x", std::nullopt}};
    for (const auto& [name, id] : tabs) EXPECT_EQ(goldrooms::gameIdOfTab(name), id) << name;

    // The levels come in the order 3, 1, 2 so that the sorting shows; each card takes gameId from
    // the outer record and yazhu under the name baseNum.
    const eng::Value detail = {{"gameId", 8847},
                               {"timesInfos",
                                {{{"timesType", 3}, {"minNeed", 20000}, {"yazhu", 500}},
                                 {{"timesType", 1}, {"minNeed", 1000}, {"yazhu", 20}},
                                 {{"timesType", 2}, {"minNeed", 5000}, {"yazhu", 100}}}}};
    EXPECT_EQ(goldrooms::levelCards(detail),
              eng::Value::array({{{"gameId", 8847}, {"minNeed", 1000}, {"timesType", 1}, {"baseNum", 20}},
                                 {{"gameId", 8847}, {"minNeed", 5000}, {"timesType", 2}, {"baseNum", 100}},
                                 {{"gameId", 8847}, {"minNeed", 20000}, {"timesType", 3}, {"baseNum", 500}}}));
    EXPECT_EQ(goldrooms::levelCards({{"gameId", 8847}}), eng::Value::array());

    EXPECT_EQ(goldrooms::playWayRows(8847).size(), 5u);
    // idx counts from 1, so the row at position 3 has idx 4.
    EXPECT_EQ(goldrooms::playWayRows(8847)[3], (eng::Value{{"gameid", 8847}, {"idx", 4}}));
    EXPECT_EQ(goldrooms::playWayRows(8850), eng::Value::array());
}

namespace {

// Builds a successful zone-detail record with n levels, highest first, so a grid that merely kept
// the incoming order would fail. levels(2) holds timesType 2 with minNeed 2000, then timesType 1
// with 1000.
eng::Value levels(int n, std::int64_t gameId = 8847) {
    eng::Value infos = eng::Value::array();
    for (int t = n; t >= 1; --t) infos.push_back({{"timesType", t}, {"minNeed", t * 1000}, {"yazhu", t * 10}});
    return {{"result", {{"success", true}}}, {"gameId", gameId}, {"timesInfos", infos}};
}

// Opens the rooms on the first tab and gives the tests their way in: zoneDetail plays the server's
// reply, zoneRequests reads what the scene asked, and cards reads the grid back.
class GoldRooms : public hallscenes::Fixture {
protected:
    void SetUp() override {
        hallscenes::Fixture::SetUp();
        // Installed before the scene opens. Game 8851 belongs to none of these packs, so switching
        // to its tab raises the download question.
        installPacks({"match", "club", "tessaly"});
        rooms = open<GoldTimesScene>();
        step(0.2);  // the first tab after 0.1 s
    }
    // The pointers belong to the room list, so fetch them again after anything that refills it.
    // Children of other types are skipped, and the order is the one in which the list holds them.
    std::vector<GoldTimesItemNode*> cards() const {
        std::vector<GoldTimesItemNode*> out;
        for (const auto& c : rooms->roomList()->getChildren())
            if (auto* card = dynamic_cast<GoldTimesItemNode*>(c.get())) out.push_back(card);
        return out;
    }
    void zoneDetail(const eng::Value& record) {
        publish(CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL, "ResGetGameZoneDetail", record);
        frame();
    }
    // takeFrames empties the record of sent messages, so a second call returns just the requests
    // made since; other messages taken along the way are dropped.
    std::vector<eng::Value> zoneRequests() {
        std::vector<eng::Value> out;
        for (const auto& [id, body] : takeFrames())
            if (id == CMD::GATE_SERVER::REQ_GET_GAMEZONE_DETAIL) out.push_back(decode("ReqGetGameZoneDetail", body));
        return out;
    }
    eng::CheckBox* tab(std::int64_t gameId) const {
        return dynamic_cast<eng::CheckBox*>(
            rooms->getResourceNode()->findByPath("check_game_" + std::to_string(gameId)));
    }
    static eng::Node* joinButton(GoldTimesItemNode* card) { return card->getResourceNode()->findByPath("btn_join"); }

    std::shared_ptr<GoldTimesScene> rooms;
};

}  // namespace

TEST_F(GoldRooms, OpensOnTlyWithItsPlayWaysAndAsksForItsLevels) {
    EXPECT_EQ(rooms->lastGame(), gameConfig::gameId::TLY);
    EXPECT_TRUE(tab(8847)->isSelected());
    EXPECT_FALSE(tab(8851)->isSelected());
    EXPECT_EQ(zoneRequests(), (std::vector<eng::Value>{{{"gameId", 8847}, {"roomType", 2}}}));
    EXPECT_EQ(eng::UserDefault::instance().getIntegerForKey("createSelectGame"), 8847);
    EXPECT_TRUE(audio->music().ends_with("platfrom/sound/hallbg.mp3")) << audio->music();

    const auto& ways = rooms->wayBoxes();
    ASSERT_EQ(ways.size(), 5u);
    EXPECT_EQ(rooms->playKey(), 1);
    for (std::size_t i = 0; i < ways.size(); ++i) {
        // Each way box has two pictures, img_p for the chosen box and img_n for the rest, and
        // exactly one of them is visible.
        EXPECT_EQ(ways[i]->getChildByName("img_p")->isVisible(), i == 0) << i;
        EXPECT_EQ(ways[i]->getChildByName("img_n")->isVisible(), i != 0) << i;
    }
    EXPECT_TRUE(ways[0]->getChildByName("flag")->isVisible());
    EXPECT_FALSE(ways[2]->getChildByName("flag")->isVisible());

    tap(tab(8847));  // the game shown: nothing more
    frame();
    EXPECT_TRUE(zoneRequests().empty());
}

TEST_F(GoldRooms, EveryZoneDetailFillsTheGridInRowsOfFour) {
    zoneDetail(levels(9));
    auto grid = cards();
    ASSERT_EQ(grid.size(), 9u);
    // Nine cards in rows of four need three rows of 160, which makes 480; the last row's centre is
    // therefore 80 above the bottom.
    EXPECT_FLOAT_EQ(rooms->roomList()->getInnerContainerSize().height, 480);
    // The first level top left, then left to right, row by row.
    EXPECT_EQ(grid[0]->_info["timesType"], 1);
    EXPECT_LT(grid[0]->getPositionX(), grid[1]->getPositionX());
    EXPECT_GT(grid[0]->getPositionY(), grid[4]->getPositionY());
    EXPECT_FLOAT_EQ(grid[4]->getPositionX(), grid[0]->getPositionX());
    EXPECT_FLOAT_EQ(grid[8]->getPositionY(), 80);

    // Switching tabs empties the grid; a late reply of the previous game fills it with that game.
    tap(tab(8851));
    frame();
    EXPECT_EQ(rooms->lastGame(), 8851);
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(rooms->wayBoxes().size(), 3u);
    EXPECT_EQ(alertText(), "未安装游戏，是否确定下载？");
    zoneDetail(levels(2));
    ASSERT_EQ(cards().size(), 2u);
    EXPECT_EQ(cards()[0]->_info["gameId"], 8847);
    // One row in a grid taller than it: still the top row.
    EXPECT_FLOAT_EQ(cards()[0]->getPositionY(), rooms->roomList()->getContentSize().height - 80);
    // Without timesInfos there are no levels, and the old cards go.
    zoneDetail({{"gameId", 8851}});
    EXPECT_TRUE(cards().empty());
}

TEST_F(GoldRooms, ATapJoinsThroughTheGamesWaitLayerWithThePlayKey) {
    auto detail = levels(1);
    // Values unlike those of levels() show that the join info is taken from the tapped card.
    detail["timesInfos"] = {{{"timesType", 7}, {"minNeed", 90000}, {"yazhu", 700}}};
    zoneDetail(detail);
    tap(rooms->wayBoxes()[3]);
    frame();
    // The play key is the box's position plus one, so box 3 gives 4.
    EXPECT_EQ(rooms->playKey(), 4);
    EXPECT_TRUE(rooms->wayBoxes()[3]->getChildByName("img_p")->isVisible());
    EXPECT_FALSE(rooms->wayBoxes()[0]->getChildByName("img_p")->isVisible());

    auto* card = cards().at(0);
    tap(joinButton(card));
    ASSERT_EQ(openedPaths(), std::vector<std::string>{"tessaly/layer/WaitLayer"});
    const eng::Value& info = uitest::opened()[0].info;
    EXPECT_EQ(info["type"], 5);
    EXPECT_EQ(info["goldType"], 7);
    EXPECT_EQ(info["socketId"], 8847);
    EXPECT_EQ(info["socketType"], 2);
    EXPECT_EQ(info["minNeed"], 90000);
    EXPECT_EQ(info["playKey"], 4);
    EXPECT_EQ(WaitLayerInfo::matchingParam(info["socketId"], info["playKey"]), "8847_playKey_4");
}

TEST_F(GoldRooms, DragsAreNotTaps) {
    zoneDetail(levels(9));
    auto* button = joinButton(cards().at(0));
    const eng::Vec2 at = centreOf(button);

    // A vertical drag is taken over by the grid: the card hears it cancelled.
    touch(eng::EventTouch::Phase::Began, at);
    touch(eng::EventTouch::Phase::Moved, at + eng::Vec2{0, -15});
    touch(eng::EventTouch::Phase::Moved, at + eng::Vec2{0, -30});
    touch(eng::EventTouch::Phase::Ended, at + eng::Vec2{0, -30});
    // The second of waiting would let a delayed opening show up too.
    step(1);
    EXPECT_TRUE(openedPaths().empty());

    // The card compares its own position across: moved 41 px it is a drag, 40 px still a tap.
    auto* grid = rooms->roomList();
    const float gridX = grid->getPositionX();
    for (float shift : {41.0f, -41.0f, 40.0f}) {
        const eng::Vec2 start = centreOf(button);
        // The finger stays put and the grid moves under it between press and release, so only the
        // card's own shift can tell a drag from a tap.
        touch(eng::EventTouch::Phase::Began, start);
        grid->setPositionX(gridX + shift);
        touch(eng::EventTouch::Phase::Ended, start);
        // Put back each time, or the shifts would add up.
        grid->setPositionX(gridX);
    }
    // One opening for three tries: both 41 px shifts are refused, in either direction.
    EXPECT_EQ(openedPaths(), std::vector<std::string>{"tessaly/layer/WaitLayer"});
}

TEST_F(GoldRooms, ButtonsAndAnimations) {
    auto* top = rooms->getResourceNode()->getChildByName("node_top");
    auto* node = rooms->getResourceNode()->getChildByName("node");
    step(0.5);
    EXPECT_FLOAT_EQ(top->getPositionY(), 0);
    EXPECT_EQ(node->getOpacity(), 255);

    tap(top->findByPath("btn_logout"));
    EXPECT_EQ(alertText(), "你确定注销吗？");
    // Taken away because an open question could catch the next tap.
    alert()->removeFromParent();

    tap(top->findByPath("btn_back"));
    // Read while the scene is still leaving: the top bar has slid up by about 100 and the content
    // is fading. Another 0.3 s is enough for the hall's scene to be running.
    step(0.25);
    EXPECT_NEAR(top->getPositionY(), 100, 10);
    EXPECT_LT(node->getOpacity(), 160);
    step(0.3);
    // The hall is looked for as the first child, since the running scene merely carries it.
    auto* running = eng::Director::instance().getRunningScene();
    ASSERT_NE(running, scene.get());
    EXPECT_NE(dynamic_cast<HallScene*>(running->getChildren().front().get()), nullptr);
}

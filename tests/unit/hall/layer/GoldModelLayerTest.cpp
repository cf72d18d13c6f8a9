// The older gold-coin room list: the game shown first, the check boxes, the requests, and the
// rows built from the first zone-detail message only.
#include "client/hall/layer/GoldModelLayer.h"

#include "client/hall/node/GoldTimesItemNode.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "tests/unit/hall/HallScenesFixture.h"

TEST(GoldModelRules, FirstGameAndRows) {
    // The stored game wins when it is in the installed list. Neither 0 nor a game missing from the
    // list counts, and then the first installed one is taken; an empty list gives no game at all.
    EXPECT_EQ(goldmodel::firstGame(8851, {8847, 8851}), 8851);
    EXPECT_EQ(goldmodel::firstGame(0, {8847, 8851}), 8847);
    EXPECT_EQ(goldmodel::firstGame(8853, {8851}), 8851);
    EXPECT_EQ(goldmodel::firstGame(8853, {}), std::nullopt);

    eng::Value infos = eng::Value::array();
    // Five levels out of order show two things: a row takes four cards, so the fifth starts a
    // second row, and the order of the message is kept and not sorted by timesType.
    for (int t : {3, 1, 2, 5, 4}) infos.push_back({{"timesType", t}, {"minNeed", t}, {"yazhu", t}});
    auto rows = goldmodel::cardRows({{"gameId", 1}, {"timesInfos", infos}}, 8847);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 4u);
    // The game comes from the second argument, 8847, and not from the message's own gameId of 1.
    // The message's yazhu is handed on as baseNum.
    EXPECT_EQ(rows[0][0], (eng::Value{{"gameId", 8847}, {"minNeed", 3}, {"timesType", 3}, {"baseNum", 3}}));
    EXPECT_EQ(rows[1][0]["timesType"], 4);
    // Cards are numbered from 1 and stand 250 apart: 125 for the first and 125 + 3 * 250 = 875 for
    // the fourth.
    EXPECT_FLOAT_EQ(goldmodel::cardCentre(1).x, 125);
    EXPECT_FLOAT_EQ(goldmodel::cardCentre(4).x, 875);
    EXPECT_FLOAT_EQ(goldmodel::cardCentre(2).y, 92.5f);
}

namespace {

class GoldModel : public hallscenes::Fixture {
protected:
    GoldModelLayer* openLayer() {
        // 8847 is the game the window is opened for. The tests store or send 8851 beside it to
        // show which of the two is used.
        auto made = UiManager::Instance().openWindow("hall/layer/GoldModelLayer", 8847);
        frame();
        return dynamic_cast<GoldModelLayer*>(made.get());
    }
    static eng::CheckBox* box(GoldModelLayer* l, std::int64_t id) {
        return dynamic_cast<eng::CheckBox*>(l->getResourceNode()->findByPath("check_game_" + std::to_string(id)));
    }
    // Takes the sent frames out of the connection, so each call returns only what was sent since
    // the last one. Requests other than the two kinds for game rooms are taken out too, but not
    // returned.
    std::vector<std::pair<std::uint32_t, eng::Value>> requests() {
        std::vector<std::pair<std::uint32_t, eng::Value>> out;
        for (const auto& [id, body] : takeFrames()) {
            if (id == CMD::GATE_SERVER::REQ_GET_GAMEZONE_DETAIL)
                out.emplace_back(id, decode("ReqGetGameZoneDetail", body));
            if (id == CMD::GATE_SERVER::REQ_GAME_ROOM_LIST) out.emplace_back(id, decode("ReqGameRoomList", body));
        }
        return out;
    }
};

}  // namespace

TEST_F(GoldModel, TheStoredGameFirstAndItsLevelsOnEntry) {
    installPacks({"match", "club", "tessaly", "pdk"});
    // The stored game takes precedence over the 8847 that the window is opened with.
    eng::UserDefault::instance().setIntegerForKey("createSelectGame", 8851);
    auto* layer = openLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->selectedGame(), 8851);
    EXPECT_TRUE(box(layer, 8851)->isSelected());
    EXPECT_FALSE(box(layer, 8847)->isSelected());
    // Opening asks for the zone detail of the selected game. Choosing a game by tap asks for the
    // room list instead, so the two paths send different messages.
    EXPECT_EQ(requests(), (std::vector<std::pair<std::uint32_t, eng::Value>>{
                              {CMD::GATE_SERVER::REQ_GET_GAMEZONE_DETAIL, {{"gameId", 8851}, {"roomType", 2}}}}));

    tap(box(layer, 8847));
    frame();
    EXPECT_TRUE(box(layer, 8847)->isSelected());
    EXPECT_FALSE(box(layer, 8851)->isSelected());
    // The selected box shows sprite_game_n and the others show sprite_game_p.
    EXPECT_TRUE(box(layer, 8847)->getChildByName("sprite_game_n")->isVisible());
    EXPECT_FALSE(box(layer, 8847)->getChildByName("sprite_game_p")->isVisible());
    EXPECT_TRUE(box(layer, 8851)->getChildByName("sprite_game_p")->isVisible());
    EXPECT_EQ(requests(),
              (std::vector<std::pair<std::uint32_t, eng::Value>>{
                  {CMD::GATE_SERVER::REQ_GAME_ROOM_LIST, {{"gameId", 8847}, {"timesType", 100}, {"fangkaJinbi", 2}}}}));

    // A game without its pack asks to download it; its finish selects it again.
    tap(box(layer, 8852));
    frame();
    EXPECT_EQ(alertText(), "未安装游戏，是否确定下载？");
    // The pack must be in place before the finish event is sent, because the event selects the
    // game again and this time it has to be found installed.
    installPacks({"match", "club", "scmj"});
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, eng::Value(8852));
    EXPECT_EQ(requests().back().second["gameId"], 8852);
}

TEST_F(GoldModel, OnlyTheFirstZoneDetailBuildsTheList) {
    auto* layer = openLayer();
    EXPECT_EQ(layer->selectedGame(), std::nullopt);  // no game installed
    eng::Value infos = eng::Value::array();
    // Five levels fill one row of four cards and start a second, hence the two list items below.
    for (int t = 1; t <= 5; ++t) infos.push_back({{"timesType", t}, {"minNeed", t * 1000}, {"yazhu", t * 10}});
    publish(CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL, "ResGetGameZoneDetail",
            {{"gameId", 8851}, {"timesInfos", infos}});
    auto* list = dynamic_cast<eng::ListView*>(layer->getResourceNode()->findByPath("list_game"));
    ASSERT_EQ(list->getItems().size(), 2u);
    auto* card = dynamic_cast<GoldTimesItemNode*>(list->getItems()[0]->getChildren().front().get());
    ASSERT_NE(card, nullptr);
    // The cards carry the game the window was opened for, although the message names 8851.
    EXPECT_EQ(card->_info["gameId"], 8847);
    // This message has no levels, so a rebuild would change the list. Two items still there mean
    // it was ignored.
    publish(CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL, "ResGetGameZoneDetail", {{"gameId", 8851}});
    EXPECT_EQ(list->getItems().size(), 2u);

    // A weak pointer, so that the test does not keep the window alive itself. The raw layer
    // pointer may dangle once the window is closed and is not used after the tap.
    std::weak_ptr<eng::Node> held = layer->shared_from_this();
    tap(layer->getResourceNode()->findByPath("btn_quit"));
    frame();
    auto still = held.lock();  // a closed window may already be gone
    EXPECT_TRUE(!still || still->getParent() == nullptr);
}

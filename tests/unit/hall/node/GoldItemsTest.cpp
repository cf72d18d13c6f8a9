// The cards and tabs of the gold-coin rooms and the hundred-player room card: their pictures,
// texts, join data and what a tap does.
#include "client/app/manager/DataManager.h"
#include "client/app/models/gameConfig.h"
#include "client/cmd/CMD.h"
#include "client/hall/node/BRRoomItemNode.h"
#include "client/hall/node/GoldTimesItemNode.h"
#include "client/hall/node/GoldWfItemNode.h"
#include "engine/scene/Sprite.h"
#include "tests/support/RegistrySnapshot.h"
#include "tests/support/UiTestFixture.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

// Three groups of rule functions are tested with plain values: level cards, play-way tabs and
// hundred-player cards. The fixture tests then build the real nodes, read their pictures and
// texts, and tap their buttons. A tap ends in a sent JOIN_GOLD_GAME message, an opened window or a
// toast, and the fixture's recorders hold these for the checks. The recorders add up within a
// test, so later counts include the results of earlier taps.
TEST(GoldCardRules, PicturesTextsAndJoinData) {
    const std::pair<eng::Value, const char*> levels[] = {
        {1, "type_1.png"}, {"4", "type_4.png"}, {5, "type_5.png"}, {7, "type_5.png"}};
    // Levels may come as numbers or numeric strings. A level above the last picture falls back to
    // it, so 7 shows type_5.png.
    for (const auto& [level, file] : levels)
        EXPECT_EQ(goldcard::levelPicture(level), std::string("hall/image/goldgame/timesType/") + file) << level.dump();
    EXPECT_EQ(goldcard::minNeedText(5000), "准入：5000");
    // A difference of 40 still counts as a tap in either direction, and 41 does not: 140 and 60
    // pass against 100, while 141 and 59 fail.
    EXPECT_TRUE(goldcard::isTap(100, 140));
    EXPECT_TRUE(goldcard::isTap(100, 60));
    EXPECT_FALSE(goldcard::isTap(100, 141));
    EXPECT_FALSE(goldcard::isTap(100, 59));

    // The game configuration is shared by the whole process, so it is reloaded from an empty
    // object before the lookups. Otherwise the result could depend on what an earlier test loaded.
    gameConfig::reloadGameConfig(eng::Value::object());
    const eng::Value join = goldcard::joinData(
        {{"gameId", 8847}, {"minNeed", 90000}, {"timesType", 7}, {"baseNum", 700}});
    EXPECT_EQ(join["waitLayer"], "tessaly/layer/WaitLayer");
    EXPECT_EQ(join["joinInfo"]["type"], 5);
    // The join data keeps the real timesType 7, although the picture for that level stops at 5.
    EXPECT_EQ(join["joinInfo"]["goldType"], 7);
    EXPECT_EQ(join["joinInfo"]["socketId"], 8847);
    EXPECT_EQ(join["joinInfo"]["socketType"], 2);
    EXPECT_EQ(join["joinInfo"]["minNeed"], 90000);
    EXPECT_EQ(goldcard::joinData({{"gameId", 8850}})["waitLayer"], "dds.layer.WaitLayer");
    // A game id without a wait layer gives an empty path, not an error.
    EXPECT_EQ(goldcard::joinData({{"gameId", 1}})["waitLayer"], "");
}

TEST(GoldWayRules, ThePicturesOfAPlayWayAndItsFlag) {
    gameConfig::reloadGameConfig(eng::Value::object());
    // The flag argument picks the file suffix: false gives _p and true gives _n. Way 6 of game
    // 8847, and game 8850 at way 1, have no picture and give nullopt.
    EXPECT_EQ(goldway::picture(8847, 1, false), "hall/image/goldgame/wf/img_tly_lzbxp_p.png");
    EXPECT_EQ(goldway::picture(8847, 3, true), "hall/image/goldgame/wf/img_tly_jdbxp_n.png");
    EXPECT_EQ(goldway::picture(8847, 6, true), std::nullopt);
    EXPECT_EQ(goldway::picture(8850, 1, true), std::nullopt);
    // The flag depends on both game and way: 8847 has one for way 2 but none for way 3.
    EXPECT_EQ(goldway::flag(8847, 2), "hall/image/goldgame/wfFlag/img_wf_flag_tly_fbxj.png");
    EXPECT_EQ(goldway::flag(8847, 3), std::nullopt);
    EXPECT_EQ(goldway::flag(8851, 1), std::nullopt);
}

TEST(BRRoomRules, LoadPicturesAndWhatATapDoes) {
    const std::pair<int, const char*> loads[] = {{50, "yong"}, {40, "yong"}, {39, "hot"},
                                                 {31, "hot"},  {30, "liu"},  {0, "liu"}};
    // The pairs sit on both sides of the limits: 40 and more is "yong", 31 to 39 is "hot", 30 and
    // less is "liu".
    for (const auto& [players, state] : loads)
        EXPECT_EQ(brroom::statePicture(players), std::string("hall/image/brc/sprite_") + state + ".png") << players;
    // The two name builders put the number in different places, before "_qu" in one and after
    // "qu_" in the other, so they cannot be swapped.
    EXPECT_EQ(brroom::quPicture(3), "hall/image/brc/sprite_3_qu.png");
    EXPECT_EQ(brroom::qu2Picture(3), "hall/image/brc/sprite_qu_3.png");

    struct Case {
        eng::Value card;
        eng::Value gold;
        brroom::Tap tap;
    };
    // Game 8855 is crowded at 50 watchers but not at 49, while 8866 can still be joined at 60.
    // Gold equal to minNeed is enough: 100 against 100 joins, 100 against 101 does not. In the
    // last row gold is the string "20" and is still compared as a number with 500.
    const Case cases[] = {
        {{{"gameId", 8855}, {"currentWatchPlayerNum", 50}, {"minNeed", 0}}, 100, brroom::Tap::Crowded},
        {{{"gameId", 8866}, {"currentWatchPlayerNum", 60}, {"minNeed", 0}}, 100, brroom::Tap::Join},
        {{{"gameId", 8855}, {"currentWatchPlayerNum", 49}, {"minNeed", 101}}, 100, brroom::Tap::NoGold},
        {{{"gameId", 8855}, {"currentWatchPlayerNum", 49}, {"minNeed", 100}}, 100, brroom::Tap::Join},
        {{{"gameId", 8866}, {"currentWatchPlayerNum", 70}, {"minNeed", 500}}, "20", brroom::Tap::NoGold},
    };
    for (const auto& c : cases) EXPECT_EQ(brroom::tapOf(c.card, c.gold), c.tap) << c.card.dump();

    // The single serverInfo object comes out as a one-element array in arrSafeIps, and gameId
    // comes out as socketId.
    const eng::Value info = brroom::joinInfo(
        {{"gameId", 8855}, {"timesType", 2}, {"roomId", 301}, {"serverInfo", {{"ip", "10.0.0.9"}, {"port", 9000}}}});
    EXPECT_EQ(info["type"], 8);
    EXPECT_EQ(info["arrSafeIps"], eng::Value::array({{{"ip", "10.0.0.9"}, {"port", 9000}}}));
    EXPECT_EQ(info["roomId"], 301);
    EXPECT_EQ(info["socketId"], 8855);
    EXPECT_EQ(info["socketType"], 2);
    EXPECT_EQ(info["timesType"], 2);
}

namespace {

class GoldItems : public rewardstest::Fixture {
protected:
    void SetUp() override {
        rewardstest::Fixture::SetUp();
        // The snapshot is taken before the recording entries are registered, so it holds the
        // registry as it was without them. The list of opened windows is cleared last, so that the
        // tests count from zero.
        registry = std::make_unique<testsupport::RegistrySnapshot>();
        for (const char* path : {"yaodiren/layer/WaitLayer", "hall/layer/ShopLayer"}) uitest::registerRecording(path);
        uitest::opened().clear();
    }
    // Builds a node of the given type, places it and keeps a reference in views until TearDown.
    // The position matters for taps: cards built in one test need places of their own, or their
    // buttons would lie on top of each other.
    template <class T>
    T* build(const eng::Value& info, eng::Vec2 at = {568, 320}) {
        auto view = ViewBase::create<T>(nullptr, "", info).view;
        EXPECT_NE(view, nullptr);
        scene->addChild(view);
        view->setPosition(at);
        views.push_back(view);
        return view.get();
    }
    static eng::Node* child(ViewBase* v, const char* path) { return v->getResourceNode()->findByPath(path); }
    static std::string picture(ViewBase* v, const char* path) {
        auto* s = dynamic_cast<eng::Sprite*>(child(v, path));
        // A child that is missing, is no sprite or has no texture gives an empty string, so the
        // comparison fails with a readable message instead of a crash.
        return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    }
    void TearDown() override {
        // The nodes are released first, while the registry entries and the base fixture are still
        // there.
        views.clear();
        registry.reset();
        rewardstest::Fixture::TearDown();
    }
    std::vector<std::shared_ptr<eng::Node>> views;
    std::unique_ptr<testsupport::RegistrySnapshot> registry;
};

}  // namespace

TEST_F(GoldItems, ALevelCardShowsItsLevelAndSendsTheJoinOnATap) {
    auto* card = build<GoldTimesItemNode>({{"gameId", 8847}, {"minNeed", 5000}, {"timesType", 7}, {"baseNum", 100}});
    EXPECT_EQ(picture(card, "sprite_timesType"), "hall/image/goldgame/timesType/type_5.png");
    EXPECT_EQ(dynamic_cast<eng::Text*>(child(card, "txt_base"))->getString(), "100");
    EXPECT_EQ(dynamic_cast<eng::Text*>(child(card, "txt_minNeed"))->getString(), "准入：5000");
    tap(child(card, "btn_join"));
    // Stops the test here if the message is not there, because the next line reads sent[0].
    ASSERT_EQ(sentNames(), std::vector<std::string>{"JOIN_GOLD_GAME"});
    EXPECT_EQ(sent[0].data["joinInfo"]["goldType"], 7);
    EXPECT_EQ(audio->playingEffects().size(), 1u);  // the click
    // A touch released outside is no tap.
    touch(eng::EventTouch::Phase::Began, centreOf(child(card, "btn_join")));
    touch(eng::EventTouch::Phase::Ended, {5, 5});
    // Still the one message from the first tap: the touch began on the button but ended at {5, 5}.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(GoldItems, APlayWayTabShowsItsPicturesAndFlag) {
    auto* tab = build<GoldWfItemNode>({{"gameid", 8847}, {"idx", 2}});
    // The suffixes cross over: the child img_n shows the _p file and img_p shows the _n file.
    EXPECT_EQ(picture(tab, "cb/img_n"), "hall/image/goldgame/wf/img_tly_lzxp_p.png");
    EXPECT_EQ(picture(tab, "cb/img_p"), "hall/image/goldgame/wf/img_tly_lzxp_n.png");
    EXPECT_TRUE(child(tab, "cb/flag")->isVisible());
    EXPECT_EQ(picture(tab, "cb/flag"), "hall/image/goldgame/wfFlag/img_wf_flag_tly_fbxj.png");
    auto* plain = build<GoldWfItemNode>({{"gameid", 8855}, {"idx", 1}});
    EXPECT_FALSE(child(plain, "cb/flag")->isVisible());
}

TEST_F(GoldItems, AHundredPlayerCard) {
    // The player's gold is set before the taps. With 1000 gold the card asking for 500 can be
    // joined and the one asking for 1001 cannot.
    DataManager::Instance().getMySelf()->setGold(1000);
    const eng::Value base = {{"gameId", 8855},
                             {"timesType", 2},
                             {"currentWatchPlayerNum", 31},
                             {"index", 3},
                             {"minNeed", 500},
                             {"roomId", 301},
                             {"serverInfo", {{"ip", "10.0.0.9"}, {"port", 9000}}}};
    // 31 watchers give the "hot" picture and timesType 2 picks sprite_2_qu. The index affects the
    // layout: 3 puts the state picture at x -108, while the card with index 2 below has it at -76.
    auto* third = build<BRRoomItemNode>(base);
    EXPECT_EQ(picture(third, "sprite_state"), "hall/image/brc/sprite_hot.png");
    EXPECT_FLOAT_EQ(child(third, "sprite_state")->getPositionX(), -108);
    EXPECT_FLOAT_EQ(child(third, "sprite_qu")->getPositionY(), 8);
    EXPECT_EQ(picture(third, "sprite_qu"), "hall/image/brc/sprite_2_qu.png");
    tap(child(third, "btn_join"));
    ASSERT_EQ(uitest::opened().size(), 1u);
    EXPECT_EQ(uitest::opened()[0].path, "yaodiren/layer/WaitLayer");
    EXPECT_EQ(uitest::opened()[0].info["type"], 8);

    eng::Value crowded = base;
    // 50 is the first crowded count for game 8855, so this tap gives a toast and no window.
    crowded["currentWatchPlayerNum"] = 50;
    crowded["index"] = 2;
    auto* full = build<BRRoomItemNode>(crowded, {300, 320});
    EXPECT_FLOAT_EQ(child(full, "sprite_state")->getPositionX(), -76);
    tap(child(full, "btn_join"));
    EXPECT_EQ(toasts().back(), "当前区相对拥挤，请选择其他游戏区，体验更加。");

    eng::Value dear = base;
    dear["minNeed"] = 1001;
    auto* poor = build<BRRoomItemNode>(dear, {850, 320});
    tap(child(poor, "btn_join"));
    EXPECT_EQ(toasts().back(), "余额不足,不能继续游戏");
    // Two windows in all: the wait layer from the first card and the shop from the third. The
    // crowded card added none.
    ASSERT_EQ(uitest::opened().size(), 2u);
    EXPECT_EQ(uitest::opened()[1].path, "hall/layer/ShopLayer");
    EXPECT_EQ(uitest::opened()[1].info, (eng::Value{{"type", 1}}));
    // One sound for each of the three taps, so a refused tap clicks too.
    EXPECT_EQ(audio->playingEffects().size(), 3u);
}

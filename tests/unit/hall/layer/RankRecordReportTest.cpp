// Rankings, the room records and the player reports on the manual clock.
#include "client/app/manager/GameManager.h"
#include "client/club/ClubData.h"
#include "client/club/ClubHttp.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/AlertLayer.h"
#include "client/hall/layer/NewRankLayer.h"
#include "client/hall/layer/RankLayer.h"
#include "client/hall/layer/RecordMoreLayer.h"
#include "client/hall/layer/ReportLayer.h"
#include "client/hall/layer/ShowDetailLayer.h"
#include "client/hall/layer/UserInfoLayer.h"
#include "client/hall/node/RankItemNode.h"
#include "client/rcs/TableView.h"
#include "client/rcs/Utils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "tests/support/UiTestFixture.h"
#include "tests/unit/hall/layer/HallWindowFixture.h"

namespace {

using Phase = eng::EventTouch::Phase;

// --- Rankings -------------------------------------------------------------------------------

class Ranking : public hallwin::Fixture {};

// Twelve rows go in with number i, playerId 10000 + i and sumScore 100 * i. Two of them are then
// changed so that the fallback text and the shortened score each have one known cell to check.
// Cell indexes start at 0, so cell 3 holds number 4 and id 10004.
TEST_F(Ranking, TheWeeklyListShowsMedalsNumbersAndScores) {
    eng::Value rows = eng::Value::array();
    for (int i = 1; i <= 12; ++i) {
        eng::Value r{
            {"number", i}, {"playerId", 10000 + i}, {"nick", "玩家" + std::to_string(i)}, {"sumScore", 100 * i}};
        // Row 5, at index 4, goes without "name". Its detail text must then fall back to the
        // no-data wording checked below.
        if (i != 5) r["name"] = "第" + std::to_string(i) + "名";
        rows.push_back(r);
    }
    // Large scores are shortened to units of ten thousand with one decimal: 2345678 / 10000 =
    // 234.5678, shown as 234.6万. Row 2 keeps its 200, which is printed as it is.
    rows[0]["sumScore"] = 2345678;
    auto* w = open<NewRankLayer>("hall/layer/NewRankLayer", eng::Value::array({{{"thisWeek", rows}}, {{"img", ""}}}));
    auto* list = at<eng::ListView>(w, "panel_content/list_rank");
    ASSERT_EQ(list->getItems().size(), 12u);
    auto cell = [&](int i, const char* name) { return list->getItems()[i]->findDescendantByName(name); };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Medal and number exclude each other: indexes 0 to 2 show the sprite, and from index 3 on
        // the text takes its place.
        EXPECT_EQ(cell(i, "sprite_rank")->isVisible(), i < 3);
        EXPECT_EQ(cell(i, "txt_rank")->isVisible(), i >= 3);
    }
    EXPECT_EQ(dynamic_cast<eng::Text*>(cell(3, "txt_rank"))->getString(), "4");
    EXPECT_EQ(dynamic_cast<eng::Text*>(cell(0, "txt_score"))->getString(), "234.6万");
    EXPECT_EQ(dynamic_cast<eng::Text*>(cell(1, "txt_score"))->getString(), "200");
    EXPECT_EQ(dynamic_cast<eng::Text*>(cell(4, "txt_detial"))->getString(), "没有相关数据");
    EXPECT_EQ(dynamic_cast<eng::Text*>(cell(3, "txt_id"))->getString(), "10004");

    // Tab 2 is chosen first; tab 5 takes the highlight and shows the same rows.
    auto tab = [&](int i) { return at<eng::CheckBox>(w, "panel_content/check_type_" + std::to_string(i)); };
    EXPECT_TRUE(tab(2)->isSelected());
    tap(tab(5));
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tab(i)->isSelected(), i == 5);
        // The highlight is a pair of sprites swapped by hand: sprite_game_n belongs to the chosen
        // tab and sprite_game_p to the others, so both must flip together with the selected state.
        EXPECT_EQ(tab(i)->getChildByName("sprite_game_n")->isVisible(), i == 5);
        EXPECT_EQ(tab(i)->getChildByName("sprite_game_p")->isVisible(), i != 5);
    }
    EXPECT_EQ(list->getItems().size(), 12u);
    tap(tab(5));  // the chosen tab again
    // The tabs act as a radio group, so a tap on the chosen check box must not toggle it off and
    // leave the window with no tab.
    EXPECT_TRUE(tab(5)->isSelected());

    tap(at(w, "panel_content/btn_detail"));
    EXPECT_EQ(countOnScene<ShowDetailLayer>(), 1);
}

// Opens the club and player ranking without letting its entrance finish, so a test decides with
// step() how far the slide has come before it taps or answers.
class RankPanel : public hallwin::Fixture {
protected:
    RankLayer* openPanel() {
        // Not settled: the slide is what these tests watch.
        auto* w = dynamic_cast<RankLayer*>(UiManager::Instance().openWindow("hall/layer/RankLayer").get());
        closed = 0;
        // The counter tells that the close callback ran, which can be seen before the window
        // itself has left the scene.
        w->setCloseCallback([this] { ++closed; });
        return w;
    }
    // Reads one named text from the table's cells in display order. A missing table and a table
    // without cells both give an empty vector, and null cells are skipped. The name must exist in
    // the cells that are there, because the cast result is used unchecked.
    static std::vector<std::string> cellTexts(RankLayer* w, const char* name) {
        std::vector<std::string> v;
        auto* table = dynamic_cast<TableView*>(w->getResourceNode()->findDescendantByName("tableview"));
        for (int i = 0; table && i < table->numberOfCells(); ++i)
            if (auto* c = table->cellAtIndex(i))
                v.push_back(dynamic_cast<eng::Text*>(c->findDescendantByName(name))->getString());
        return v;
    }
    int closed = 0;
};

// The entrance gates both input and network: until it ends, a cover tap is dropped and no ranking
// is asked for. The two steps add up to 0.1 + 0.25 = 0.35 seconds, by which time the panel rests
// at x = 0 and the club request is out.
TEST_F(RankPanel, SlidesInThenAsksForTheClubsAndLeavesOnACoverTap) {
    auto* w = openPanel();
    eng::Node* cover = at(w, "layout_cover");
    EXPECT_TRUE(cover->isVisible());
    step(0.1);
    tap(cover);  // ignored while the panel slides
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(asked("getClubRank").empty());
    step(0.25);
    EXPECT_FLOAT_EQ(at(w, "img_bg")->getPositionX(), 0);
    EXPECT_EQ(asked("getClubRank"), std::vector<std::string>{hallcfg::at("getClubRank")});
    answer("getClubRank",
           R"({"success":true,"data":[{"club_name":"甲","liveness":9},{"club_name":"乙","liveness":3}]})");
    EXPECT_EQ(cellTexts(w, "text_club_name"), (std::vector<std::string>{"甲", "乙"}));
    // The place number comes from the position in the reply, counted from 1, since the reply
    // carries no rank of its own.
    EXPECT_EQ(cellTexts(w, "text_index"), (std::vector<std::string>{"1", "2"}));

    tap(cover);
    // The callback fires on the tap itself, while the window needs the following 0.35 seconds to
    // leave the scene.
    EXPECT_EQ(closed, 1);
    step(0.35);
    EXPECT_EQ(countOnScene<RankLayer>(), 0);
}

// Covers two requests in flight at once: the club list asked for after the slide is still
// unanswered when the player tab sends its own. A reply must land in its own tab's list, whichever
// tab is showing.
TEST_F(RankPanel, EachTabKeepsItsOwnList) {
    auto* w = openPanel();
    step(0.35);
    tap(at(w, "img_bg/btn_player"));
    // The chosen tab's button stops taking touches and the other one takes them, so the shown tab
    // cannot be tapped again.
    EXPECT_FALSE(at<eng::Button>(w, "img_bg/btn_player")->isTouchEnabled());
    EXPECT_TRUE(at<eng::Button>(w, "img_bg/btn_club")->isTouchEnabled());
    EXPECT_TRUE(at(w, "img_bg/node_player")->isVisible());
    ASSERT_EQ(asked("getPlayerRank").size(), 1u);
    // The club reply arrives while the player tab is chosen: stored, not shown.
    answer("getClubRank", R"({"success":true,"data":[{"club_name":"甲","liveness":9}]})");
    EXPECT_TRUE(cellTexts(w, "text_player_name").empty());
    answer("getPlayerRank", R"({"success":true,"data":[{"nickname":"一二三四五六七八","big_winner_times":42}]})");
    // Nicknames are cut by characters: of the eight sent, the first six remain.
    EXPECT_EQ(cellTexts(w, "text_player_name"), std::vector<std::string>{"一二三四五六"});
    EXPECT_EQ(cellTexts(w, "text_h"), std::vector<std::string>{"42"});
    tap(at(w, "img_bg/btn_club"));
    // The club reply that came in earlier is shown now, with no further answer needed.
    EXPECT_EQ(cellTexts(w, "text_club_name"), std::vector<std::string>{"甲"});
    tap(at(w, "img_bg/btn_player"));
    EXPECT_EQ(asked("getPlayerRank").size(), 1u);  // kept for the life of the window
}

// When "success" is false the server's "msg" goes to the toast unchanged, and the table stays
// without cells.
TEST_F(RankPanel, ARefusedClubReplyToastsItsMessage) {
    auto* w = openPanel();
    step(0.35);
    answer("getClubRank", R"({"success":false,"msg":"榜单维护中"})");
    EXPECT_EQ(toasts(), std::vector<std::string>{"榜单维护中"});
    EXPECT_TRUE(cellTexts(w, "text_club_name").empty());
}

TEST_F(RankPanel, TheRuleNoteTogglesThroughItsAnimations) {
    auto* w = openPanel();
    step(0.35);
    eng::Node* note = at(w, "img_bg/node_rank");
    eng::Node* btn = at(w, "img_bg/btn_rank");
    EXPECT_FALSE(note->isVisible());
    tap(btn);
    EXPECT_TRUE(note->isVisible());
    step(0.1);
    tap(btn);  // ignored while "in" plays
    // Together with the step before, 0.4 seconds have passed since the first tap, so the opening
    // animation is over. The note being still visible proves that the second tap was dropped and
    // not queued as a close.
    step(0.3);
    EXPECT_TRUE(note->isVisible());
    tap(btn);
    step(0.5);
    // Hiding has its own animation too, so visibility is checked after giving it half a second.
    EXPECT_FALSE(note->isVisible());
}

// Builds a single row through the module registry and puts it in a bare list, so that the scroll
// tolerance can be measured without the ranking window around it.
TEST_F(Ranking, ARankRowOpensTheProfileOnlyWhenTheListDidNotScroll) {
    auto list = eng::ListView::create();
    list->setContentSize({600, 300});
    list->setDirection(eng::ScrollView::Direction::VERTICAL);
    scene->addChild(list);
    auto made = eng::ModuleRegistry::instance().create("hall/node/RankItemNode",
                                                       std::any(static_cast<AppBase*>(nullptr)), "",
                                                       {{"number", 4}, {"playerId", 10002}, {"nick", "乙"}});
    ASSERT_TRUE(made.ok());
    auto* row = dynamic_cast<RankItemNode*>(made.view.get());
    made.view->setPosition(300, 150);
    list->addChild(made.view);
    eng::Node* btn = at(row, "btn_player");
    EXPECT_FALSE(at(row, "csprite_rank")->isVisible());
    EXPECT_EQ(textOf(row, "txt_rank"), "4");

    // The row is moved under a still finger, as a scrolling list moves it.
    auto press = [&](float shift) {
        // The centre is taken before the row moves and is used for both touches, so the finger's
        // own travel is zero and the row's shift is the one thing that varies.
        const eng::Vec2 c = centreOf(btn);
        touch(Phase::Began, c);
        made.view->setPositionY(150 + shift);
        touch(Phase::Ended, c);
        // Putting the row back makes the next press start from the same place, so shifts do not
        // add up.
        made.view->setPositionY(150);
    };
    // The tolerance works in both directions and includes its limit: shifts of 41 and -41 count as
    // scrolling, while 40 still counts as a tap and opens the profile.
    press(41);
    press(-41);
    EXPECT_EQ(countOnScene<UserInfoLayer>(), 0);
    press(40);
    EXPECT_EQ(countOnScene<UserInfoLayer>(), 1);
    // The row's "playerId" reaches the profile window under the key "userId".
    EXPECT_EQ(onScene<UserInfoLayer>()->_info["userId"], 10002);
}

// --- Records ----------------------------------------------------------------------------------

// The club pack as the hall sees it: records its calls.
struct FakeClubHttp final : ClubHttp {
    // Arguments are recorded as JSON text, so a numeric id appears bare, as in "history 8857
    // 123456", while a string id would appear in quotes and fail the comparison.
    void getHistoryLog(const eng::Value& gameId, const eng::Value& roomId) override {
        calls.push_back("history " + gameId.dump() + " " + roomId.dump());
    }
    void getRemarkMove(const eng::Value& roomId, const eng::Value& times) override {
        calls.push_back("remark " + roomId.dump() + " " + times.dump());
    }
    // Oldest first and never cleared within a test, so back() is the newest call.
    std::vector<std::string> calls;
};
struct FakeClubData final : ClubData {
    void enterClub() override {}
    void setEnterDesk(const eng::Value&) override {}
    // Runs the continuation at once, so that code waiting for the game exit check goes on within
    // the same call.
    void isGameExit(const eng::Value&, std::function<void()> done) override { done(); }
    std::optional<eng::Value> getClubInfoById(const eng::Value&) override { return std::nullopt; }
    eng::Value getEnterClub() override { return {{"clubId", 12}}; }
};

class RoomRecords : public hallwin::Fixture {
protected:
    void SetUp() override {
        hallwin::Fixture::SetUp();
        club = std::make_shared<FakeClubHttp>();
        ClubHttp::setInstance(club);
        ClubData::setInstance(std::make_shared<FakeClubData>());
        GameManager::Instance().initManager();
        // Opening this path is now noted in uitest::opened(). That list is shared, so it is
        // emptied here to let tests count from zero.
        uitest::registerRecording("common/layer/LoadLayer");
        uitest::opened().clear();
    }
    void TearDown() override {
        // Both instances are reset before the base tears down, so no later test meets this one's
        // fakes.
        ClubHttp::setInstance(nullptr);
        ClubData::setInstance(nullptr);
        hallwin::Fixture::TearDown();
    }
    // Builds one round as the club pack would deliver it. Players are named 玩家0, 玩家1 and so on in
    // the order of the scores, and the room is always 123456, which the expected call strings rely
    // on.
    static eng::Value round(int gameId, int times, std::vector<int> scores) {
        eng::Value s = eng::Value::array();
        for (std::size_t i = 0; i < scores.size(); ++i)
            s.push_back({{"nick", "玩家" + std::to_string(i)}, {"winScore", scores[i]}});
        return {{"gameId", gameId},
                {"roomId", 123456},
                {"recordTime", 1714530000000LL},
                {"times", times},
                {"personScores", s}};
    }
    // Gives null when the window has no table; callers that use the result directly need the
    // records to have been delivered first.
    static eng::TableViewCell* cell(RecordMoreLayer* w, int i) {
        auto* table = dynamic_cast<TableView*>(w->getResourceNode()->findDescendantByName("tableview"));
        return table ? table->cellAtIndex(i) : nullptr;
    }
    std::shared_ptr<FakeClubHttp> club;
};

// The history request returns nothing. Its result arrives later as a RECORD_LOG event, which the
// test sends itself once the request has been recorded.
TEST_F(RoomRecords, TheRoundsOfTheClubPackWithTheirScoresAndReplayButtons) {
    auto* w = open<RecordMoreLayer>("hall/layer/RecordMoreLayer", {{"game_id", 8857}, {"room_id", 123456}});
    EXPECT_EQ(club->calls, std::vector<std::string>{"history 8857 123456"});
    Utils::utils::sendCustomEvt(
        CMD::USER_DEFINE::RECORD_LOG,
        eng::Value{{"data", {round(8857, 1, {-10, 30, -20}), round(gameConfig::gameId::ZJH, 2, {5})}}});
    auto* first = cell(w, 0);
    ASSERT_NE(first, nullptr);
    auto* scores = dynamic_cast<eng::ListView*>(first->findDescendantByName("listview"));
    ASSERT_EQ(scores->getItems().size(), 3u);
    std::vector<std::string> shown;
    for (const auto& item : scores->getItems()) {
        auto* win = dynamic_cast<eng::Text*>(item->findDescendantByName("text_win"));
        auto* lose = dynamic_cast<eng::Text*>(item->findDescendantByName("text_lose"));
        // A score has two labels, one for wins and one for losses, and the visible one tells which
        // was chosen.
        shown.push_back(win->isVisible() ? "win " + win->getString() : "lose " + lose->getString());
    }
    // Players are sorted by score, highest first: -10, 30, -20 becomes 30, -10, -20. A gain gets
    // an explicit plus sign.
    EXPECT_EQ(shown, (std::vector<std::string>{"win +30", "lose -10", "lose -20"}));
    auto* more = dynamic_cast<eng::Button*>(first->findDescendantByName("btn_more"));
    EXPECT_TRUE(more->isBright());
    tap(more);
    // The replay button passes the room and the round's own "times", here 1.
    EXPECT_EQ(club->calls.back(), "remark 123456 1");
    auto* other = dynamic_cast<eng::Button*>(cell(w, 1)->findDescendantByName("btn_more"));
    // The ZJH round offers no replay: its button is both dimmed and closed to touch, while the
    // 8857 round above has a bright one.
    EXPECT_FALSE(other->isBright());
    EXPECT_FALSE(other->isTouchEnabled());
}

// The same replay event is sent twice to the same window with a different "strUpdateList" in
// between. The list is therefore consulted when the event arrives, not when the window opens.
TEST_F(RoomRecords, AReplayStartsThePreloaderWhenThePackIsThere) {
    open<RecordMoreLayer>("hall/layer/RecordMoreLayer", {{"gameId", 8857}, {"roomId", 123456}});
    const eng::Value data{{"gameId", 8857}, {"roomId", 123456}, {"times", 3}};
    eng::UserDefault::instance().setStringForKey("strUpdateList", R"(["yymj"])");
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::REMARK_MOVE, eng::Value{{"data", data}});
    ASSERT_EQ(uitest::opened().size(), 1u);
    EXPECT_EQ(uitest::opened()[0].path, "common/layer/LoadLayer");
    // The expected parameter comes from recordmore::replayOf, so this checks that the window hands
    // it on unchanged, not what it contains.
    EXPECT_EQ(uitest::opened()[0].info, *recordmore::replayOf(data, true).load);

    eng::UserDefault::instance().setStringForKey("strUpdateList", "[]");
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::REMARK_MOVE, eng::Value{{"data", data}});
    // The count staying at 1 shows that no second preload began; the download question appears
    // instead.
    EXPECT_EQ(uitest::opened().size(), 1u);
    auto* alert = onScene<AlertLayer>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->_info["msg"], "未安装游戏，是否确定下载？");
    EXPECT_EQ(alert->_info["cmdYes"], CMD::USER_DEFINE::DOWNLOAD_GAME);
    // The game id travels with the alert, so that the download command sent on a yes knows which
    // game is meant.
    EXPECT_EQ(alert->_info["userData"], 8857);
}

TEST_F(RoomRecords, TheCallbackRunsAfterTheWindowClosed) {
    auto* w = open<RecordMoreLayer>("hall/layer/RecordMoreLayer", {{"gameId", 8857}, {"roomId", 1}});
    int called = 0;
    w->setCallback([&] { ++called; });
    tap(at(w, "panel_content/btn_close"));
    // The tap alone is not relied on: one frame runs before both the callback and the window's
    // removal are checked.
    frame();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(countOnScene<RecordMoreLayer>(), 0);
}

// --- Reports ----------------------------------------------------------------------------------

class PlayerReport : public hallwin::Fixture {
protected:
    // The window asks for its list on opening, so the answer can follow directly. The reply
    // deliberately puts the player with 12 reports before the one with 3, to make the sorting
    // visible.
    ReportLayer* openReport() {
        auto* w = open<ReportLayer>("hall/layer/ReportLayer");
        answer("getReportList",
               R"({"code":200,"data":[{"id":10003,"nick":"甲","times":12},{"id":10004,"nick":"乙","times":3}]})");
        return w;
    }
    // Returns the inner nodes in display order, not in reply order: after openReport(), index 0 is
    // player 10004 and index 1 is 10003.
    static std::vector<eng::Node*> rows(ReportLayer* w) {
        std::vector<eng::Node*> v;
        for (const auto& item : at<eng::ListView>(w, "panel_report_list/listview_player")->getItems())
            v.push_back(item->findDescendantByName("node_item"));
        return v;
    }
    // Goes through the text field and the button as a player would. It does not answer the
    // request, so a caller with a valid id has to do that.
    void search(ReportLayer* w, const std::string& text) {
        type(at<eng::TextField>(w, "panel_report_list/textfield_id"), text);
        tap(at(w, "panel_report_list/btn_search_id"));
    }
    static bool marked(eng::Node* entry) { return entry->getChildByName("Image_selected")->isVisible(); }
};

// Rows are sorted by "times" ascending, so 3 comes before 12 and the second entry of the reply
// heads the list.
TEST_F(PlayerReport, ListsThePlayersLeastExposedFirstAndOpensTheFormForARow) {
    auto* w = openReport();
    auto list = rows(w);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(dynamic_cast<eng::Text*>(list[0]->getChildByName("txt_id"))->getString(), "ID:10004");
    EXPECT_FALSE(at(w, "panel_report_info")->isVisible());
    tap(list[1]->getChildByName("btn_report"));
    EXPECT_TRUE(at(w, "panel_report_info")->isVisible());
    // The form is visible from the tap on, starting at scale 0.58. Within 0.55 seconds it grows to
    // full size while the list moves aside to x = -250.
    EXPECT_FLOAT_EQ(at(w, "panel_report_info")->getScale(), 0.58f);
    step(0.55);
    EXPECT_FLOAT_EQ(at(w, "panel_report_info")->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(at(w, "panel_report_list")->getPositionX(), -250);
    EXPECT_TRUE(marked(list[1]));
    EXPECT_FALSE(marked(list[0]));
    // report_data holds the player the form is about. It must change along with the mark, or a
    // report would name someone other than the marked row.
    EXPECT_EQ(w->report_data->value("id", 0), 10003);
    EXPECT_EQ(textOf(w, "panel_report_info/txt_content"), report::REASON_HINT);
    // Another player while the form is open: only the form's player and the mark change.
    tap(list[0]->getChildByName("btn_report"));
    EXPECT_TRUE(marked(list[0]));
    EXPECT_FALSE(marked(list[1]));
    EXPECT_EQ(w->report_data->value("id", 0), 10004);
}

TEST_F(PlayerReport, APressThatScrollsTheListOpensNothing) {
    auto* w = openReport();
    eng::Node* btn = rows(w)[0]->getChildByName("btn_report");
    // The button sits in node_item, which sits in the list item. Moving that outer item carries
    // the button along, as scrolling does.
    eng::Node* item = btn->getParent()->getParent();
    const eng::Vec2 c = centreOf(btn);
    touch(Phase::Began, c);
    // A shift of 21 under a still finger is already taken as scrolling, so the release must not
    // open the form.
    item->setPositionY(item->getPositionY() + 21);
    touch(Phase::Ended, c);
    EXPECT_FALSE(at(w, "panel_report_info")->isVisible());
}

// An id must be plain digits with a value up to 999999. Letters, a sign, a leading space and
// 1000000, one past the limit, are each refused with a toast before any request is made.
TEST_F(PlayerReport, SearchTakesPlainIdsBelowAMillion) {
    auto* w = openReport();
    for (const char* bad : {"abc", "-1", "1000000", " 12"}) search(w, bad);
    EXPECT_EQ(toasts(), std::vector<std::string>(4, "请输入合法id"));
    EXPECT_TRUE(asked("searchPlayerInfoById").empty());

    search(w, "999999");
    EXPECT_EQ(asked("searchPlayerInfoById"), std::vector<std::string>{hallcfg::at("searchPlayerInfoById?id=999999")});
    answer("searchPlayerInfoById", R"({"code":200,"data":{"id":999999,"nick":"找到了","times":1}})");
    // The found player and the hint text share a place, so showing one hides the other.
    EXPECT_TRUE(at(w, "panel_report_list/node_selected_player")->isVisible());
    EXPECT_FALSE(at(w, "panel_report_list/txt_tips")->isVisible());
    tap(at(w, "panel_report_list/node_selected_player/btn_report"));
    // The search result goes through the same report path as a list row: it gets the mark and
    // fills report_data.
    EXPECT_TRUE(marked(at(w, "panel_report_list/node_selected_player")));
    EXPECT_EQ(w->report_data->value("id", 0), 999999);

    search(w, "998988");
    answer("searchPlayerInfoById", R"({"code":203})");
    // Code 203 means no such player. The message repeats the searched id, and the previous result
    // is hidden so it cannot be reported by mistake.
    EXPECT_EQ(textOf(w, "panel_report_list/txt_tips"), "很抱歉\n未找到 ID: 998988 的玩家");
    EXPECT_FALSE(at(w, "panel_report_list/node_selected_player")->isVisible());
}

// The length is counted in characters, not bytes: five Chinese characters are 15 bytes in UTF-8
// and are still refused, while six pass.
TEST_F(PlayerReport, AReasonOfSixCharactersIsSentAndAnAcceptedReportStartsOver) {
    auto* w = openReport();
    tap(rows(w)[0]->getChildByName("btn_report"));
    step(0.55);
    auto* reason = at<eng::TextField>(w, "panel_report_info/textfield_content");
    type(reason, "一二三四五");
    tap(at(w, "panel_report_info/btn_report"));
    EXPECT_EQ(lastToast(), "请输入详细的举报理由(5字以上)");
    EXPECT_TRUE(asked("reportPlayer").empty());
    type(reason, "一二三四五六");
    // Typed text is mirrored into the form's own label, which shows the hint before that.
    EXPECT_EQ(textOf(w, "panel_report_info/txt_content"), "一二三四五六");
    tap(at(w, "panel_report_info/btn_report"));
    // Row 0 is player 10004 because of the sorting, and the address must carry that id together
    // with the whole reason.
    ASSERT_EQ(asked("reportPlayer"), std::vector<std::string>{*report::reportUrl(10004, "一二三四五六")});
    answer("reportPlayer", R"({"code":200,"msg":"举报成功"})");
    EXPECT_EQ(lastToast(), "举报成功");
    EXPECT_EQ(asked("getReportList").size(), 1u);  // not before the form has closed
    step(0.55);
    EXPECT_FALSE(at(w, "panel_report_info")->isVisible());
    // Acceptance closes the form first. Once its animation is over, the chosen player is dropped
    // and the list is requested a second time.
    EXPECT_FALSE(w->report_data.has_value());
    EXPECT_EQ(asked("getReportList").size(), 2u);
}

// Toasts pile up across the three windows, so the exact list after the second failure also proves
// that the first one added nothing.
TEST_F(PlayerReport, FailuresToastTheServersMessageOrNothing) {
    open<ReportLayer>("hall/layer/ReportLayer");
    answer("getReportList", "", 500);  // a transport failure with an empty body
    EXPECT_TRUE(toasts().empty());
    open<ReportLayer>("hall/layer/ReportLayer");
    // A message in the body is shown even though the HTTP status is an error.
    answer("getReportList", R"({"msg":"服务器维护"})", 502);
    EXPECT_EQ(toasts(), std::vector<std::string>{"服务器维护"});
    auto* w = open<ReportLayer>("hall/layer/ReportLayer");
    answer("getReportList", R"({"code":500})");
    // Here the failure is in the body's "code" and there is no message, so the window's own
    // wording is used.
    EXPECT_EQ(lastToast(), "请求数据失败");
    search(w, "12");
    // A body that is not JSON ends in the search's own failure text, which differs from the
    // list's. The failed list load before it does not block searching.
    answer("searchPlayerInfoById", "<html>");
    EXPECT_EQ(lastToast(), "获取数据失败");
}

}  // namespace

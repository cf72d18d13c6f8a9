// The announcement and the text windows on its style: where the label goes, the refresh after
// the pop-in, the version notes, the agreement texts and the static activity pages.
#include "client/hall/layer/NoticeLayer.h"

#include "client/hall/layer/ActivityLayer.h"
#include "client/hall/layer/ClauseOrPrivacyLayer.h"
#include "client/hall/layer/ShowMsgLayer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

// The marker is matched exactly as "</n>". Markers at the start, at the end or side by side each
// give their own line feed, while near misses such as "</ n>" or "<br>" stay in the text as
// written.
TEST(NoticeText, OnlyTheLineBreakMarkerIsRead) {
    const std::pair<const char*, const char*> cases[] = {{"上午</n>下午", "上午\n下午"},
                                                         {"没有换行", "没有换行"},
                                                         {"</n></n>a</n>", "\n\na\n"},
                                                         {"<n>a</ n>b<br>", "<n>a</ n>b<br>"},
                                                         {"", ""}};
    for (auto [in, out] : cases) EXPECT_EQ(notice::lineBreaks(in), out) << in;
}

// Two placements with different rules. placeInScroll takes the taller of text and area as the
// label's top, so 120 in 410 gives 410 and 900 in 410 gives 900.
TEST(NoticeText, TheLabelTopsTheAreaOrTheTextWhicheverIsTaller) {
    auto shortText = notice::placeInScroll(120, {780, 410});
    EXPECT_FLOAT_EQ(shortText.labelTop, 410);
    auto longText = notice::placeInScroll(900, {780, 410});
    EXPECT_FLOAT_EQ(longText.labelTop, 900);
    EXPECT_EQ(longText.inner, (eng::Size{780, 900}));
    // placeInArea keeps a short label at its own height, 120, and reports the gap to the top, 420
    // - 120 = 300, as the distance to move up. Such a text needs no scrolling.
    auto agreementShort = clause::placeInArea(120, {780, 420});
    EXPECT_FLOAT_EQ(agreementShort.labelTop, 120);
    EXPECT_FLOAT_EQ(agreementShort.moveUp, 300);
    EXPECT_FALSE(agreementShort.scrolls);
    // Once the text is taller than the area there is no gap left: the move is 0, scrolling is on,
    // and the inner size takes the text's height with the area's width.
    auto agreementLong = clause::placeInArea(900, {780, 420});
    EXPECT_TRUE(agreementLong.scrolls);
    EXPECT_FLOAT_EQ(agreementLong.moveUp, 0);
    EXPECT_EQ(agreementLong.inner, (eng::Size{780, 900}));
}

// The code counts as 200 both as a number and as text. The message comes back with its markers
// still in it, so the caller has to run lineBreaks before showing it.
TEST(NoticeText, TheReplyTextOfCode200) {
    EXPECT_EQ(notice::noticeText({{"code", 200}, {"platNotice", {{"msg", "a</n>b"}}}}), "a</n>b");
    EXPECT_EQ(notice::noticeText({{"code", "200"}, {"platNotice", {{"msg", "x"}}}}), "x");
    // A refusal, a reply without platNotice and a reply that is an array all give an empty
    // optional, not an empty text, so a caller can tell "no notice" from a blank one.
    EXPECT_FALSE(notice::noticeText({{"code", 500}, {"platNotice", {{"msg", "x"}}}}));
    EXPECT_FALSE(notice::noticeText({{"code", 200}}));
    EXPECT_FALSE(notice::noticeText(eng::Value::array({1})));
}

namespace {

class Notice : public rewardstest::Fixture {
protected:
    static eng::ScrollView* area(AlertBaseLayer* layer) {
        return dynamic_cast<eng::ScrollView*>(layer->_panel_content->getChildByName("scroll_notice"));
    }
    // Collected by tag so that the tests can count them: a refresh must leave exactly one label,
    // and an old one left under the new text would show up here as a second entry.
    static std::vector<eng::Text*> labels(AlertBaseLayer* layer) {
        std::vector<eng::Text*> v;
        for (const auto& c : area(layer)->getChildren())
            if (c->getTag() == notice::LABEL_TAG) v.push_back(dynamic_cast<eng::Text*>(c.get()));
        return v;
    }
    // The label's top edge and the area's top edge, in world coordinates.
    static std::pair<float, float> tops(AlertBaseLayer* layer) {
        // at(0) throws when there is no label, which ends the test with a failure instead of
        // reading past the vector.
        eng::Text* label = labels(layer).at(0);
        eng::ScrollView* a = area(layer);
        // The point (0, height) is a node's top edge in its own space. Taking both edges to world
        // space includes the scroll offset, so the two can be compared whatever the inner
        // container's position.
        return {label->convertToWorldSpace({0, label->getContentSize().height}).y,
                a->convertToWorldSpace({0, a->getContentSize().height}).y};
    }
    static eng::Value noticeReply(const std::string& text) { return {{"code", 200}, {"platNotice", {{"msg", text}}}}; }
    const std::string noticeUrl = std::string(rewardstest::API) + "getNoticeMsg?type=2";
};

// Thirty lines joined by 29 markers. The marker goes before each line from the second on, so the
// text doesn't end in an empty line.
std::string longText() {
    std::string s = "第一行";
    for (int i = 2; i <= 30; ++i) s += "</n>第" + std::to_string(i) + "行";
    return s;
}

}  // namespace

TEST_F(Notice, AShortTextStandsAtTheTopAndALongOneScrollsFromItsStart) {
    auto* layer = open<NoticeLayer>("hall.layer.NoticeLayer", {{"httpData", "上午</n>下午"}});
    ASSERT_NE(layer, nullptr);
    // Long enough for the pop-in to end and the refresh to be sent. That request gets no answer in
    // this test, so the label still shows the text passed in httpData.
    step(0.45);
    ASSERT_EQ(labels(layer).size(), 1u);
    EXPECT_EQ(labels(layer)[0]->getString(), "上午\n下午");
    EXPECT_EQ(labels(layer)[0]->getVirtualRenderer()->getStringNumLines(), 2);
    EXPECT_FALSE(area(layer)->isScrollBarEnabled());
    auto [labelTop, areaTop] = tops(layer);
    EXPECT_NEAR(labelTop, areaTop, 0.5);

    // Set directly, without a reply. The new text must take the old label's place, and the inner
    // container must grow to exactly the text's height; a larger one would let the text scroll
    // into blank space.
    layer->setNoticeMsg(longText());
    ASSERT_EQ(labels(layer).size(), 1u);
    const float textH = labels(layer)[0]->getContentSize().height;
    EXPECT_GT(textH, area(layer)->getContentSize().height);
    EXPECT_FLOAT_EQ(area(layer)->getInnerContainerSize().height, textH);
    std::tie(labelTop, areaTop) = tops(layer);
    EXPECT_NEAR(labelTop, areaTop, 0.5);  // the first line shows first
}

TEST_F(Notice, AWordyTextWrapsAtTheAreaWidth) {
    // 160 characters without a space or a marker, so a second line can come only from wrapping at
    // the label's width.
    std::string words;
    for (int i = 0; i < 80; ++i) words += "公告";
    auto* layer = open<NoticeLayer>("hall.layer.NoticeLayer", {{"httpData", words}});
    eng::Text* label = labels(layer).at(0);
    EXPECT_GT(label->getVirtualRenderer()->getStringNumLines(), 1);
    EXPECT_LE(label->getContentSize().width, area(layer)->getContentSize().width);
}

TEST_F(Notice, TheRefreshAfterThePopInReplacesTheText) {
    auto* layer = open<NoticeLayer>("hall.layer.NoticeLayer", {{"httpData", "旧公告"}});
    // The request waits for the pop-in: nothing is sent at 0.3 seconds, and by 0.5 it is out.
    step(0.3);
    EXPECT_EQ(requestCount(), 0u);
    step(0.2);
    EXPECT_EQ(lastUrl(), noticeUrl);
    // The refresh runs without the spinner, as the old text is already readable; the pre-fetch
    // further down does show it.
    EXPECT_FALSE(spinnerShown());
    answerJson(noticeReply("新公告"));
    ASSERT_EQ(labels(layer).size(), 1u);
    EXPECT_EQ(labels(layer)[0]->getString(), "新公告");
}

// Whatever goes wrong, the old text stays. Only an empty body and a transport failure raise a
// toast; a refused code, a reply of the wrong shape and a body that can't be parsed pass silently.
TEST_F(Notice, ARefreshThatFailsChangesNothing) {
    struct Case {
        const char* body;   // null: transport failure
        const char* toast;  // "": none
    };
    const Case cases[] = {{"", "http返回登录参数错误！"},
                          {nullptr, "获取服务器地址失败!"},
                          {R"({"code": 500, "platNotice": {"msg": "x"}})", ""},
                          {"[\"新公告\"]", ""},
                          {"not json", ""}};
    for (const auto& c : cases) {
        // The null body of the transport case can't be made into a string, so the trace gets a
        // word in its place.
        SCOPED_TRACE(c.body ? c.body : "transport");
        auto* layer = open<NoticeLayer>("hall.layer.NoticeLayer", {{"httpData", "旧公告"}});
        step(0.45);
        // Toasts pile up over the cases, so the silent ones are checked by an unchanged count and
        // not by an empty list.
        const auto toastsBefore = toasts().size();
        if (c.body) answer(200, c.body);
        else failNewest();
        ASSERT_EQ(labels(layer).size(), 1u);
        EXPECT_EQ(labels(layer)[0]->getString(), "旧公告");
        if (*c.toast) EXPECT_EQ(toasts().back(), c.toast);
        else EXPECT_EQ(toasts().size(), toastsBefore);
        // Each case opens its own window. Closing it and stepping on keeps the next case from
        // finding this one still on the scene.
        layer->close();
        step(0.1);
    }
}

// The callback runs only for a usable reply. A refusal and a reply that is no object end quietly,
// while a transport failure raises a toast whose text differs from the refresh's.
TEST_F(Notice, ThePreFetchGivesTheTextAndIsSilentOnARefusal) {
    std::vector<eng::Value> got;
    auto fetch = [&] { NoticeLayer::getWindowHttpData(nullptr, {}, [&](const eng::Value& v) { got.push_back(v); }); };
    fetch();
    EXPECT_EQ(lastUrl(), noticeUrl);
    EXPECT_TRUE(spinnerShown());
    answerJson(noticeReply("公告"));
    fetch();
    answerJson({{"code", 201}, {"msg", "x"}});
    fetch();
    // Valid JSON, but a bare string instead of an object, so it is dropped like the refusal before
    // it.
    answer(200, "\"text\"");
    EXPECT_TRUE(toasts().empty());
    fetch();
    failNewest();
    // Four fetches leave one entry, and it is the notice text itself, not the whole reply. This is
    // the value the window expects under httpData.
    EXPECT_EQ(got, std::vector<eng::Value>{"公告"});
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取用户数据地址失败!"});
    EXPECT_FALSE(spinnerShown());

    // Opened without httpData, the window takes its text from a reply of its own. No step is
    // needed first, unlike the refresh that follows the pop-in.
    auto* layer = open<NoticeLayer>("hall.layer.NoticeLayer", eng::Value::object());
    EXPECT_EQ(lastUrl(), noticeUrl);
    answerJson(noticeReply("自己取的公告"));
    EXPECT_EQ(labels(layer).at(0)->getString(), "自己取的公告");
}

// This window takes the bare text as its parameter, not a table with httpData. It uses the
// announcement's layout, which is why area() and labels() work on it unchanged.
TEST_F(Notice, VersionNotesKeepTheirTextSendNothingAndCloseOnATapOutside) {
    auto* layer = open<ShowMsgLayer>("hall/layer/ShowMsgLayer", "新版本：</n>1. 签到");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layoutPath(), "hall/layer/NoticeLayer");
    // Well past the moment at which the announcement would send its refresh, so a count of 0 means
    // that none is coming.
    step(1);
    EXPECT_EQ(requestCount(), 0u);
    ASSERT_EQ(labels(layer).size(), 1u);
    EXPECT_EQ(labels(layer)[0]->getString(), "新版本：\n1. 签到");
    tapAt({20, 20});  // on the dimmed cover, outside the panel
    step(0.1);
    EXPECT_EQ(onScene<ShowMsgLayer>(), nullptr);
}

TEST(Agreement, TheContentFileThenTheFallbackThenNothing) {
    // Three states of a content file: 1 has text, 2 exists but is empty, and 3 is absent. Both 2
    // and 3 must end at the fallback.
    std::map<std::string, std::string> files = {
        {"platfrom/content1.txt", "协议"}, {"platfrom/content2.txt", ""}, {"niuniu/rule.txt", "备用"}};
    // A missing file gives nullopt and an empty one gives an empty string, so agreementText has to
    // handle both.
    auto read = [&](std::string_view path) -> std::optional<std::string> {
        auto it = files.find(std::string(path));
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    EXPECT_EQ(clause::agreementText(1, read), "协议");
    EXPECT_EQ(clause::agreementText(2, read), "备用");  // empty
    EXPECT_EQ(clause::agreementText(3, read), "备用");  // missing
    EXPECT_EQ(clause::agreementText("../../etc/passwd", read), "备用");
    // With the fallback gone as well, the result is an empty text and not an error, so the window
    // can still open.
    files.erase("niuniu/rule.txt");
    EXPECT_EQ(clause::agreementText(3, read), "");
    // A whole number is accepted as a number or as text; 1.5 names no file.
    EXPECT_EQ(clause::contentFile("2"), "platfrom/content2.txt");
    EXPECT_FALSE(clause::contentFile(1.5));
    EXPECT_EQ(clause::titleFrame(1), "common/image/other/img_code_title_1.png");
    EXPECT_EQ(clause::titleFrame(2), "common/image/other/img_code_title_2.png");
    // Only 1 has the first title. Other values, even ones that name no content file, get the
    // second.
    EXPECT_EQ(clause::titleFrame("x"), "common/image/other/img_code_title_2.png");
}

TEST_F(Notice, TheAgreementWindowShowsItsFileUnderItsTitle) {
    auto fromPackage = [](const char* file) {
        // The expected text goes through lineBreaks because the label shows the converted text. A
        // file that can't be read becomes "?", so the comparison fails instead of matching an
        // empty label.
        return notice::lineBreaks(eng::FileUtils::instance().readText(file).value_or("?"));
    };
    for (int which : {1, 2}) {
        auto* layer = open<ClauseOrPrivacyLayer>("hall/layer/ClauseOrPrivacyLayer", which);
        ASSERT_NE(layer, nullptr);
        step(0.45);
        auto* title = dynamic_cast<eng::ImageView*>(layer->_panel_content->getChildByName("img_title"));
        EXPECT_EQ(title->getImage().path, clause::titleFrame(which));
        EXPECT_TRUE(title->getImage().isFrame);
        ASSERT_EQ(labels(layer).size(), 1u);
        EXPECT_EQ(labels(layer)[0]->getString(),
                  fromPackage(which == 1 ? "platfrom/content1.txt" : "platfrom/content2.txt"));
        EXPECT_TRUE(area(layer)->isTouchEnabled());  // long texts scroll
        EXPECT_NEAR(tops(layer).first, tops(layer).second, 0.5);
        layer->close();
        step(0.1);
    }
}

TEST_F(Notice, AOneLineAgreementStartsAtTheTopAndDoesNotScroll) {
    // The window reads this copy in the writable folder in place of the packaged text, which gives
    // the test a text short enough not to scroll.
    eng::FileUtils::writeFile(tmp + "/writable/res/platfrom/content1.txt", "只有一行");
    auto* layer = open<ClauseOrPrivacyLayer>("hall/layer/ClauseOrPrivacyLayer", 1);
    step(0.45);
    EXPECT_EQ(labels(layer).at(0)->getString(), "只有一行");
    EXPECT_FALSE(area(layer)->isTouchEnabled());
    auto [labelTop, areaTopNow] = tops(layer);
    // The area itself is moved up, so its present top lies above the place the layout gave it.
    // With a text of 120 in an area of 420, the area rises by 300 and the label's top, 120 above
    // the area's bottom, lands at the old top edge of 420.
    const float moved =
        clause::placeInArea(labels(layer)[0]->getContentSize().height, area(layer)->getContentSize()).moveUp;
    EXPECT_NEAR(labelTop, areaTopNow - moved, 0.5);  // at the area's top edge as laid out
}

namespace {

class Activity : public rewardstest::Fixture {
protected:
    static std::vector<eng::CheckBox*> tabs(ActivityLayer* layer) {
        std::vector<eng::CheckBox*> v;
        auto* list = dynamic_cast<eng::ListView*>(layer->_panel_content->getChildByName("node_check"));
        for (const auto& item : list->getItems()) v.push_back(dynamic_cast<eng::CheckBox*>(item.get()));
        return v;
    }
    // Gives the numbers of the visible pages as digits, so one comparison checks both that the
    // right page shows and that the others are hidden: "2" is page 2 alone, "" is none.
    static std::string visiblePages(ActivityLayer* layer) {
        std::string s;
        for (int i = 1; i <= 3; ++i)
            if (layer->_panel_content->getChildByName("active_page_" + std::to_string(i))->isVisible())
                s += char('0' + i);
        return s;
    }
};

}  // namespace

// The prefix doesn't matter, and what follows a second underscore is ignored: "cb_2_x" gives 2,
// but "a_b_3" gives nothing because "b" comes first. Numbers beyond the three pages, such as 4,
// give nothing too.
TEST(ActivityTabs, ThePageNumberAfterTheFirstUnderscore) {
    const std::pair<const char*, std::optional<int>> cases[] = {{"tab_1", 1},
                                                                {"tab_3", 3},
                                                                {"cb_2_x", 2},
                                                                {"tab", std::nullopt},
                                                                {"tab_", std::nullopt},
                                                                {"tab_x", std::nullopt},
                                                                {"a_b_3", std::nullopt},
                                                                {"tab_4", std::nullopt}};
    for (auto [name, page] : cases) EXPECT_EQ(activity::pageOf(name), page) << name;
}

TEST_F(Activity, ExactlyOnePageShowsAndTheChosenTabStaysChosen) {
    auto* layer = open<ActivityLayer>("hall/layer/ActivityLayer");
    ASSERT_NE(layer, nullptr);
    auto t = tabs(layer);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0]->isSelected());
    EXPECT_EQ(visiblePages(layer), "1");
    // On these tabs sprite_n belongs to the chosen state and sprite_p to the others, the reverse
    // of what the suffixes suggest.
    EXPECT_TRUE(t[0]->getChildByName("sprite_n")->isVisible());
    EXPECT_FALSE(t[0]->getChildByName("sprite_p")->isVisible());
    EXPECT_TRUE(t[1]->getChildByName("sprite_p")->isVisible());
    step(0.5);
    // Cleared after the pop-in, so that the count below holds only what the tap itself plays.
    audio->clearJournal();
    tap(t[1]);
    EXPECT_EQ(visiblePages(layer), "2");
    EXPECT_FALSE(t[0]->isSelected());
    EXPECT_TRUE(t[1]->isSelected());
    EXPECT_EQ(audio->journal().size(), 1u);  // the click
    // A check box normally drops its mark when tapped again. The window has to put it back, or a
    // page would show with no tab chosen.
    tap(t[1]);
    EXPECT_TRUE(t[1]->isSelected());
    EXPECT_EQ(visiblePages(layer), "2");
    // A name without a page number hides all three pages; the window doesn't fall back to the last
    // one.
    t[2]->setName("tab_none");
    tap(t[2]);
    EXPECT_EQ(visiblePages(layer), "");
}

// The mailbox: rows, summaries, relative dates, the unread count and delete-all.
#include "client/hall/layer/MailListLayer.h"

#include "client/hall/layer/MailDetailsLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

using rewardstest::localTime;

TEST(MailSummary, FirstSixCharactersAndAnEllipsis) {
    // The dots appear from six characters on, even when nothing is cut, as the third row shows.
    // "ab 中" has four characters but six bytes, so it would get dots if bytes were counted.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"五个汉字呀", "五个汉字呀"},
        {"正好六个汉字", "正好六个汉字..."},
        {"恭喜您获得签到奖励", "恭喜您获得签..."},
        {"abc, 12", "abc, 1..."},
        {"ab 中", "ab 中"},
    };
    for (auto [content, summary] : cases) EXPECT_EQ(mail::summary(content), summary) << content;
}

TEST(MailDate, TheFirstCalendarFieldThatDiffers) {
    struct Case {
        std::int64_t sent, now;
        const char* text;
    };
    // Year, month, day, hour, minute and second are compared in turn, and the first that differs
    // gives the text; elapsed time is not measured. One second across New Year is a year, and
    // 08:10:50 to 08:12:05 is two minutes although only 75 seconds passed. The difference is taken
    // without its sign.
    const Case cases[] = {
        {localTime("2023-12-31 23:59:59"), localTime("2024-01-01 00:00:00"), "1年前"},
        {localTime("2024-03-05 10:59:00"), localTime("2024-03-05 11:00:00"), "1小时前"},
        {localTime("2024-01-31 08:00:00"), localTime("2024-03-01 08:00:00"), "2月前"},
        {localTime("2024-03-01 08:00:00"), localTime("2024-03-04 07:00:00"), "3天前"},
        {localTime("2024-03-01 08:10:50"), localTime("2024-03-01 08:12:05"), "2分钟前"},
        {localTime("2024-03-01 08:10:50"), localTime("2024-03-01 08:10:51"), "1秒前"},
        {localTime("2024-03-01 08:10:50"), localTime("2024-03-01 08:10:50"), "刚刚"},
        {localTime("2024-03-05 11:00:00"), localTime("2024-03-05 10:59:00"), "1小时前"},  // either order
        {localTime("2024-03-01 08:59:00"), localTime("2024-03-01 09:01:00"), "1小时前"},
    };
    for (const auto& c : cases) EXPECT_EQ(mail::getTimestampInvalStr(c.sent, c.now), c.text) << c.sent;
    // Milliseconds are cut off here, so 999 of them add nothing. mail::sendDate rounds up instead,
    // and the two must not be swapped.
    EXPECT_EQ(mail::sentSeconds({{"addtime", 1700000000999}}), 1700000000);
}

TEST(MailUnread, OnlyAnIsreadThatReadsAsZero) {
    // Only the first two entries count. A mail without isread and one whose isread is no number
    // are not unread, although a lenient conversion would turn "no" into 0. A value that is no
    // list gives 0.
    eng::Value mails = eng::Value::array({{{"isread", 0}},
                                          {{"isread", "0"}},
                                          {{"isread", 1}},
                                          {{"isread", "2"}},
                                          eng::Value::object(),
                                          {{"isread", "no"}}});
    EXPECT_EQ(mail::unreadCount(mails), 2);
    EXPECT_EQ(mail::unreadCount("x"), 0);
}

namespace {

// The 40 seconds matter: a mail sent 30 seconds earlier falls in the same minute, 12:00:10, and so
// reads as seconds. With a time on the full minute it would read as one minute.
const std::int64_t NOW = localTime("2024-06-10 12:00:40");

// Three mails, of which 11 and 13 are unread. The last has its id and its isread as text, so the
// rows and the count are tested with both forms.
eng::Value mailbox() {
    return eng::Value::array({
        {{"messageId", 11},
         {"title", "签到奖励"},
         {"content", "恭喜您获得签到奖励"},
         {"addtime", (NOW - 30) * 1000},
         {"isread", 0},
         {"isreceive", 0},
         {"num", 500},
         {"type", 1001}},
        {{"messageId", 12},
         {"title", "维护通知"},
         {"content", "今晚维护"},
         {"addtime", (NOW - 3 * 86400) * 1000},
         {"isread", 1}},
        {{"messageId", "13"}, {"title", "活动"}, {"content", "周末活动开始"}, {"addtime", NOW * 1000}, {"isread", "0"}},
    });
}

class MailList : public rewardstest::Fixture {
protected:
    // The clock is replaced after the base set-up and before any window opens, because the rows
    // work out their age from it.
    void SetUp() override {
        rewardstest::Fixture::SetUp();
        UiManager::Instance().hooks.wallClockSeconds = [] { return NOW; };
    }
    // The mails are handed over under httpData, the way a window gets what was fetched before it
    // opened, so opening the list needs no reply.
    MailListLayer* openWith(const eng::Value& mails) {
        return open<MailListLayer>("hall.layer.MailListLayer", {{"httpData", mails}});
    }
    static eng::ListView* list(MailListLayer* layer) {
        return dynamic_cast<eng::ListView*>(layer->_panel_content->getChildByName("listview_mail_list"));
    }
    // Rows are found by name, item_ and the messageId, inside the cells of the list. The tests
    // therefore do not depend on the order of the rows.
    static eng::Node* row(MailListLayer* layer, const std::string& name) {
        for (const auto& cell : list(layer)->getItems())
            if (auto* n = cell->getChildByName(name)) return n;
        return nullptr;
    }
    static std::string text(eng::Node* parent, const char* name) {
        auto* t = dynamic_cast<eng::Text*>(parent->getChildByName(name));
        return t ? t->getString() : "<none>";
    }
    static std::string mark(MailListLayer* layer, const std::string& rowName) {
        auto* b = dynamic_cast<eng::Button*>(row(layer, rowName)->getChildByName("btn_see_mail"));
        return b->getNormalImage().path;
    }
    // The payloads are kept in order, so one comparison checks both the count reported and that it
    // was reported once.
    std::vector<eng::Value> unreadReported() const {
        std::vector<eng::Value> v;
        for (const auto& s : sent)
            if (s.cmd == "UPDATE_MAIL_UNREAD_NUM") v.push_back(s.data);
        return v;
    }
    const std::string listUrl = std::string(rewardstest::API) + "getMailList?uid=10086";
    const std::string deleteUrl = std::string(rewardstest::API) + "deleteMailList?uid=10086";
};

}  // namespace

TEST_F(MailList, RowsShowTitleSummaryAgeAndReadMark) {
    auto* layer = openWith(mailbox());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(list(layer)->getItems().size(), 3u);
    EXPECT_FALSE(list(layer)->isScrollBarEnabled());
    eng::Node* first = row(layer, "item_11");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text(first, "text_title"), "签到奖励");
    EXPECT_EQ(text(first, "text_summary"), "恭喜您获得签...");
    EXPECT_EQ(text(first, "text_date"), "30秒前");
    EXPECT_EQ(text(row(layer, "item_12"), "text_date"), "3天前");
    EXPECT_EQ(text(row(layer, "item_13"), "text_date"), "刚刚");
    EXPECT_EQ(mark(layer, "item_11"), mail::FRAME_UNREAD);
    EXPECT_EQ(mark(layer, "item_12"), mail::FRAME_READ);
    // The row's button lets touches through to the list beneath it, so a drag that begins on a row
    // can still scroll.
    EXPECT_FALSE(dynamic_cast<eng::Button*>(first->getChildByName("btn_mail"))->isSwallowTouches());
    EXPECT_FALSE(layer->_panel_content->getChildByName("sprite_tips")->isVisible());
    EXPECT_EQ(text(layer->_panel_content, "txt_mail_count"), "邮件数量:3/30");
    // Mail 11 has isread 0 and mail 13 has "0"; mail 12 is read.
    EXPECT_EQ(layer->unreadNum(), 2);
}

TEST_F(MailList, OpeningAnUnreadMailCountsOnceAndTheLobbyGetsTheCountOnClose) {
    auto* layer = openWith(mailbox());
    step(0.5);
    // Taps the row and answers the mark-read request, which makes the details send their notice to
    // the mailbox. Each call needs the row to be free of windows above it, so the details are
    // closed between calls.
    auto openRow = [&](const char* name) {
        tap(row(layer, name)->getChildByName("btn_see_mail"));
        auto* details = onScene<MailDetailsLayer>();
        EXPECT_NE(details, nullptr);
        answerJson({{"code", 200}});  // marked read
        return details;
    };
    auto* details = openRow("item_11");
    EXPECT_EQ(details->_info["messageId"], 11);
    EXPECT_EQ(sentNames(), std::vector<std::string>{"UPDATE_MAIL_LIST"});
    // The notice from the details has reached the mailbox: the row found by messageId changes its
    // picture, and the count drops from 2 to 1.
    EXPECT_EQ(mark(layer, "item_11"), mail::FRAME_READ);
    EXPECT_EQ(layer->unreadNum(), 1);
    details->close();
    step(0.1);

    sent.clear();
    details = openRow("item_11");  // the same mail again: its row knows it is read now
    EXPECT_EQ(details->_info["isread"], 1);
    EXPECT_TRUE(sent.empty());
    details->close();
    step(0.1);
    openRow("item_12")->close();  // a read mail
    EXPECT_TRUE(sent.empty());
    // A second notice for the same mail counts nothing either.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_LIST, mailbox()[0]);
    // A record without a messageId matches no row. It is not taken for the notice without a record
    // either, so it starts no reload.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_LIST, eng::Value{{"title", "no id"}});
    EXPECT_EQ(layer->unreadNum(), 1);
    step(0.1);

    layer->close();
    step(0.1);
    // The count goes out on closing, once and with its final value, and not each time a mail is
    // read.
    EXPECT_EQ(unreadReported(), std::vector<eng::Value>{1});
}

TEST_F(MailList, TheCountNeverGoesBelowZero) {
    auto* layer = openWith(eng::Value::array({{{"messageId", 1}, {"isread", 1}}}));
    // The notice calls the mail unread while its row is already read and the count is 0.
    // Subtracting here would report -1 to the lobby.
    eng::Value m = {{"messageId", 1}, {"isread", 0}};
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_LIST, m);
    EXPECT_EQ(layer->unreadNum(), 0);
    layer->close();
    step(0.1);
    EXPECT_EQ(unreadReported(), std::vector<eng::Value>{0});
}

TEST_F(MailList, AnUpdateWithoutARecordReloadsAndRecounts) {
    auto* layer = openWith(mailbox());
    // Without a record the mailbox asks the server for the whole list and shows the spinner while
    // it waits.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_LIST);
    EXPECT_EQ(lastUrl(), listUrl);
    EXPECT_TRUE(spinnerShown());
    auto reloaded = mailbox();
    reloaded[0]["isread"] = 1;
    // Mail 11 is now read and the unread mail 13 is gone, so the count must be worked out afresh
    // from the new list. Kept from before, it would still be 2.
    reloaded.erase(2);
    answerJson({{"code", 200}, {"data", reloaded}});
    EXPECT_EQ(list(layer)->getItems().size(), 2u);
    EXPECT_EQ(layer->unreadNum(), 0);
    EXPECT_EQ(text(layer->_panel_content, "txt_mail_count"), "邮件数量:2/30");
}

TEST_F(MailList, DeleteAllEmptiesTheListOrShowsWhyNot) {
    auto* layer = openWith(mailbox());
    tap(layer->_panel_content->getChildByName("delete_all_mail"));
    EXPECT_EQ(lastUrl(), deleteUrl);
    // Unlike the reload, deleting shows no spinner.
    EXPECT_FALSE(spinnerShown());
    answerJson({{"code", 200}, {"data", eng::Value::array()}});
    EXPECT_TRUE(list(layer)->getItems().empty());
    EXPECT_TRUE(layer->_panel_content->getChildByName("sprite_tips")->isVisible());
    EXPECT_EQ(text(layer->_panel_content, "txt_mail_count"), "邮件数量:0/30");
    EXPECT_EQ(layer->unreadNum(), 0);

    struct Case {
        const char* body;   // null: transport failure
        const char* toast;  // "": none
    };
    // The list is replaced only by a reply with code 200 and data. The first row has the code but
    // no data, so its msg is shown; the fourth has an empty list, but its code 500 keeps the mails
    // and also keeps its msg from being shown.
    const Case cases[] = {
        {R"({"code": 200, "msg": "没有可删除的邮件"})", "没有可删除的邮件"},
        {"", "http返回登录参数错误！"},
        {nullptr, "获取服务器地址失败!"},
        {R"({"code": 500, "msg": "x", "data": []})", ""},
        {"<html>", ""},
    };
    for (const auto& c : cases) {
        // Each case starts with a newly opened mailbox, as the one before is closed at the end of
        // the loop. The three rows then prove that this reply removed nothing.
        layer = openWith(mailbox());
        tap(layer->_panel_content->getChildByName("delete_all_mail"));
        const auto toastsBefore = toasts().size();
        if (c.body) answer(200, c.body);
        else failNewest();
        EXPECT_EQ(list(layer)->getItems().size(), 3u) << (c.body ? c.body : "transport");
        if (*c.toast) EXPECT_EQ(toasts().back(), c.toast);
        else EXPECT_EQ(toasts().size(), toastsBefore);
        layer->close();
        step(0.1);
    }
}

TEST_F(MailList, ThePreFetchHandsOverTheMailsOfCode200AndIsSilentOtherwise) {
    std::vector<eng::Value> got;
    // The fetch is static and needs no open window. The callback collects what it is given, so a
    // call that never comes is visible as a missing entry.
    auto fetch = [&] { MailListLayer::getWindowHttpData(nullptr, {}, [&](const eng::Value& v) { got.push_back(v); }); };
    fetch();
    EXPECT_EQ(lastUrl(), listUrl);
    answerJson({{"code", 200}, {"data", mailbox()}});
    fetch();
    answerJson({{"code", 500}, {"msg", "x"}});
    fetch();
    answer(200, "<html>");
    EXPECT_TRUE(toasts().empty());
    fetch();
    failNewest();
    // Four fetches lead to one callback, for the code 200. The other replies do not hand over an
    // empty list, which the caller could not tell from an empty mailbox.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), 3u);
    // Of the failures only the transport one speaks, with its own text and not the one used inside
    // the window.
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取用户数据地址失败!"});
    EXPECT_FALSE(spinnerShown());
}

/*
 * Lists the player's mails, opens one on request, deletes them in bulk and keeps the number of
 * unread ones. Records arrive from the opening parameter, from fetch or from the delete reply, and
 * all three end in showMailList, which rebuilds the rows and the count from nothing. Afterwards an
 * UPDATE_MAIL_LIST event either marks one row as read or triggers a new fetch. _rows and
 * _unreadNum must change together, because onExit announces the number to the rest of the client.
 */
#include "client/hall/layer/MailListLayer.h"

#include <algorithm>
#include <ctime>

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(MailListLayer);

namespace mail {

// The first call only probes whether the text reaches far enough to need cutting; an empty result
// returns the content whole, without dots.
std::string summary(std::string_view content) {
    if (Utils::dataUtils::utf8subEx(content, 6, 6).empty()) return std::string(content);
    return Utils::dataUtils::utf8subEx(content, 1, 6) + "...";
}

TimeList getTimeListByTimestamp(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    // The C library counts years from 1900 and months from 0, so a tm_year of 100 with tm_mon 0
    // becomes year 2000, month 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Compares calendar fields from the largest down and words the first one that differs, ignoring
// the smaller ones. On the same day 10:20 against 12:05 gives "2小时前"; if all six fields agree the
// answer is "刚刚".
std::string relativeAge(const TimeList& a, const TimeList& b) {
    struct Unit {
        int TimeList::*field;
        const char* text;
    };
    static constexpr Unit units[] = {{&TimeList::year, "年前"},     {&TimeList::month, "月前"},
                                     {&TimeList::day, "天前"},      {&TimeList::hour, "小时前"},
                                     {&TimeList::minute, "分钟前"}, {&TimeList::second, "秒前"}};
    for (const auto& u : units) {
        const int diff = b.*u.field - a.*u.field;
        if (diff != 0) return std::to_string(diff) + u.text;
    }
    return "刚刚";
}

std::string getTimestampInvalStr(std::int64_t sentSeconds, std::int64_t nowSeconds) {
    // A send time ahead of the local clock is swapped with now, so the age reads as a distance
    // into the past instead of a negative number.
    if (sentSeconds > nowSeconds) std::swap(sentSeconds, nowSeconds);
    return relativeAge(getTimeListByTimestamp(sentSeconds), getTimeListByTimestamp(nowSeconds));
}

std::int64_t sentSeconds(const eng::Value& mail) {
    // Milliseconds to whole seconds with the fraction dropped: 1500 gives 1. A missing addtime
    // counts as 0.
    return static_cast<std::int64_t>(values::asNumber(values::field(mail, "addtime"), 0) / 1000);
}

// Only an explicit 0 is unread. A record lacking the flag yields an empty optional, which does not
// equal 0.0, and so counts as read.
bool isUnread(const eng::Value& mail) { return values::asNumber(values::field(mail, "isread")) == 0.0; }

int unreadCount(const eng::Value& mails) {
    if (!mails.is_array()) return 0;
    return int(std::count_if(mails.begin(), mails.end(), [](const eng::Value& m) { return isUnread(m); }));
}

// Three mails read "邮件数量:3/30"; the 30 is fixed text and limits nothing here.
std::string countText(std::size_t n) { return "邮件数量:" + std::to_string(n) + "/30"; }

// Doubles as the row's identity: updateMailReadState compares these names, and so matches message
// ids by their text form.
std::string rowName(const eng::Value& mail) { return "item_" + values::asText(values::field(mail, "messageId"), ""); }

}  // namespace mail

// Static, so it can run before a window exists; fetch uses it too. Without a URL done is never
// called. Otherwise it receives only the reply's "data" part, which may be null.
void MailListLayer::getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done) {
    auto url = hallhttp::appendUid("url_getMailList");
    if (!url) return;
    hallhttp::prefetch(caller, send, *url, hallhttp::Refusal::Silent,
                       [done = std::move(done)](const eng::Value& reply) {
                           if (done) done(values::field(reply, "data"));
                       });
}

void MailListLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"image", "hall/number/num_mailitem_count.png", "", ""},
                     {"image", "common/big/img_window_bg_t1.png", "", ""},
                     {"plist", "hall/plist/mail.png", "hall/plist/mail.plist", ""},
                     {"plist", "hall/plist/shop.png", "hall/plist/shop.plist", ""}};
    _n.delete_all_mail = bind<eng::Button>(_panel_content, "delete_all_mail");
    _n.listview_mail_list = bind<eng::ListView>(_panel_content, "listview_mail_list");
    _n.sprite_tips = bind(_panel_content, "sprite_tips");
    _n.txt_mail_count = bind<eng::Text>(_panel_content, "txt_mail_count");
    addBtnEvt(_n.delete_all_mail, weakCall(this, &MailListLayer::deleteAllMail));

    const eng::Value& httpData = values::field(info, "httpData");
    // Records handed over at opening save a request; a null httpData makes the window fetch its
    // own.
    if (!httpData.is_null()) showMailList(httpData);
    else fetch();
}

void MailListLayer::doEnter() { addCustomEvent(); }

void MailListLayer::fetch() { getWindowHttpData(this, getSendFn(), weakCall(this, &MailListLayer::showMailList)); }

void MailListLayer::showMailList(const eng::Value& mails) {
    // Rows and counter are reset along with the widgets, so a repeated call does not add up old
    // entries. Anything but an array leaves an empty list with the hint visible and a count of 0.
    _rows.clear();
    _unreadNum = 0;
    if (_n.listview_mail_list) {
        _n.listview_mail_list->setScrollBarEnabled(false);
        _n.listview_mail_list->removeAllItems();
    }
    // Read once, so that the ages of all rows are measured against the same moment.
    const std::int64_t now = UiManager::Instance().wallClockNow();
    const std::string layout(mail::ROW_LAYOUT);
    if (mails.is_array()) {
        for (const auto& m : mails) {
            auto row = Utils::utils::createListViewNode({mail::ROW_WIDTH, mail::ROW_HEIGHT}, layout);
            eng::Node* node = row.node.get();
            if (node) node->setName(mail::rowName(m));
            if (auto* btn = mvc::bind<eng::Button>(node, "btn_mail", layout)) btn->setSwallowTouches(false);
            if (auto* t = mvc::bind<eng::Text>(node, "text_title", layout))
                t->setString(values::asText(values::field(m, "title"), ""));
            if (auto* t = mvc::bind<eng::Text>(node, "text_summary", layout))
                t->setString(mail::summary(values::asText(values::field(m, "content"), "")));
            if (auto* t = mvc::bind<eng::Text>(node, "text_date", layout))
                t->setString(mail::getTimestampInvalStr(mail::sentSeconds(m), now));
            auto* see = mvc::bind<eng::Button>(node, "btn_see_mail", layout);
            const bool unread = mail::isUnread(m);
            if (unread) ++_unreadNum;
            if (see) {
                see->loadTextureNormal({std::string(unread ? mail::FRAME_UNREAD : mail::FRAME_READ), true, {}});
                // Taken before the push_back below, so it is the position this row is about to
                // get. It stays right because rows are only appended until the next full rebuild.
                const std::size_t index = _rows.size();
                addBtnEvt(see, weakCall(this, [index](MailListLayer& self) { self.openMailDetails(index); }));
            }
            // The record is kept beside its button so the details window can be given it and its
            // picture can be switched later.
            _rows.push_back({m, see});
            if (_n.listview_mail_list) _n.listview_mail_list->pushBackCustomItem(row.widget);
        }
    }
    if (_n.sprite_tips) _n.sprite_tips->setVisible(_rows.empty());
    if (_n.txt_mail_count) _n.txt_mail_count->setString(mail::countText(_rows.size()));
}

void MailListLayer::updateMailReadState(const eng::Value& m) {
    const eng::Value& id = values::field(m, "messageId");
    // Records without an id would all be named "item_", and a notice lacking one could then match
    // a wrong row.
    if (id.is_null()) return;
    const std::string name = mail::rowName(m);
    for (auto& row : _rows) {
        if (mail::rowName(row.mail) != name) continue;
        // Marked once: opening the same mail again, or a second notice, counts nothing more.
        if (!mail::isUnread(row.mail)) return;
        // Written into the stored record, so the details window opened from this row later sees a
        // read mail and sends no further notice.
        row.mail["isread"] = 1;
        if (row.btn_see_mail) row.btn_see_mail->loadTextureNormal({std::string(mail::FRAME_READ), true, {}});
        _unreadNum = std::max(0, _unreadNum - 1);
        return;
    }
}

void MailListLayer::openMailDetails(std::size_t index) {
    // A tap may carry an index from before a rebuild with fewer rows; it is then ignored.
    if (index >= _rows.size()) return;
    UiManager::Instance().openWindow(mail::DETAILS_MODULE, _rows[index].mail);
}

void MailListLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    if (!(cmd == CMD::USER_DEFINE::UPDATE_MAIL_LIST)) return;
    // A record in the event means one mail was read, so its row is updated in place. Any other
    // payload, as after a claimed reward, means the whole list may differ.
    if (data.value().is_object()) updateMailReadState(data.value());
    else fetch();
}

void MailListLayer::deleteAllMail() {
    auto url = hallhttp::appendUid("url_deleteMailList");
    if (!url) return;
    sendGetHttp(*url, weakCall(this, &MailListLayer::onDeleteReply), [](const eng::HttpResponse&) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
    });
}

void MailListLayer::onDeleteReply(const std::string& body) {
    if (body.empty()) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
        return;
    }
    auto reply = eng::json::parse(body);
    if (!reply || !hallhttp::codeOk(*reply)) return;
    const eng::Value& data = values::field(*reply, "data");
    // The reply may bring the list as it stands after deletion, which replaces the rows without
    // another request. If it holds no data, its message is shown, provided there is one.
    if (!data.is_null()) showMailList(data);
    else if (auto msg = values::asText(values::field(*reply, "msg"))) UiManager::Instance().showMsgTips(*msg);
}

void MailListLayer::onExit() {
    // Reports the count as showMailList and updateMailReadState left it, so mails read while the
    // window was open are already taken off.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_UNREAD_NUM, _unreadNum);
    AlertBaseLayer::onExit();
}

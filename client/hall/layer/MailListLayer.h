#pragma once
// Module "hall.layer.MailListLayer": the mailbox. Rows with title, summary, relative date and a
// read mark, the mail count and delete-all; on leaving the screen the lobby is told how many
// mails are still unread (UPDATE_MAIL_UNREAD_NUM).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
class ListView;
class Text;
}  // namespace eng

namespace mail {

inline constexpr std::string_view ROW_LAYOUT = "hall/node/MailListNode";
inline constexpr float ROW_WIDTH = 835;
inline constexpr float ROW_HEIGHT = 95;
inline constexpr std::string_view DETAILS_MODULE = "hall/layer/MailDetailsLayer";
inline constexpr std::string_view FRAME_UNREAD = "hall/image/mail/sprite_mail_state_unread.png";
inline constexpr std::string_view FRAME_READ = "hall/image/mail/sprite_mail_state_read.png";

// `content` whole when shorter than 6 characters (UTF-8), else its first 6 and "...".
std::string summary(std::string_view content);

// Local calendar fields of a time in seconds since the epoch (getTimeListByTimestamp).
struct TimeList {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
TimeList getTimeListByTimestamp(std::int64_t seconds);
// The first field that differs (later minus earlier, field by field) as "<n>年前" ... "<n>秒前",
// or "刚刚"; the two times in either order (getTimestampInvalStr).
std::string relativeAge(const TimeList& earlier, const TimeList& later);
std::string getTimestampInvalStr(std::int64_t sentSeconds, std::int64_t nowSeconds);
// The send time of a mail: `addtime` (ms) / 1000, the fraction dropped.
std::int64_t sentSeconds(const eng::Value& mail);

// `isread` reads as the number 0.
bool isUnread(const eng::Value& mail);
int unreadCount(const eng::Value& mails);
// "邮件数量:" + n + "/30".
std::string countText(std::size_t n);
// The row's name: "item_" + messageId.
std::string rowName(const eng::Value& mail);

}  // namespace mail

class MailListLayer final : public AlertBaseLayer {
    HALL_VIEW(MailListLayer, "hall/layer/MailListLayer")
public:
    // Spinner, GET of url_getMailList; done gets `data` of a code 200 reply. Anything else shows
    // nothing, but a failed request toasts "获取用户数据地址失败!".
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done);

    void initUi(const eng::Value& info) override;
    void doEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;
    void onExit() override;

    void showMailList(const eng::Value& mails);
    void updateMailReadState(const eng::Value& mail);
    void openMailDetails(std::size_t index);
    void deleteAllMail();

    int unreadNum() const { return _unreadNum; }

private:
    void fetch();
    void onDeleteReply(const std::string& body);

    struct Row {
        eng::Value mail;  // its isread follows the row's mark
        eng::Button* btn_see_mail = nullptr;
    };
    struct {
        eng::Button* delete_all_mail = nullptr;
        eng::ListView* listview_mail_list = nullptr;
        eng::Node* sprite_tips = nullptr;
        eng::Text* txt_mail_count = nullptr;
    } _n;
    std::vector<Row> _rows;
    int _unreadNum = 0;
};

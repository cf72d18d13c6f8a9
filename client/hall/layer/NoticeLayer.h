#pragma once
// Module "hall.layer.NoticeLayer": the platform announcement in a scrolling text area. Shown from
// the pre-fetched text (or its own fetch), and refreshed from the server once the pop-in has
// ended. Also the base of the windows that show one block of text (ShowMsgLayer, the agents'
// contact window).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/base/layer/AlertBaseLayer.h"
#include "engine/math/Geometry.h"

namespace eng {
class ScrollView;
class Text;
}  // namespace eng

namespace notice {

inline constexpr std::string_view FONT = "font/ccyt.TTF";
inline constexpr float FONT_SIZE = 30;
inline constexpr eng::Color3B TEXT_COLOR{126, 82, 46};
// Marks the label a text area holds, so a new text replaces it.
inline constexpr int LABEL_TAG = 0x6e74;

// Every "</n>" becomes a line break; nothing else is read.
std::string lineBreaks(std::string_view text);

// createTxt: a left-aligned label of the text, anchored at its top-left corner, wrapped to
// scrollW and as tall as its text.
struct TxtOptions {
    float size = FONT_SIZE;
    std::string msg;
    eng::Color3B color = TEXT_COLOR;
    float scrollW = 0;
};
std::shared_ptr<eng::Text> createTxt(const TxtOptions& options);

// Where a text of height textH goes in a scrolling area: its top edge at the larger of the two
// heights above the content's bottom, the content (area width, text height); the scroll view
// never lets its content be lower than itself.
struct Placement {
    float labelTop = 0;
    eng::Size inner;
};
Placement placeInScroll(float textH, eng::Size area);

// The text of a url_getNoticeMsg reply: `msg` of `platNotice` when `code` is 200.
std::optional<std::string> noticeText(const eng::Value& reply);

// url_getNoticeMsg + "?type=2".
std::optional<std::string> noticeUrl();

}  // namespace notice

class NoticeLayer : public AlertBaseLayer {
    HALL_VIEW(NoticeLayer, "hall/layer/NoticeLayer")
public:
    // Spinner, GET of url_getNoticeMsg; done gets the notice text of a code 200 reply. Any other
    // reply does nothing; a failed request toasts "获取用户数据地址失败!".
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done);

    void initUi(const eng::Value& info) override;
    void enterActFinish() override;
    void setNoticeMsg(const std::string& text);

protected:
    // The text area "scroll_notice" of "panel_content", its scroll bar hidden.
    void bindNoticeArea();
    eng::ScrollView* noticeArea() const { return _area; }

private:
    void onRefresh(const std::string& body);

    eng::ScrollView* _area = nullptr;
};

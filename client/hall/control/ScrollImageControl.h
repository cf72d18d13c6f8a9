#pragma once
// Module "hall/control/ScrollImageControl": the lobby's banner carousel on its node
// "node_activity". Banners come from the hall web server, their pictures through the
// web-picture cache; the pages turn by themselves, nine page dots follow them, and a touch on a
// page opens its link in the system browser the moment it begins.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/ControlBase.h"
#include "engine/core/Scheduler.h"

namespace eng {
class CheckBox;
class PageView;
class Widget;
}  // namespace eng

class RadioButtonCtrl;

namespace carousel {

inline constexpr int MAX_PAGE_NUM = 9;
inline constexpr float DOT_SPACING = 30;
inline constexpr double MIN_ADVANCE_SECONDS = 5;
inline constexpr std::int64_t LOBBY_BANNER = 101;

struct Page {
    std::string img;        // the picture's address as fetched (":80/" taken out)
    std::string hyperLink;  // may be empty
};
struct Banners {
    std::vector<Page> pages;
    double advanceSeconds = MIN_ADVANCE_SECONDS;  // the longest page time, at least 5 s
};
// The pages of a url_getScrollImageData reply: lobby banners (imgType 101) that are switched on,
// in reply order, at most nine; anything that is no list gives none.
Banners readBanners(const eng::Value& reply);
// Every ":80/" replaced by "/".
std::string pictureUrl(std::string img);
// x of dot i (from 1) of total, relative to the node: centred, 30 apart.
float dotX(int i, int total);
// The page (from 0) the automatic advance turns to from the one shown.
int nextPage(int shown, int pageCount);

}  // namespace carousel

class ScrollImageControl final : public ControlBase, public std::enable_shared_from_this<ScrollImageControl> {
public:
    static constexpr std::string_view MODULE_PATH = "hall/control/ScrollImageControl";
    static constexpr int _maxPageNum = carousel::MAX_PAGE_NUM;

    // The owner is the scene whose requests the carousel sends (a UIBase, weakly held).
    void onCreate(eng::Node* resNode, const eng::Value& values) override;

    void onNextPage(eng::CheckBox* dot);
    void getScrollImage();
    void showScrollImage(const eng::Value& banners);

    int totalPage() const { return _totalPage; }
    int idx() const { return _idx; }
    const std::vector<std::string>& picture() const { return _picture; }
    double advanceSeconds() const { return _advance; }
    eng::PageView* pageView() const { return _pageView; }

private:
    void onReply(const std::string& body);
    void advance();
    void onPageTouch(eng::Widget* sender, int type);

    int _totalPage = 0;
    std::vector<eng::CheckBox*> _checkBox_;
    std::vector<std::string> _picture;
    int _idx = 0;
    double _advance = carousel::MIN_ADVANCE_SECONDS;
    std::shared_ptr<RadioButtonCtrl> _ctrl_page;
    eng::PageView* _pageView = nullptr;
    eng::TimerHandle _advanceTimer = 0;
};

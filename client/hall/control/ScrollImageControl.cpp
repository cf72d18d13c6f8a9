/*
 * Loads the banners and keeps the pages, the dots and the links in step. onCreate binds the nodes
 * and sends the request; the reply goes through onReply to showScrollImage, which adds the pages
 * and starts the timer. After that the timer selects a dot, a selected dot scrolls the page view,
 * and a page event selects the dot again. _idx and the dots count from 1, the page view from 0, so
 * each crossing between them adds or takes away one.
 */
#include "client/hall/control/ScrollImageControl.h"

#include <algorithm>

#include "client/app/manager/UiManager.h"
#include "client/base/UIBase.h"
#include "client/base/WeakCall.h"
#include "client/common/control/RadioButtonCtrl.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/Bind.h"
#include "client/rcs/ValueReader.h"
#include "client/rcs/displayUtils.h"
#include "engine/platform/Json.h"
#include "engine/platform/SystemShell.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"

using values::field;

namespace carousel {

Banners readBanners(const eng::Value& reply) {
    Banners out;
    if (!reply.is_array()) return out;
    for (const auto& entry : reply) {
        if (values::asInteger(field(entry, "imgType")) != LOBBY_BANNER) continue;
        if (values::asInteger(field(entry, "switchs")) != 1) continue;
        // Comes after the two filters, so entries of other kinds do not use up places. Entries
        // behind the ninth banner no longer affect the page time either.
        if (static_cast<int>(out.pages.size()) >= MAX_PAGE_NUM) break;
        out.pages.push_back(
            {pictureUrl(values::asText(field(entry, "img"), "")), values::asText(field(entry, "hyperLink"), "")});
        // `intervals` is in milliseconds and the longest wins: 8000 and 3000 give 8 s, while 3000
        // alone leaves the minimum of 5 s.
        if (auto ms = values::asNumber(field(entry, "intervals")))
            out.advanceSeconds = std::max(out.advanceSeconds, *ms / 1000);
    }
    return out;
}

std::string pictureUrl(std::string img) {
    // The search goes on behind the slash just put in. "h:80/a" becomes "h/a", while ":8080/" does
    // not match and stays.
    for (std::size_t at = img.find(":80/"); at != std::string::npos; at = img.find(":80/", at + 1))
        img.replace(at, 4, "/");
    return img;
}

// With three dots the middle is 2, which gives -30, 0 and 30; with two it is 1.5, which gives -15
// and 15.
float dotX(int i, int total) { return (static_cast<float>(i) - static_cast<float>(total + 1) / 2) * DOT_SPACING; }

int nextPage(int shown, int pageCount) {
    // Of three pages, 0 leads to 1 and 2 back to 0. A count of 0 gives 0 as well.
    const int next = shown + 1;
    return next >= pageCount ? 0 : next;
}

}  // namespace carousel

namespace {
constexpr std::string_view LAYOUT = "hall/scene/HallScene";
}

void ScrollImageControl::onCreate(eng::Node* node, const eng::Value&) {
    for (int i = 1; i <= _maxPageNum; ++i) {
        auto* dot = mvc::bind<eng::CheckBox>(node, "checkBox_" + std::to_string(i), LAYOUT);
        if (dot) dot->setVisible(false);
        // A dot that was not found is stored as null, so that dot i stays at index i - 1.
        _checkBox_.push_back(dot);
    }
    _pageView = mvc::bind<eng::PageView>(node, "pageView_activity", LAYOUT);
    // Has to exist before getScrollImage sends the request, because showScrollImage uses the group
    // without testing it.
    _ctrl_page = hall::radioGroup(RadioButtonCtrl::numbered(_checkBox_), weakOf(this),
                                  weakCall(this, [](ScrollImageControl& self, eng::Widget* dot) {
                                      self.onNextPage(static_cast<eng::CheckBox*>(dot));
                                  }));
    getScrollImage();
}

void ScrollImageControl::onNextPage(eng::CheckBox* dot) {
    if (!dot) return;
    const std::string& name = dot->getName();
    // The page number is read from the node's name: "checkBox_3" gives _idx 3 and scrolls to page
    // 2. A name without a number behind the underscore changes nothing.
    const auto n = values::integerOf(std::string_view(name).substr(name.find('_') + 1));
    if (!n) return;
    _idx = static_cast<int>(*n);
    if (_pageView) _pageView->scrollToPage(_idx - 1);
}

void ScrollImageControl::getScrollImage() {
    auto url = hallhttp::endpoint("url_getScrollImageData");
    // Without an address no request goes out, and the dots stay hidden as onCreate left them.
    if (!url) return;
    // The lobby's own request: its answer is dropped once the lobby has left the screen.
    auto owner = std::static_pointer_cast<UIBase>(_useNode.lock());
    UIBase::getSendFn()(owner.get(), *url, weakCall(this, &ScrollImageControl::onReply), [](const eng::HttpResponse&) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
    });
}

void ScrollImageControl::onReply(const std::string& body) {
    if (body.empty()) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
        return;
    }
    // A body that does not parse becomes a null value, which readBanners takes as no banners, so
    // there is no toast in this case.
    showScrollImage(eng::json::parse(body).value_or(eng::Value()));
}

void ScrollImageControl::showScrollImage(const eng::Value& reply) {
    const carousel::Banners banners = carousel::readBanners(reply);
    _totalPage = static_cast<int>(banners.pages.size());
    for (int i = 1; i <= _totalPage; ++i) {
        // The index stays within the list, as readBanners stops at the same maximum for which
        // onCreate stored entries.
        if (auto* dot = _checkBox_[static_cast<std::size_t>(i - 1)]) {
            dot->setVisible(true);
            dot->setPositionX(carousel::dotX(i, _totalPage));
        }
    }
    _ctrl_page->selectBtn(1);
    if (_pageView) {
        const eng::Size size = _pageView->getContentSize();
        for (const auto& page : banners.pages) {
            auto panel = eng::Layout::create();
            panel->setContentSize(size);
            panel->setAnchorPoint({0.5f, 0.5f});
            Utils::displayUtils::showWebImage(panel.get(), page.img, {size.width / 2, size.height / 2}, size.width,
                                              size.height);
            _pageView->addPage(panel);
        }
        _pageView->addTouchEventListener(
            weakCall(this, [](ScrollImageControl& self, eng::Widget* sender, eng::Widget::TouchEventType type) {
                self.onPageTouch(sender, static_cast<int>(type));
            }));
        _pageView->addPageViewEventListener(
            weakCall(this, [](ScrollImageControl& self, eng::PageView* view, eng::PageView::EventType) {
                if (!view) return;
                // Keeps _idx right after a swipe too; onPageTouch takes the link from it.
                self._idx = view->getCurrentPageIndex() + 1;
                self._ctrl_page->selectBtn(self._idx, true);
            }));
    }
    // Stored in page order, also for banners without a link, so that _picture[_idx - 1] belongs to
    // the page shown.
    for (const auto& page : banners.pages) _picture.push_back(page.hyperLink);
    _advance = banners.advanceSeconds;
    auto node = _resNode.lock();
    if (!node) return;
    // The earlier timer is taken off first, or two would turn the pages at once.
    if (_advanceTimer) node->unschedule(_advanceTimer);
    _advanceTimer = node->schedule(weakCall(this, &ScrollImageControl::advance), static_cast<float>(_advance));
}

void ScrollImageControl::advance() {
    const int pages = _pageView ? static_cast<int>(_pageView->getPageCount()) : 0;
    const int shown = _pageView ? _pageView->getCurrentPageIndex() : 0;
    // Starts from the page the view really shows and not from _idx. With three pages and the last
    // shown, nextPage gives 0 and dot 1 is selected; without a page view the result is dot 1 too.
    _ctrl_page->selectBtn(carousel::nextPage(shown, pages) + 1);
}

void ScrollImageControl::onPageTouch(eng::Widget*, int type) {
    if (type != static_cast<int>(eng::Widget::TouchEventType::BEGAN)) return;
    // _idx is 0 until a page has been chosen, and there may be no links at all; both end here
    // before the list is read.
    if (_picture.empty() || _idx < 1 || _idx > static_cast<int>(_picture.size())) return;
    const std::string& link = _picture[static_cast<std::size_t>(_idx - 1)];
    if (!link.empty()) eng::SystemShell::instance().openUrl(link);
}

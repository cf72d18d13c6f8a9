/*
 * Turns a scroll view into one that comes to rest on whole pages. _pages holds the order, the
 * inner container holds the nodes, and _current is the page at rest or being turned to.
 * layoutPages places the pages and moves the container to _current after each change of the page
 * list or view size. A released drag picks a page and goes through scrollToPage, which sets
 * _turning; update then reports the turn once the auto scroll has ended.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace eng {

PageView::PageView() {
    setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    // Lets a drag go past the first or last page with resistance; the release then scrolls back.
    setBounceEnabled(true);
}

std::shared_ptr<PageView> PageView::create() { return std::make_shared<PageView>(); }

void PageView::addPage(const std::shared_ptr<Node>& page) { insertPage(page, static_cast<int>(_pages.size())); }

void PageView::insertPage(const std::shared_ptr<Node>& page, int index) {
    if (!page) return;
    index = std::clamp(index, 0, static_cast<int>(_pages.size()));
    _pages.insert(_pages.begin() + index, page);
    ScrollView::addChild(page);
    layoutPages();
}

void PageView::removePage(Node* page) {
    for (std::size_t i = 0; i < _pages.size(); ++i)
        if (_pages[i].get() == page) {
            removePageAtIndex(static_cast<int>(i));
            // Stops here because the removal has changed the list being walked.
            return;
        }
}

void PageView::removePageAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(_pages.size())) return;
    // Holds the page until removeChild is done, since the erase drops the list's own reference.
    auto page = _pages[static_cast<std::size_t>(index)];
    _pages.erase(_pages.begin() + index);
    ScrollView::removeChild(page.get());
    layoutPages();
}

void PageView::removeAllPages() {
    auto pages = std::move(_pages);
    _pages.clear();
    for (auto& p : pages) ScrollView::removeChild(p.get());
    layoutPages();
}

Node* PageView::getPage(int index) const {
    if (index < 0 || index >= static_cast<int>(_pages.size())) return nullptr;
    return _pages[static_cast<std::size_t>(index)].get();
}

void PageView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    layoutPages();
}

Vec2 PageView::pagePosition(int index) const {
    Size view = getContentSize();
    // Vertical pages run from the top down, so page 0 is at the most negative position. With three
    // pages in a 100 high view the container is 300 high and the pages are at -200, -100 and 0.
    if (getDirection() == Direction::VERTICAL) return {0, minPosition().y + view.height * static_cast<float>(index)};
    return {-view.width * static_cast<float>(index), 0};
}

void PageView::layoutPages() {
    Size view = getContentSize();
    // Counting at least one page keeps the container at the view's size when the list is empty.
    float n = static_cast<float>(std::max<std::size_t>(1, _pages.size()));
    bool vertical = getDirection() == Direction::VERTICAL;
    setInnerContainerSize(vertical ? Size{view.width, view.height * n} : Size{view.width * n, view.height});
    Size inner = getInnerContainerSize();
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        Node& p = *_pages[i];
        Vec2 a = p.getAnchorPoint();
        Size s = p.getContentSize();
        float fi = static_cast<float>(i);
        if (vertical) {
            p.setPosition(a.x * s.width, inner.height - view.height * (fi + 1) + a.y * s.height);
        } else {
            p.setPosition(view.width * fi + a.x * s.width, a.y * s.height);
        }
    }
    // The index is kept, not the page: inserting in front of the current page leaves the same
    // number current. Removing pages at the end pulls it back to the last one, or to 0 when none
    // are left.
    _current = std::clamp(_current, 0, std::max(0, static_cast<int>(_pages.size()) - 1));
    setInnerContainerPosition(pagePosition(_current));
}

void PageView::setCurrentPageIndex(int index) {
    if (_pages.empty()) return;
    _current = std::clamp(index, 0, static_cast<int>(_pages.size()) - 1);
    // Stopped first, or the next update would carry on with the running turn from its old path.
    stopAutoScroll();
    setInnerContainerPosition(pagePosition(_current));
}

void PageView::scrollToPage(int index, float time) {
    if (_pages.empty()) return;
    _current = std::clamp(index, 0, static_cast<int>(_pages.size()) - 1);
    _turning = true;
    scrollToContainerPosition(pagePosition(_current), time, true);
    // With no time the scroll is already over, so no later frame would see it end; this call
    // reports the turn before returning.
    if (time <= 0) update(0);
}

void PageView::addPageViewEventListener(PageViewCallback cb) { _pageCallback = std::move(cb); }

void PageView::onDragReleased(Vec2 velocity) {
    if (_pages.empty()) return;
    bool vertical = getDirection() == Direction::VERTICAL;
    Size view = getContentSize();
    float page = vertical ? view.height : view.width;
    Vec2 here = getInnerContainerPosition();
    Vec2 at = pagePosition(_current);
    float moved = vertical ? here.y - at.y : at.x - here.x;  // positive: towards the next page
    float speed = vertical ? velocity.y : -velocity.x;
    // At most one page is turned per drag. In a 400 wide view, 120 towards the next page is over
    // the quarter (100) and turns; 60 turns only if the finger left faster than 300 the same way.
    // Otherwise the view returns to _current, and TURNING still fires with the index unchanged.
    int next = _current;
    if (moved > page / 4 || (speed > 300 && moved > 0)) ++next;
    else if (moved < -page / 4 || (speed < -300 && moved < 0)) --next;
    scrollToPage(next);
}

void PageView::update(float dt) {
    bool was = isAutoScrolling();
    ScrollView::update(dt);
    // The scroll must have been running before this step and be over after it, so a turn stopped
    // by a new touch is not reported. A dt of 0 lets the immediate case through.
    if (_turning && (was || dt == 0) && !isAutoScrolling()) {
        // Cleared before the callback so that the listener can start another turn.
        _turning = false;
        if (_pageCallback) {
            // The view and a copy of the callback are held during the call, because the listener
            // may drop the view or replace the callback.
            auto keep = weak_from_this().lock();
            auto cb = _pageCallback;
            cb(this, EventType::TURNING);
        }
    }
}

}  // namespace eng

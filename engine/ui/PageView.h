#pragma once
// Pages side by side, each the size of the view; a swipe turns to the next or previous
// page, a short drag springs back. TURNING fires when a turn (by swipe or scrollToPage)
// has come to rest; setCurrentPageIndex jumps silently.
#include "engine/ui/ScrollView.h"

namespace eng {

class PageView : public ScrollView {
public:
    enum class EventType { TURNING = 0 };
    using PageViewCallback = std::function<void(PageView* sender, EventType type)>;

    PageView();
    static std::shared_ptr<PageView> create();

    void addPage(const std::shared_ptr<Node>& page);
    void insertPage(const std::shared_ptr<Node>& page, int index);
    void removePage(Node* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    Node* getPage(int index) const;
    const std::vector<std::shared_ptr<Node>>& getPages() const { return _pages; }
    std::size_t getPageCount() const { return _pages.size(); }

    int getCurrentPageIndex() const { return _current; }
    void setCurrentPageIndex(int index);
    void scrollToPage(int index, float time = 0.3f);
    // Page turns; scroll events still reach addEventListener / addScrollEventListener.
    void addPageViewEventListener(PageViewCallback cb);

    void setContentSize(Size size) override;

protected:
    void onDragReleased(Vec2 velocity) override;
    void update(float dt) override;

private:
    void layoutPages();
    Vec2 pagePosition(int index) const;

    std::vector<std::shared_ptr<Node>> _pages;
    int _current = 0;
    bool _turning = false;
    PageViewCallback _pageCallback;
};

}  // namespace eng

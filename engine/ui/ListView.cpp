/*
 * Keeps an ordered list of items and places them inside the scroll view's inner container. _items
 * holds the order, while the container holds the same nodes as children, so inserting and removing
 * must update both. Those changes, like a new margin, gravity or view size, end in doLayout, which
 * sizes the container and positions the items from scratch. Scrolling to an item reads those
 * positions through itemTarget.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace eng {

ListView::ListView() = default;

std::shared_ptr<ListView> ListView::create() { return std::make_shared<ListView>(); }

void ListView::pushBackCustomItem(const std::shared_ptr<Node>& item) {
    insertCustomItem(item, static_cast<int>(_items.size()));
}

void ListView::insertCustomItem(const std::shared_ptr<Node>& item, int index) {
    if (!item) return;
    index = std::clamp(index, 0, static_cast<int>(_items.size()));
    _items.insert(_items.begin() + index, item);
    ScrollView::addChild(item);
    doLayout();
}

void ListView::removeItem(int index) {
    if (index < 0 || index >= static_cast<int>(_items.size())) return;
    // This copy keeps the item alive after the erase, so that the pointer passed to removeChild is
    // still valid.
    auto item = _items[static_cast<std::size_t>(index)];
    _items.erase(_items.begin() + index);
    ScrollView::removeChild(item.get());
    doLayout();
}

void ListView::removeLastItem() { removeItem(static_cast<int>(_items.size()) - 1); }

void ListView::removeAllItems() {
    // The list is emptied before the children go, and the local copy owns the items until the loop
    // is done.
    auto items = std::move(_items);
    _items.clear();
    for (auto& i : items) ScrollView::removeChild(i.get());
    doLayout();
}

Node* ListView::getItem(int index) const {
    if (index < 0 || index >= static_cast<int>(_items.size())) return nullptr;
    return _items[static_cast<std::size_t>(index)].get();
}

int ListView::getIndex(const Node* item) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].get() == item) return static_cast<int>(i);
    return -1;
}

void ListView::setItemsMargin(float margin) {
    _margin = margin;
    doLayout();
}

void ListView::setGravity(Gravity g) {
    _gravity = g;
    doLayout();
}

void ListView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    // The base call only grows the container to fit the view; this sets its size from the items
    // again and realigns them.
    doLayout();
}

void ListView::doLayout() {
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    Size view = getContentSize();
    float total = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Size s = _items[i]->getContentSize();
        // Scale counts towards the space an item takes, but a later change of scale or size needs
        // another doLayout.
        total += (horizontal ? s.width : s.height) * (horizontal ? _items[i]->getScaleX() : _items[i]->getScaleY());
        if (i > 0) total += _margin;
    }
    Size inner = horizontal ? Size{total, view.height} : Size{view.width, total};
    setInnerContainerSize(inner);
    // Read back because the container is never smaller than the view. Items 40 and 60 high with
    // margin 10 need 110; in a view of 200 the container is 200 high, and the items' bottom edges
    // land at 160 and 90.
    inner = getInnerContainerSize();
    float along = horizontal ? 0 : inner.height;
    for (auto& item : _items) {
        Size s = item->getContentSize();
        float w = s.width * item->getScaleX(), h = s.height * item->getScaleY();
        Vec2 a = item->getAnchorPoint();
        float x = 0, y = 0;
        if (horizontal) {
            x = along + a.x * w;
            along += w + _margin;
            switch (_gravity) {
                case Gravity::TOP: y = inner.height - h + a.y * h; break;
                case Gravity::BOTTOM: y = a.y * h; break;
                // A gravity meant for the other axis, such as the initial CENTER_HORIZONTAL in a
                // horizontal list, centres the items.
                default: y = (inner.height - h) / 2 + a.y * h; break;
            }
        } else {
            // Here along is the top edge of the free space and moves down; the anchor term turns
            // the item's bottom edge into its position.
            y = along - h + a.y * h;
            along -= h + _margin;
            switch (_gravity) {
                case Gravity::LEFT: x = a.x * w; break;
                case Gravity::RIGHT: x = inner.width - w + a.x * w; break;
                default: x = (inner.width - w) / 2 + a.x * w; break;
            }
        }
        item->setPosition(x, y);
    }
}

Vec2 ListView::itemTarget(int index, Vec2 ratio, Vec2 anchor) const {
    Node* item = getItem(index);
    // With no such item the target is the current position, so the list has nowhere to scroll.
    if (!item) return getInnerContainerPosition();
    Size s = item->getContentSize();
    Vec2 a = item->getAnchorPoint();
    // The item's chosen point in the container, then the container position that puts it there.
    Vec2 p{item->getPositionX() + (anchor.x - a.x) * s.width * item->getScaleX(),
           item->getPositionY() + (anchor.y - a.y) * s.height * item->getScaleY()};
    Size view = getContentSize();
    // A point at y = 500 shown at the middle of a 200 high view needs 100 - 500 = -400; near the
    // ends the clamp wins and the item sits off the asked ratio.
    return clampPosition({view.width * ratio.x - p.x, view.height * ratio.y - p.y});
}

void ListView::jumpToItem(int index, Vec2 ratio, Vec2 anchor) {
    scrollToContainerPosition(itemTarget(index, ratio, anchor), 0, false);
}

void ListView::scrollToItem(int index, Vec2 ratio, Vec2 anchor, float time) {
    scrollToContainerPosition(itemTarget(index, ratio, anchor), time, true);
}

}  // namespace eng

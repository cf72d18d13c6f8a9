/*
 * Keeps cells only for the indices that cross the view and reuses the rest through a free list.
 * reloadData asks the source for count and sizes, turns them into running sums and places the
 * container; layoutVisible then searches those sums for the window, recycles what left it and has
 * updateCellAtIndex fill the gaps. Later moves of the container reach layoutVisible through
 * onInnerMoved. A new data source, fill order or cell size takes effect on the offsets only at the
 * next reloadData.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

namespace eng {

TableView::TableView() = default;

std::shared_ptr<TableView> TableView::create(Size viewSize) {
    auto t = std::make_shared<TableView>();
    t->setContentSize(viewSize);
    return t;
}

// Cell i spans _offsets[i] to _offsets[i + 1], so lengths 40, 60, 50 give 0, 40, 100, 150 and the
// last entry is the total. An empty table still holds the single entry 0. Without a cellSize
// callback the cells have no length.
void TableView::computeOffsets() {
    _count = _source.numberOfCells ? std::max(0, _source.numberOfCells(*this)) : 0;
    _offsets.assign(static_cast<std::size_t>(_count) + 1, 0);
    for (int i = 0; i < _count; ++i) {
        Size s = _source.cellSize ? _source.cellSize(*this, i) : Size{};
        _offsets[static_cast<std::size_t>(i) + 1] = _offsets[static_cast<std::size_t>(i)] +
                                                    (isVerticalTable() ? s.height : s.width);
    }
}

// Container y grows upward while a top-down table counts from the top, so the cell's end is taken
// from the height: in a 150 high container a first cell of 40 sits at y 110. The index must be
// below _count, as the entry after it is read too.
Vec2 TableView::cellOrigin(int idx) const {
    float start = _offsets[static_cast<std::size_t>(idx)];
    float end = _offsets[static_cast<std::size_t>(idx) + 1];
    if (!isVerticalTable()) return {start, 0};
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return {0, start};
    return {0, getInnerContainerSize().height - end};
}

void TableView::recycle(int idx) {
    auto it = _used.find(idx);
    if (it == _used.end()) return;
    // This copy keeps the cell alive once the map entry is gone. The delegate is called before
    // reset, so it can still read the cell's index, though cellAtIndex no longer finds it.
    auto cell = it->second;
    _used.erase(it);
    if (_delegate.cellWillRecycle) _delegate.cellWillRecycle(*this, *cell);
    cell->reset();
    // Kept alive by the free list; its own timers and actions go on when it comes back.
    _inner->removeChild(cell.get(), false);
    _free.push_back(std::move(cell));
}

std::shared_ptr<TableViewCell> TableView::dequeueCell() {
    if (_free.empty()) return nullptr;
    auto cell = std::move(_free.front());
    _free.pop_front();
    return cell;
}

void TableView::reloadData() {
    // The indices are copied first because recycle erases from _used, which would break a loop
    // over the map itself.
    std::vector<int> shown;
    for (auto& [i, c] : _used) shown.push_back(i);
    // Must come before computeOffsets: onTapped looks up _offsets by the indices in _used, and a
    // shorter table would leave old indices past its end.
    for (int i : shown) recycle(i);
    computeOffsets();
    Size view = getContentSize();
    float total = _count > 0 ? _offsets.back() : 0;
    // While this is set layoutVisible returns at once, so a move reported during the resize cannot
    // build cells for a position that is not final yet.
    _inLayout = true;
    setInnerContainerSize(isVerticalTable() ? Size{view.width, total} : Size{total, view.height});
    // The first cell in view: the top for a top-down table, the left end otherwise.
    if (isVerticalTable() && _fillOrder == VerticalFillOrder::TOP_DOWN) {
        _inner->setPosition(0, minPosition().y);
    } else {
        _inner->setPosition(0, 0);
    }
    _inLayout = false;
    layoutVisible();
}

std::vector<int> TableView::visibleIndices() const {
    std::vector<int> out;
    for (auto& [i, c] : _used) out.push_back(i);
    return out;
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    auto it = _used.find(idx);
    return it == _used.end() ? nullptr : it->second.get();
}

void TableView::updateCellAtIndex(int idx) {
    if (idx < 0 || idx >= _count || !_source.cellAtIndex) return;
    // The old cell goes to the free list before the source is asked, so dequeueCell may hand back
    // that same cell. If the source returns null the index stays without a cell, and the next
    // layoutVisible that covers it asks again.
    recycle(idx);
    auto cell = _source.cellAtIndex(*this, idx);
    if (!cell) return;
    cell->setIdx(idx);
    cell->setAnchorPoint({0, 0});
    cell->setPosition(cellOrigin(idx));
    if (cell->getParent() != _inner.get()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _inner->addChild(cell);
    }
    // A reused cell the source did not take from dequeueCell is no longer free.
    std::erase(_free, cell);
    _used[idx] = std::move(cell);
}

void TableView::layoutVisible() {
    if (_count == 0 || _inLayout) return;
    Size view = getContentSize();
    Vec2 pos = getInnerContainerPosition();
    Size inner = getInnerContainerSize();
    // The visible window, measured from the container's start along the axis.
    float lo, hi;
    if (!isVerticalTable()) {
        lo = -pos.x;
        hi = lo + view.width;
    } else if (_fillOrder == VerticalFillOrder::BOTTOM_UP) {
        lo = -pos.y;
        hi = lo + view.height;
    } else {
        // The view's top edge sits at container y = view height - pos.y.
        lo = inner.height - (view.height - pos.y);
        hi = lo + view.height;
    }
    // Finds the last cell starting at or before lo. With offsets 0, 100, 200, 300 and a window
    // from 150 to 250, the first entry above 150 is number 2, so first is 1; the loop below then
    // adds cell 2, which starts before 250. The clamp covers a container pulled past its ends.
    auto first = static_cast<int>(std::upper_bound(_offsets.begin(), _offsets.end(), lo) - _offsets.begin()) - 1;
    first = std::clamp(first, 0, _count - 1);
    int last = first;
    while (last + 1 < _count && _offsets[static_cast<std::size_t>(last) + 1] < hi) ++last;
    std::vector<int> out;
    for (auto& [i, c] : _used)
        if (i < first || i > last) out.push_back(i);
    // Cells that left are freed before the gaps are filled, so the source can reuse them for the
    // indices coming in.
    for (int i : out) recycle(i);
    for (int i = first; i <= last; ++i)
        if (!_used.count(i)) updateCellAtIndex(i);
}

void TableView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        scrollToContainerPosition(offset, 0.3f, true);
    } else {
        stopAutoScroll();
        // Owners may place the table past its ends (as a reload that keeps the position does).
        Vec2 old = _inner->getPosition();
        _inner->setPosition(offset);
        // Setting the position directly does not go through the scroll code, so the cells and
        // didScroll are brought up to date here, and only for a real move.
        if (!(old == offset)) onInnerMoved();
    }
}

void TableView::onInnerMoved() {
    layoutVisible();
    if (_delegate.didScroll) _delegate.didScroll(*this);
}

void TableView::onTapped(Vec2 world) {
    if (!_delegate.cellTouched) return;
    Vec2 p = _inner->convertToNodeSpace(world);
    for (auto& [i, c] : _used) {
        Vec2 o = c->getPosition();
        // The touch area comes from the offsets and the container's cross size, not from the
        // cell's own size, which the source may never set. Edges count as inside, so a touch on a
        // shared edge goes to the lower index.
        Size s = isVerticalTable()
                     ? Size{getInnerContainerSize().width,
                            _offsets[static_cast<std::size_t>(i) + 1] - _offsets[static_cast<std::size_t>(i)]}
                     : Size{_offsets[static_cast<std::size_t>(i) + 1] - _offsets[static_cast<std::size_t>(i)],
                            getInnerContainerSize().height};
        if (p.x >= o.x && p.x <= o.x + s.width && p.y >= o.y && p.y <= o.y + s.height) {
            // The callback may reload the table and drop the cell from _used, so it is held here,
            // and the loop is left right after because its iterator may be gone.
            auto keep = c;
            _delegate.cellTouched(*this, *keep);
            return;
        }
    }
}

}  // namespace eng

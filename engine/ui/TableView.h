#pragma once
// A recycling table over a scroll view: only the cells in view exist; a cell that scrolls out
// goes to a free list that dequeueCell hands back to the data source. The data source
// answers the cell count, each cell's size and the cell for an index (by callbacks, which
// should hold weak handles to their owner). The content offset is the container position
// (0, 0 = bottom-left end shown); reloadData shows the first cell again.
#include <deque>
#include <map>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

namespace eng {

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    struct DataSource {
        std::function<int(TableView& table)> numberOfCells;
        std::function<Size(TableView& table, int idx)> cellSize;
        std::function<std::shared_ptr<TableViewCell>(TableView& table, int idx)> cellAtIndex;
    };
    struct Delegate {
        std::function<void(TableView& table, TableViewCell& cell)> cellTouched;
        std::function<void(TableView& table)> didScroll;
        std::function<void(TableView& table, TableViewCell& cell)> cellWillRecycle;
    };

    TableView();
    static std::shared_ptr<TableView> create(Size viewSize);

    void setDataSource(DataSource source) { _source = std::move(source); }
    void setDelegate(Delegate delegate) { _delegate = std::move(delegate); }
    void setVerticalFillOrder(VerticalFillOrder order) { _fillOrder = order; }
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    void reloadData();
    // A cell that left the view, or null.
    std::shared_ptr<TableViewCell> dequeueCell();
    // The cell showing that index, or null when it is not in view.
    TableViewCell* cellAtIndex(int idx) const;
    void updateCellAtIndex(int idx);
    int numberOfCells() const { return _count; }

    Vec2 getContentOffset() const { return getInnerContainerPosition(); }
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 minContainerOffset() const { return minPosition(); }
    Vec2 maxContainerOffset() const { return {0, 0}; }
    Layout* getContainer() const { return getInnerContainer(); }
    Size getViewSize() const { return getContentSize(); }
    // Cells in view now (for tests and owners).
    std::vector<int> visibleIndices() const;

protected:
    void onInnerMoved() override;
    void onTapped(Vec2 world) override;

private:
    bool isVerticalTable() const { return getDirection() != Direction::HORIZONTAL; }
    void computeOffsets();
    // Offset of a cell's start along the scroll axis from the container's start (top or left).
    Vec2 cellOrigin(int idx) const;
    void layoutVisible();
    void recycle(int idx);

    DataSource _source;
    Delegate _delegate;
    VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;
    int _count = 0;
    std::vector<float> _offsets;  // _count + 1 running sums along the axis
    std::map<int, std::shared_ptr<TableViewCell>> _used;
    std::deque<std::shared_ptr<TableViewCell>> _free;
    bool _inLayout = false;
};

}  // namespace eng

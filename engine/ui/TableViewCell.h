#pragma once
// One cell of a TableView: a plain node the data source fills; reused by the table once it
// scrolls out of view (dequeueCell hands it back).
#include "engine/scene/Node.h"

namespace eng {

class TableViewCell : public Node {
public:
    static constexpr int kInvalidIndex = -1;
    static std::shared_ptr<TableViewCell> create() { return std::make_shared<TableViewCell>(); }
    int getIdx() const { return _idx; }
    void setIdx(int idx) { _idx = idx; }
    void reset() { _idx = kInvalidIndex; }

private:
    int _idx = kInvalidIndex;
};

}  // namespace eng

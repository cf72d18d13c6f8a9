/*
 * Stands in for a list view and connects the engine's table callbacks to functions an owner
 * exposes by name. initWithListView copies the list's direction, anchor, position and place in the
 * parent, registers five callbacks under names built from the new table name, then removes the
 * list; the size comes from create instead. registerEvt fills one slot of _src or _dlg per call,
 * and the engine reaches the owner through those slots. The owner is held weakly, so it may go
 * away before the table.
 */
#include "client/rcs/TableView.h"

std::shared_ptr<TableView> TableView::create(eng::Size size) {
    auto t = std::make_shared<TableView>();
    t->setContentSize(size);
    return t;
}

// Replaces each lowercase listview and keeps the rest: listview_rank becomes tableview_rank, whose
// count callback is then looked up as tableview_rank_num_callback.
std::string TableView::tableNameFor(const std::string& listViewName) {
    static constexpr std::string_view from = "listview", to = "tableview";
    std::string out;
    std::size_t at = 0;
    while (true) {
        auto hit = listViewName.find(from, at);
        if (hit == std::string::npos) break;
        out.append(listViewName, at, hit - at);
        out += to;
        at = hit + from.size();
    }
    out.append(listViewName, at, std::string::npos);
    return out;
}

void TableView::initWithListView(eng::ListView* listView, const std::shared_ptr<TableViewOwner>& owner) {
    if (!listView) return;
    // Holds the list to the end of the method, since removing it from its parent may drop the last
    // other reference.
    auto keep = listView->shared_from_this();
    setName(tableNameFor(listView->getName()));
    setDirection(listView->getDirection() == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
    setAnchorPoint(listView->getAnchorPoint());
    setPosition(listView->getPosition());
    // shared_from_this needs a table already owned by a shared_ptr, as create returns it.
    if (auto* parent = listView->getParent()) parent->addChild(shared_from_this(), listView->getLocalZOrder());
    const std::string& n = getName();
    // The results are ignored: a callback the owner lacks leaves its slot as it was.
    registerEvt(n + "_num_callback", owner, EvtKind::NUM);
    registerEvt(n + "_index_callback", owner, EvtKind::INDEX);
    registerEvt(n + "_size_callback", owner, EvtKind::SIZE);
    registerEvt(n + "_touch_callback", owner, EvtKind::TOUCH);
    registerEvt(n + "_click_callback", owner, EvtKind::CLICK);
    listView->removeFromParent();
}

bool TableView::registerEvt(const std::string& methodName, const std::shared_ptr<TableViewOwner>& owner, EvtKind kind) {
    if (!owner) return false;
    std::weak_ptr<TableViewOwner> weak = owner;
    // Each call looks the callback up again, so an owner may replace it later; a gone owner
    // answers nothing.
    switch (kind) {
        case EvtKind::NUM:
            // A name the owner does not know is refused before any slot changes.
            if (!owner->tableNum(methodName)) return false;
            _src.numberOfCells = [weak, methodName](eng::TableView& t) {
                auto o = weak.lock();
                auto* fn = o ? o->tableNum(methodName) : nullptr;
                return fn ? (*fn)(static_cast<TableView&>(t)) : 0;
            };
            break;
        case EvtKind::SIZE:
            if (!owner->tableSize(methodName)) return false;
            _src.cellSize = [weak, methodName](eng::TableView& t, int idx) {
                auto o = weak.lock();
                auto* fn = o ? o->tableSize(methodName) : nullptr;
                return fn ? (*fn)(static_cast<TableView&>(t), idx) : eng::Size{};
            };
            break;
        case EvtKind::INDEX:
            if (!owner->tableIndex(methodName)) return false;
            _src.cellAtIndex = [weak, methodName](eng::TableView& t, int idx) {
                auto o = weak.lock();
                auto* fn = o ? o->tableIndex(methodName) : nullptr;
                std::shared_ptr<eng::TableViewCell> cell = fn ? (*fn)(static_cast<TableView&>(t), idx) : nullptr;
                // The engine gets an empty cell when the owner is gone or returns none.
                return cell ? cell : eng::TableViewCell::create();
            };
            break;
        case EvtKind::TOUCH:
            if (!owner->tableTouch(methodName)) return false;
            _dlg.didScroll = [weak, methodName](eng::TableView& t) {
                auto o = weak.lock();
                if (auto* fn = o ? o->tableTouch(methodName) : nullptr) (*fn)(static_cast<TableView&>(t));
            };
            break;
        case EvtKind::CLICK:
            if (!owner->tableClick(methodName)) return false;
            _dlg.cellTouched = [weak, methodName](eng::TableView& t, eng::TableViewCell& cell) {
                auto o = weak.lock();
                if (auto* fn = o ? o->tableClick(methodName) : nullptr) (*fn)(static_cast<TableView&>(t), cell);
            };
            break;
    }
    // Both structs are handed over again after each registration, together with the slots filled
    // earlier.
    setDataSource(_src);
    setDelegate(_dlg);
    return true;
}

// The offset is read before the reload and then put back lowered by size.height: y -300 with
// height 100 becomes -400. The width is not used.
void TableView::reloadDataEx(eng::Size size) {
    eng::Vec2 offset = getContentOffset();
    reloadData();
    setContentOffset({offset.x, offset.y - size.height});
}

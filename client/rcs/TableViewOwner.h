#pragma once
// What a window that shows a TableView answers: callbacks registered under the names the
// table looks for ("<table name>_num_callback", "_size_callback", "_index_callback",
// "_touch_callback", "_click_callback"). A window inherits this and registers them in
// initUi; the table holds the window weakly.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/ui/TableViewCell.h"

class TableView;

class TableViewOwner {
public:
    using NumFn = std::function<int(TableView& table)>;
    using SizeFn = std::function<eng::Size(TableView& table, int idx)>;
    // A cell for the 0-based index: one that table.dequeueCell() hands back, or a new one.
    using IndexFn = std::function<std::shared_ptr<eng::TableViewCell>(TableView& table, int idx)>;
    using TouchFn = std::function<void(TableView& table)>;  // told of scrolling
    using ClickFn = std::function<void(TableView& table, eng::TableViewCell& cell)>;

    virtual ~TableViewOwner() = default;

    void registerTableNum(const std::string& methodName, NumFn fn) { _num[methodName] = std::move(fn); }
    void registerTableSize(const std::string& methodName, SizeFn fn) { _size[methodName] = std::move(fn); }
    void registerTableIndex(const std::string& methodName, IndexFn fn) { _index[methodName] = std::move(fn); }
    void registerTableTouch(const std::string& methodName, TouchFn fn) { _touch[methodName] = std::move(fn); }
    void registerTableClick(const std::string& methodName, ClickFn fn) { _click[methodName] = std::move(fn); }

    const NumFn* tableNum(const std::string& name) const { return find(_num, name); }
    const SizeFn* tableSize(const std::string& name) const { return find(_size, name); }
    const IndexFn* tableIndex(const std::string& name) const { return find(_index, name); }
    const TouchFn* tableTouch(const std::string& name) const { return find(_touch, name); }
    const ClickFn* tableClick(const std::string& name) const { return find(_click, name); }

private:
    template <class F>
    static const F* find(const std::map<std::string, F>& m, const std::string& name) {
        auto it = m.find(name);
        return it != m.end() && it->second ? &it->second : nullptr;
    }
    std::map<std::string, NumFn> _num;
    std::map<std::string, SizeFn> _size;
    std::map<std::string, IndexFn> _index;
    std::map<std::string, TouchFn> _touch;
    std::map<std::string, ClickFn> _click;
};

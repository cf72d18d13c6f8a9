#pragma once
// A recycling table view that takes the place of a list view of a layout and asks its owner
// for cells through the callbacks the owner registered under the table's name.
#include <memory>
#include <string>
#include <string_view>

#include "client/rcs/TableViewOwner.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TableView.h"

class TableView : public eng::TableView {
public:
    static constexpr std::string_view MODULE_PATH = "rcs.TableView";
    enum class EvtKind { NUM, INDEX, SIZE, TOUCH, CLICK };

    static std::shared_ptr<TableView> create(eng::Size size);

    // "listview" -> "tableview" wherever it appears in the name.
    static std::string tableNameFor(const std::string& listViewName);

    // Takes the list view's name (as above), scroll direction, position and anchor, joins its
    // parent, binds the owner's callbacks that exist, then removes the list view.
    void initWithListView(eng::ListView* listView, const std::shared_ptr<TableViewOwner>& owner);
    // Binds the owner's callback of that name for the kind; false when the owner has none.
    bool registerEvt(const std::string& methodName, const std::shared_ptr<TableViewOwner>& owner, EvtKind kind);
    // Reloads keeping the scroll position, then moves the content down by size's height
    // (rows added at the bottom keep the rows in view where they were).
    void reloadDataEx(eng::Size size);

private:
    DataSource _src;
    Delegate _dlg;
};

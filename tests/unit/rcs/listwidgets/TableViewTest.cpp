/*
 * Tests a TableView that takes a ListView's place and gets its content from an owner through
 * callbacks registered by name. RankPanel registers its callbacks while it is constructed, so they
 * exist before initWithListView looks for them; reloadData then asks for the row count, sizes and
 * cells. The tests scroll, tap and change the row count, and read the results from the owner's
 * counters.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/rcs/TableView.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneFixture.h"

namespace {

// A window-like owner answering the table under the names the table looks for.
struct RankPanel : TableViewOwner {
    int rows = 50;
    int created = 0;
    std::set<eng::TableViewCell*> cells;
    std::vector<int> clicked;
    int scrolled = 0;

    explicit RankPanel(bool withClick) {
        registerTableNum("tableview_num_callback", [this](TableView&) { return rows; });
        registerTableSize("tableview_size_callback", [](TableView&, int) { return eng::Size{517, 100}; });
        // A cell is created only when dequeueCell has none to offer, so created counts fresh
        // cells. The set keeps one entry per cell pointer, which lets the test compare the two
        // numbers.
        registerTableIndex("tableview_index_callback", [this](TableView& t, int idx) {
            auto cell = t.dequeueCell();
            if (!cell) {
                cell = eng::TableViewCell::create();
                ++created;
            }
            cells.insert(cell.get());
            cell->setName("row_" + std::to_string(idx));
            return cell;
        });
        registerTableTouch("tableview_touch_callback", [this](TableView&) { ++scrolled; });
        if (withClick)
            registerTableClick("tableview_click_callback",
                               [this](TableView&, eng::TableViewCell& c) { clicked.push_back(c.getIdx()); });
    }
};

class TableFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        panel = eng::Node::create();
        scene->addChild(panel);
        list = eng::ListView::create();
        list->setName("listview");
        list->setContentSize({517, 400});
        list->setPosition(100, 50);
        list->setDirection(eng::ScrollView::Direction::VERTICAL);
        panel->addChild(list);
    }
    // The fill order is set before reloadData so the rows are laid out from the top on the first
    // load. The caller has to keep the owner alive, because the table does not.
    std::shared_ptr<TableView> replace(const std::shared_ptr<RankPanel>& owner) {
        auto table = TableView::create(list->getContentSize());
        table->initWithListView(list.get(), owner);
        table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TOP_DOWN);
        table->reloadData();
        return table;
    }
    std::shared_ptr<eng::Node> panel;
    std::shared_ptr<eng::ListView> list;
};

}  // namespace

TEST(TableViewName, ListViewBecomesTableView) {
    EXPECT_EQ(TableView::tableNameFor("listview"), "tableview");
    // Each occurrence of "listview" in a name is replaced, not just the first.
    EXPECT_EQ(TableView::tableNameFor("listview_rank_listview"), "tableview_rank_tableview");
    EXPECT_EQ(TableView::tableNameFor("list"), "list");
}

TEST_F(TableFixture, TakesTheListViewsPlaceAndReusesCellsThroughTheOwner) {
    auto owner = std::make_shared<RankPanel>(true);
    auto table = replace(owner);
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_EQ(table->getParent(), panel.get());
    EXPECT_EQ(table->getName(), "tableview");
    EXPECT_EQ(table->getDirection(), eng::ScrollView::Direction::VERTICAL);
    EXPECT_FLOAT_EQ(table->getPosition().x, 100);
    EXPECT_EQ(table->numberOfCells(), 50);
    // A view 400 high shows exactly four rows of 100 at rest.
    EXPECT_EQ(table->visibleIndices(), (std::vector<int>{0, 1, 2, 3}));

    for (float y = table->getContentOffset().y; y <= 0; y += 45) table->setContentOffset({0, y});
    // While scrolling, a 400-high view touches at most five 100-high rows at once, so a handful of
    // cells serves all 50 rows if they are reused.
    EXPECT_LE(owner->created, 6);
    EXPECT_EQ(owner->cells.size(), static_cast<std::size_t>(owner->created));
    EXPECT_GT(owner->scrolled, 0);

    table->reloadData();
    // The list starts at y = 50, so its top row spans 350 to 450 and is tapped at 400. The third
    // row spans 150 to 250 and is tapped at 200.
    tap({150, 50 + 350});  // the top row
    tap({150, 50 + 150});  // the third
    EXPECT_EQ(owner->clicked, (std::vector<int>{0, 2}));

    // More rows at the bottom: the rows in view stay where they were.
    float before = table->getContentOffset().y;
    owner->rows = 60;
    table->reloadDataEx({0, 10 * 100});
    // The offset is measured from the bottom of the content, so ten rows of 100 added below lower
    // it by 1000.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, before - 1000);
    EXPECT_EQ(table->visibleIndices().front(), 0);
}

TEST_F(TableFixture, WithoutAClickCallbackNoCellTouchAndAGoneOwnerAnswersNothing) {
    list->setDirection(eng::ScrollView::Direction::HORIZONTAL);
    auto owner = std::make_shared<RankPanel>(false);
    auto table = replace(owner);
    EXPECT_EQ(table->getDirection(), eng::ScrollView::Direction::HORIZONTAL);
    tap({150, 100});
    EXPECT_TRUE(owner->clicked.empty());
    // Registering reports false when the owner has no callback under that name.
    EXPECT_FALSE(table->registerEvt("tableview_click_callback", owner, TableView::EvtKind::CLICK));

    // This drops the last strong reference; the table must then report no rows instead of calling
    // into a destroyed owner.
    owner.reset();
    table->reloadData();
    EXPECT_EQ(table->numberOfCells(), 0);
}

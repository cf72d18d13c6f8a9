/*
 * Checks that a table view keeps cells just for the rows in sight and recycles them as it scrolls.
 * A data source gives the row count, a row's size and the cell for an index, trying the table's
 * spare cells before it creates one. Each test sets the source and calls reloadData before it
 * looks at indices. Vertical offsets are negative at the top: 100 rows of 50 in a view of 200
 * start at 200 - 5000 = -4800 and end at 0.
 */
#include <set>

#include "UiFixture.h"
#include "engine/ui/TableView.h"

using namespace eng;

namespace {

struct Source {
    int count = 100;
    int created = 0;
    std::set<TableViewCell*> seen;

    // The lambdas hold this, so the Source must stay where it is while the table can call them.
    // count is read on every call, which lets a test change it and reload.
    TableView::DataSource make() {
        return {[this](TableView&) { return count; },
                [](TableView&, int) {
                    return Size{300, 50};
                },
                [this](TableView& t, int idx) {
                    auto cell = t.dequeueCell();
                    if (!cell) {
                        cell = TableViewCell::create();
                        ++created;
                    }
                    seen.insert(cell.get());
                    // Set for a recycled cell too, otherwise it would still carry the name of its
                    // former row.
                    cell->setName("cell_" + std::to_string(idx));
                    return cell;
                }};
    }
};

}  // namespace

TEST_F(UiFixture, TableViewReusesCellsAndKeepsItsOffset) {
    Source src;
    auto table = TableView::create({300, 200});
    table->setDataSource(src.make());
    scene->addChild(table);
    table->reloadData();

    // Top-down: the first cells fill the view from its top.
    EXPECT_EQ(table->visibleIndices(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 200 - 100 * 50);
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace({0, 0}).y, 150);

    // Walking the whole table creates only a view's worth of cells.
    for (float y = table->getContentOffset().y; y <= 0; y += 37) table->setContentOffset({0, y});
    // At an uneven offset a view of 200 touches five rows of 50, so six leaves room for one spare.
    EXPECT_LE(src.created, 6);
    // The steps of 37 stop at -4800 + 129 * 37 = -27, where the last row is still partly in view.
    EXPECT_EQ(table->visibleIndices().back(), 99);

    table->setContentOffset({0, -2000});
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -2000);
    auto shown = table->visibleIndices();
    ASSERT_FALSE(shown.empty());
    // The view's top edge is 2800 below the content's top, so row 56 comes first; row 55 ends
    // exactly there and is not counted.
    EXPECT_EQ(shown.front(), (5000 - 2000 - 200) / 50);
    EXPECT_EQ(table->cellAtIndex(shown.front())->getName(), "cell_" + std::to_string(shown.front()));

    // A reload with fewer rows reuses the same cells and shows the top again.
    src.count = 3;
    table->reloadData();
    EXPECT_EQ(table->visibleIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0);  // three rows fit: no scroll range
    EXPECT_LE(src.created, 6);
}

TEST_F(UiFixture, TableViewTellsTheTouchedCellButNotAfterADrag) {
    Source src;
    auto table = TableView::create({300, 200});
    table->setDataSource(src.make());
    std::vector<int> touched;
    table->setDelegate({[&](TableView&, TableViewCell& c) { touched.push_back(c.getIdx()); }, nullptr, nullptr});
    scene->addChild(table);
    table->reloadData();
    tap({100, 175});  // the top row
    tap({100, 75});   // the third row
    EXPECT_EQ(touched, (std::vector<int>{0, 2}));
    drag({100, 100}, {100, 160});
    EXPECT_EQ(touched.size(), 2u);
    EXPECT_GT(table->getContentOffset().y, 200 - 100 * 50);
}

TEST_F(UiFixture, HorizontalTableViewShowsCellsLeftToRight) {
    int created = 0;
    auto table = TableView::create({300, 100});
    table->setDirection(ScrollView::Direction::HORIZONTAL);
    table->setDataSource({[](TableView&) { return 20; },
                          [](TableView&, int) {
                              return Size{100, 100};
                          },
                          [&](TableView& t, int) {
                              auto c = t.dequeueCell();
                              if (!c) {
                                  c = TableViewCell::create();
                                  ++created;
                              }
                              return c;
                          }});
    scene->addChild(table);
    table->reloadData();
    EXPECT_EQ(table->visibleIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(table->getContentOffset().x, 0);
    // The view now covers x 550 to 850 and cuts cells 5 and 8, so four cells are needed at once;
    // cell 6 starts at 600 - 550 = 50.
    table->setContentOffset({-550, 0});
    EXPECT_EQ(table->visibleIndices(), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(table->cellAtIndex(6)->convertToWorldSpace({0, 0}).x, 50);
    EXPECT_LE(created, 4);
}

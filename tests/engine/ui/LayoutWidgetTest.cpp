// Tables and scroll views: where the cells and the content end up.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"

namespace vandor::engine {
namespace {

Vec2 Position(const Node& node) {
    return {node.LocalPosition().x, node.LocalPosition().y};
}

// The fixture owns the cells, and the table is merely their parent. Because the vector is declared
// after the table, the cells are destroyed first, while their parent still exists.
struct TableFixture : ::testing::Test {
    // Cells of uneven sizes, added in order.
    Widget& Add(Vec2 size) {
        cells.push_back(std::make_unique<Widget>());
        cells.back()->SetSize(size);
        cells.back()->SetParent(&table);
        return *cells.back();
    }

    Table table{"table"};
    std::vector<std::unique_ptr<Widget>> cells;
};

TEST_F(TableFixture, ColumnsTakeTheirWidestCellAndRowsTheirTallest) {
    table.columns = 2;
    table.padding = {5.0f, 10.0f};
    Add({100.0f, 50.0f});
    Add({40.0f, 80.0f});
    Add({60.0f, 20.0f});
    table.Relayout();

    // Column widths 110 and 50, row heights 100 and 40.
    EXPECT_EQ(table.Size(), (Vec2{160.0f, 140.0f}));
    // Padding counts on both sides: the first column is 100 + 2 * 5 wide and the first row 80 + 2
    // * 10 high. That row spans 40 to 140, so a cell 50 high hangs from 130 and lands at y 80,
    // while the 80 high one lands at 50.
    EXPECT_EQ(Position(*cells[0]), (Vec2{5.0f, 80.0f})) << "hangs from its slot's top";
    EXPECT_EQ(Position(*cells[1]), (Vec2{115.0f, 50.0f}));
    EXPECT_EQ(Position(*cells[2]), (Vec2{5.0f, 10.0f}));
}

TEST_F(TableFixture, HiddenCellsTakeNoSlotAndNoColumnsMeansOneRow) {
    table.columns = 0;
    Add({30.0f, 10.0f});
    Add({50.0f, 40.0f}).SetActive(false);
    Add({20.0f, 20.0f});
    table.Relayout();
    // The hidden 50 by 40 cell adds neither width nor height: 30 + 20 gives 50, and the tallest
    // shown cell gives 20. The 10 high cell hangs from the top, hence y 10.
    EXPECT_EQ(table.Size(), (Vec2{50.0f, 20.0f}));
    EXPECT_EQ(Position(*cells[0]), (Vec2{0.0f, 10.0f}));
    EXPECT_EQ(Position(*cells[2]), (Vec2{30.0f, 0.0f}));

    for (auto& cell : cells) {
        cell->SetActive(false);
    }
    table.Relayout();
    EXPECT_EQ(table.Size(), (Vec2{0.0f, 0.0f})) << "an empty table takes no space";
}

TEST(ScrollView, TheOffsetStaysWithinTheOverflowOnTheAxesThatScroll) {
    ScrollView view("view");
    view.SetSize({200.0f, 300.0f});
    view.SetContentSize({500.0f, 1000.0f});
    // The largest offset is content minus view on each axis, 500 - 200 and 1000 - 300. It is
    // reported for the horizontal axis as well, though scrolling there is still off.
    EXPECT_EQ(view.MaxOffset(), (Vec2{300.0f, 700.0f}));
    EXPECT_EQ(Position(view.Content()), (Vec2{0.0f, -700.0f}))
        << "the content's top edge at the view's";

    struct Case {
        Vec2 asked;
        Vec2 kept;
    };
    // The first case asks for x 50 and keeps 0, because the view does not scroll sideways by
    // default. The other two are clamped at either end of the vertical range.
    for (const Case& c : {Case{{50.0f, 250.0f}, {0.0f, 250.0f}}, Case{{0.0f, -10.0f}, {0.0f, 0.0f}},
                          Case{{0.0f, 900.0f}, {0.0f, 700.0f}}}) {
        view.SetOffset(c.asked);
        EXPECT_EQ(view.Offset(), c.kept) << c.asked.x << ", " << c.asked.y;
    }
    EXPECT_EQ(Position(view.Content()), (Vec2{0.0f, 0.0f})) << "scrolled to the bottom";

    view.scrollsHorizontally = true;
    view.SetOffset({120.0f, 100.0f});
    // A finger moving up and to the left pulls the content with it.
    view.Drag({-30.0f, 50.0f});
    EXPECT_EQ(view.Offset(), (Vec2{150.0f, 150.0f}));
    EXPECT_EQ(Position(view.Content()), (Vec2{-150.0f, -550.0f}));

    // Shrinking the content pulls the offset back without a new SetOffset. Content shorter than
    // the view still hangs from the top, at 300 - 100.
    view.SetContentSize({100.0f, 100.0f});
    EXPECT_EQ(view.Offset(), (Vec2{0.0f, 0.0f})) << "content that fits does not scroll";
    EXPECT_EQ(Position(view.Content()), (Vec2{0.0f, 200.0f}));
}

}  // namespace
}  // namespace vandor::engine

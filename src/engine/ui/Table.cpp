/*
 * Measures the active children, then places them in a grid and takes the grid's size. Nothing here
 * calls Relayout by itself, so it must run again after children, their sizes, columns or padding
 * change.
 */
#include "engine/ui/Table.h"

#include <algorithm>
#include <vector>

namespace vandor::engine {

namespace {

// A child that is no widget counts as zero-sized but still takes a slot.
Vec2 CellSize(const Node& node) {
    const auto* widget = dynamic_cast<const Widget*>(&node);
    return widget != nullptr ? widget->Size() : Vec2{};
}

}  // namespace

void Table::Relayout() {
    std::vector<Node*> cells;
    for (Node* child : Children()) {
        if (child->ActiveSelf()) {
            cells.push_back(child);
        }
    }
    // At least 1 even without cells, as it is a divisor below.
    const std::size_t perRow =
        columns > 0 ? static_cast<std::size_t>(columns) : std::max<std::size_t>(cells.size(), 1);
    // Rounds up: 7 cells at 3 per row give 3 rows.
    const std::size_t rows = (cells.size() + perRow - 1) / perRow;
    std::vector<float> widths(perRow, 0.0f);
    std::vector<float> heights(rows, 0.0f);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Vec2 size = CellSize(*cells[i]);
        widths[i % perRow] = std::max(widths[i % perRow], size.x + 2.0f * padding.x);
        heights[i / perRow] = std::max(heights[i / perRow], size.y + 2.0f * padding.y);
    }
    float total = 0.0f;
    for (float height : heights) {
        total += height;
    }
    float width = 0.0f;
    for (std::size_t column = 0; column < perRow && column < cells.size(); ++column) {
        width += widths[column];
    }

    // Each cell hangs from the top-left corner of its slot.
    float rowTop = total;
    for (std::size_t row = 0; row < rows; ++row) {
        float x = 0.0f;
        for (std::size_t column = 0; column < perRow; ++column) {
            const std::size_t i = row * perRow + column;
            if (i >= cells.size()) {
                break;
            }
            // With total 100, padding 5 and a cell 20 high, the first row's y is 75.
            const float y = rowTop - padding.y - CellSize(*cells[i]).y;
            cells[i]->SetLocalPosition({x + padding.x, y, 0.0f});
            x += widths[column];
        }
        rowTop -= heights[row];
    }
    SetSize({width, total});
}

}  // namespace vandor::engine

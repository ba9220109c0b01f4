/*
 * Places the active children by row and column in one pass, measuring y upward from the bottom of
 * the last row; changed fields take effect at the next Relayout.
 */
#include "engine/ui/Grid.h"

#include <algorithm>
#include <vector>

namespace vandor::engine {

void Grid::Relayout() {
    std::vector<Node*> cells;
    for (Node* child : Children()) {
        if (child->ActiveSelf()) {
            cells.push_back(child);
        }
    }
    // At least one column, so the divisions below never divide by zero.
    const int perRow = std::max(columns, 1);
    // Rounds up: 5 cells in 2 columns make 3 rows.
    const int rows = static_cast<int>((cells.size() + static_cast<std::size_t>(perRow) - 1) /
                                      static_cast<std::size_t>(perRow));
    const float height = static_cast<float>(rows) * cellSize.y +
                         static_cast<float>(std::max(rows - 1, 0)) * spacing.y;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int row = static_cast<int>(i) / perRow;
        const int column = static_cast<int>(i) % perRow;
        // A last row that is not full is centred by its own width.
        const int inRow = std::min(perRow, static_cast<int>(cells.size()) - row * perRow);
        const float rowWidth =
            static_cast<float>(inRow) * cellSize.x + static_cast<float>(inRow - 1) * spacing.x;
        const float startX = centreHorizontally ? (Size().x - rowWidth) * 0.5f : 0.0f;
        const float x = startX + static_cast<float>(column) * (cellSize.x + spacing.x);
        // With 3 rows of height 100 and spacing 10, height is 320 and the rows sit at 220, 110 and
        // 0.
        const float y =
            height - static_cast<float>(row + 1) * cellSize.y - static_cast<float>(row) * spacing.y;
        cells[i]->SetLocalPosition({x, y, 0.0f});
    }
}

}  // namespace vandor::engine

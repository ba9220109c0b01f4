#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace vandor::engine {

// A vertical list of any length drawn with a fixed set of row widgets: as the
// list scrolls, a row that leaves the view moves to the other end and is filled
// again. Positions are signed indices running down from the maximum (the top
// row) to the minimum (the last row); the fill callback binds the data of a
// position to a row. One spacer may sit before the first row or after the last.
class RecyclingList : public ScrollView {
  public:
    // rowIndex: which of the fixed rows; position: the signed index it now shows.
    using FillRow = std::function<void(Widget& row, int rowIndex, int position)>;
    enum class SpacerPlace { BeforeFirst, AfterLast };

    RecyclingList(std::string name, float rowSize);

    float RowSize() const { return rowSize_; }
    // The rows are the list's; give it enough to cover the view and one more.
    Widget& AddRow(std::unique_ptr<Widget> row);
    const std::vector<std::unique_ptr<Widget>>& Rows() const { return rows_; }
    void SetFill(FillRow fill);

    // Inclusive; a minimum above the maximum leaves the list empty.
    void SetRange(int minPosition, int maxPosition);
    int MinPosition() const { return minPosition_; }
    int MaxPosition() const { return maxPosition_; }
    int PositionCount() const;

    // Its own height is the space it takes; nullptr removes it. A fill callback
    // may add it (when it fills the last position).
    void SetSpacer(std::unique_ptr<Widget> spacer, SpacerPlace place = SpacerPlace::AfterLast);
    Widget* Spacer() const { return spacer_.get(); }

    // Fills every row that shows a position again (the data changed).
    void RefreshRows();
    void SetSize(Vec2 size) override;
    // The position a row shows; none when it is hidden.
    std::optional<int> PositionOf(const Widget& row) const;

  protected:
    void OnScrolled() override;

  private:
    void Resize();
    void Arrange(bool refillAll);
    void ArrangeOnce(bool refillAll);
    float SpacerHeight() const;

    float rowSize_;
    std::vector<std::unique_ptr<Widget>> rows_;
    std::vector<std::optional<int>> shown_;
    FillRow fill_;
    int minPosition_ = 0;
    int maxPosition_ = -1;
    std::unique_ptr<Widget> spacer_;
    SpacerPlace spacerPlace_ = SpacerPlace::AfterLast;
    bool arranging_ = false;
    bool arrangeAgain_ = false;
    bool refillAgain_ = false;
};

}  // namespace vandor::engine

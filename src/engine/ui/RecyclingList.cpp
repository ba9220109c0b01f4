/*
 * Covers a scrolling list with a fixed set of row widgets: the offset decides which index each row
 * shows, and a row is refilled when that index changes. Range, spacer and size changes go through
 * Resize, whose SetContentSize call clamps the offset and returns through OnScrolled to Arrange.
 * rows_ and shown_ run in parallel: shown_[i] is the position rows_[i] shows, or empty while it is
 * hidden.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vandor::engine {

// The minimum of 1 keeps the division by rowSize_ in ArrangeOnce defined.
RecyclingList::RecyclingList(std::string name, float rowSize)
    : ScrollView(std::move(name)), rowSize_(std::max(rowSize, 1.0f)) {
    scrollsHorizontally = false;
    scrollsVertically = true;
}

Widget& RecyclingList::AddRow(std::unique_ptr<Widget> row) {
    row->SetParent(&Content());
    row->SetActive(false);
    rows_.push_back(std::move(row));
    // Empty differs from every position, so the row is filled as soon as it gets one.
    shown_.emplace_back();
    Arrange(false);
    return *rows_.back();
}

void RecyclingList::SetFill(FillRow fill) {
    fill_ = std::move(fill);
    Arrange(true);
}

void RecyclingList::SetRange(int minPosition, int maxPosition) {
    minPosition_ = minPosition;
    maxPosition_ = maxPosition;
    // Every row is filled anew: its position may now mean other data.
    std::fill(shown_.begin(), shown_.end(), std::nullopt);
    Resize();
}

int RecyclingList::PositionCount() const {
    return std::max(maxPosition_ - minPosition_ + 1, 0);
}

void RecyclingList::SetSpacer(std::unique_ptr<Widget> spacer, SpacerPlace place) {
    spacer_ = std::move(spacer);
    spacerPlace_ = place;
    if (spacer_ != nullptr) {
        spacer_->SetParent(&Content());
    }
    Resize();
}

float RecyclingList::SpacerHeight() const {
    return spacer_ != nullptr ? spacer_->Size().y : 0.0f;
}

void RecyclingList::RefreshRows() {
    Arrange(true);
}

std::optional<int> RecyclingList::PositionOf(const Widget& row) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].get() == &row) {
            return shown_[i];
        }
    }
    return std::nullopt;
}

void RecyclingList::OnScrolled() {
    Arrange(false);
}

void RecyclingList::SetSize(Vec2 size) {
    // Skips ScrollView::SetSize, which would arrange the rows once against the old content size
    // before Resize does it again.
    Widget::SetSize(size);
    Resize();
}

void RecyclingList::Resize() {
    const float height = static_cast<float>(PositionCount()) * rowSize_ + SpacerHeight();
    // Clamps the offset again, which arranges the rows.
    SetContentSize({Size().x, height});
}

void RecyclingList::Arrange(bool refillAll) {
    // A fill callback may change the list (add the spacer): arrange again after it.
    if (arranging_) {
        arrangeAgain_ = true;
        refillAgain_ = refillAgain_ || refillAll;
        return;
    }
    arranging_ = true;
    bool refill = refillAll;
    do {
        arrangeAgain_ = false;
        ArrangeOnce(refill);
        // A pass repeats only if a callback asked for it, so a callback that calls RefreshRows on
        // every fill would never let the loop end.
        refill = std::exchange(refillAgain_, false);
    } while (arrangeAgain_);
    arranging_ = false;
}

void RecyclingList::ArrangeOnce(bool refillAll) {
    const float contentHeight = Content().Size().y;
    const float header = spacerPlace_ == SpacerPlace::BeforeFirst ? SpacerHeight() : 0.0f;
    const int count = PositionCount();
    const int slots = static_cast<int>(rows_.size());
    // Index from the top of the first row that reaches into the view.
    const int first = std::max(static_cast<int>(std::floor((Offset().y - header) / rowSize_)), 0);

    if (spacer_ != nullptr) {
        const float y = spacerPlace_ == SpacerPlace::BeforeFirst ? contentHeight - header : 0.0f;
        spacer_->SetLocalPosition({0.0f, y, 0.0f});
    }
    // Row fromTop always goes to the same fixed row (fromTop modulo their count),
    // so a row keeps its position while it stays in view.
    std::vector<std::optional<int>> wanted(rows_.size());
    // With 4 rows of height 100 and offset 250, first is 2 and indices 2 to 5 go to rows 2, 3, 0,
    // 1. At offset 300 index 6 takes row 2 from index 2, and only that row is refilled.
    for (int fromTop = first; fromTop < first + slots && fromTop < count; ++fromTop) {
        wanted[static_cast<std::size_t>(fromTop % slots)] = fromTop;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Widget& row = *rows_[i];
        if (!wanted[i]) {
            row.SetActive(false);
            shown_[i].reset();
            continue;
        }
        const int fromTop = *wanted[i];
        const int position = maxPosition_ - fromTop;
        // y points up and names the lower edge: in a content 1000 high without a spacer, index 2
        // lies at 1000 - 300 = 700.
        const float y = contentHeight - header - static_cast<float>(fromTop + 1) * rowSize_;
        row.SetLocalPosition({0.0f, y, 0.0f});
        row.SetActive(true);
        const bool moved = shown_[i] != position;
        // Stored before the callback runs, so PositionOf already gives the new position inside it.
        shown_[i] = position;
        if ((moved || refillAll) && fill_) {
            fill_(row, static_cast<int>(i), position);
        }
    }
}

}  // namespace vandor::engine

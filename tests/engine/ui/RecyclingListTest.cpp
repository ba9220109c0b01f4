// The recycling list: a fixed set of rows covers a list of any length, each row
// refilled only when it comes to show another position.

#include "engine/ui/RecyclingList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandor::engine {
namespace {

// A 300-unit-high view of 100-unit rows, drawn with four rows.
struct RecyclingListFixture : ::testing::Test {
    RecyclingListFixture() {
        list.SetSize({500.0f, 300.0f});
        for (int i = 0; i < 4; ++i) {
            list.AddRow(std::make_unique<Widget>("row" + std::to_string(i)));
        }
        // The fill is recorded before onFill runs, so a callback that changes the list cannot
        // disturb the order of the entries. The name check proves that the index handed over
        // belongs to the row handed over.
        list.SetFill([this](Widget& row, int rowIndex, int position) {
            fills.push_back({rowIndex, position});
            EXPECT_EQ(row.Name(), "row" + std::to_string(rowIndex));
            if (onFill) {
                onFill(row, position);
            }
        });
    }

    struct Fill {
        int row;
        int position;
        bool operator==(const Fill&) const = default;
    };
    // The position each row shows (none when hidden), in row order.
    std::vector<std::optional<int>> Shown() const {
        // Besides collecting positions, this checks for each row that being active and having a
        // position agree, so every use of Shown also tests the visibility of the rows.
        std::vector<std::optional<int>> shown;
        for (const auto& row : list.Rows()) {
            shown.push_back(list.PositionOf(*row));
            EXPECT_EQ(row->ActiveSelf(), shown.back().has_value()) << row->Name();
        }
        return shown;
    }
    // Distance from the view's top edge down to the row's top edge.
    float DepthInView(int row) const {
        const Widget& widget = *list.Rows()[static_cast<std::size_t>(row)];
        // A row's y is its lower edge inside the content, so its height is added to reach the top
        // edge, and the content's own y turns that into view coordinates. For the first of ten
        // rows at offset 0 this is 900 + 100 - 700 = 300, a depth of 0.
        const float top =
            widget.LocalPosition().y + list.RowSize() + list.Content().LocalPosition().y;
        return list.Size().y - top;
    }
    // Hands over the fills and leaves the list empty, so each expectation sees only what happened
    // since the one before.
    std::vector<Fill> TakeFills() { return std::exchange(fills, {}); }

    RecyclingList list{"songs", 100.0f};
    std::vector<Fill> fills;
    std::function<void(Widget&, int)> onFill;
};

using Positions = std::vector<std::optional<int>>;

TEST_F(RecyclingListFixture, PositionsRunDownFromTheMaximumAndRowsAreReusedWhileScrolling) {
    // Ten songs, the way the song list numbers them: 0 at the top down to -9.
    list.SetRange(-9, 0);
    EXPECT_EQ(list.PositionCount(), 10);
    EXPECT_EQ(list.Content().Size().y, 1000.0f);
    EXPECT_EQ(Shown(), (Positions{0, -1, -2, -3}));
    EXPECT_EQ(TakeFills(), (std::vector<Fill>{{0, 0}, {1, -1}, {2, -2}, {3, -3}}));
    EXPECT_EQ(DepthInView(0), 0.0f);
    EXPECT_EQ(DepthInView(3), 300.0f) << "the fourth row waits just below the view";

    // At 150 the first place is fully scrolled out and the second half out, so places 1 to 4 need
    // rows. Place 4 goes to row 4 % 4 = 0, the one just freed, and the other three keep their
    // content.
    list.SetOffset({0.0f, 150.0f});
    EXPECT_EQ(Shown(), (Positions{-4, -1, -2, -3}));
    EXPECT_EQ(TakeFills(), (std::vector<Fill>{{0, -4}})) << "only the row that moved is filled";
    EXPECT_EQ(DepthInView(1), -50.0f) << "half scrolled out at the top";
    EXPECT_EQ(DepthInView(0), 250.0f) << "the recycled row went to the bottom";

    list.Drag({0.0f, -150.0f});
    EXPECT_EQ(Shown(), (Positions{0, -1, -2, -3}));
    EXPECT_EQ(TakeFills(), (std::vector<Fill>{{0, 0}}));

    // The request is clamped to 1000 - 300 = 700, so places 7 to 10 are wanted. Place 10 does not
    // exist, and its row, 10 % 4 = 2, is hidden.
    list.SetOffset({0.0f, 5000.0f});
    EXPECT_EQ(list.Offset().y, 700.0f);
    EXPECT_EQ(Shown(), (Positions{-8, -9, std::nullopt, -7})) << "no row past the last position";
    EXPECT_EQ(DepthInView(1), 200.0f);

    fills.clear();
    // A refresh fills the rows that show something again, although no position changed, and passes
    // over the hidden one.
    list.RefreshRows();
    EXPECT_EQ(TakeFills(), (std::vector<Fill>{{0, -8}, {1, -9}, {3, -7}}));
}

TEST_F(RecyclingListFixture, ANewRangeRefillsEveryRowAndShortListsHideTheRest) {
    struct Case {
        int min;
        int max;
        Positions shown;
    };
    // The cases run on one list, so each starts from the rows the one before left. The pair {1, 0}
    // has its minimum above its maximum, which stands for an empty list.
    const std::vector<Case> cases = {
        {-9, 0, {0, -1, -2, -3}},
        {-9, 0, {0, -1, -2, -3}},  // the same range again: the data behind it changed
        {-1, 0, {0, -1, std::nullopt, std::nullopt}},
        {1, 0, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {1, 3, {3, 2, 1, std::nullopt}},  // positive positions count down the same way
    };
    for (const Case& c : cases) {
        fills.clear();
        list.SetRange(c.min, c.max);
        EXPECT_EQ(Shown(), c.shown) << c.min << ".." << c.max;
        std::size_t active = 0;
        for (const auto& position : c.shown) {
            active += position.has_value() ? 1u : 0u;
        }
        // One fill for each row shown, no more and no fewer: a new range refills rows even where
        // their position stays the same, and hidden rows are not filled.
        EXPECT_EQ(fills.size(), active) << c.min << ".." << c.max;
    }
    EXPECT_EQ(list.Content().Size().y, 300.0f);
}

TEST_F(RecyclingListFixture, ASpacerAddedWhenTheLastRowIsFilledExtendsTheList) {
    // What the song list does: one spacer after the last song, made on first sight.
    onFill = [this](Widget&, int position) {
        // SetSpacer is called here from inside a fill, so the list changes its layout while it is
        // still handing out rows. The null check keeps a later fill of the last position from
        // making a second spacer.
        if (position == list.MinPosition() && list.Spacer() == nullptr) {
            auto spacer = std::make_unique<Widget>("spacer");
            spacer->SetSize({500.0f, 250.0f});
            list.SetSpacer(std::move(spacer));
        }
    };
    list.SetRange(-5, 0);
    EXPECT_EQ(list.Spacer(), nullptr);
    fills.clear();
    // Six rows give 600 units, so 300 is the furthest offset and the first at which position -5
    // gets a row. Filling it adds the spacer, and the content grows to 600 + 250 within this one
    // call.
    list.SetOffset({0.0f, 300.0f});
    ASSERT_NE(list.Spacer(), nullptr);
    EXPECT_EQ(list.Content().Size().y, 850.0f);
    EXPECT_EQ(list.Spacer()->LocalPosition().y, 0.0f);
    EXPECT_EQ(Shown(), (Positions{-4, -5, std::nullopt, -3}));
    EXPECT_EQ(TakeFills(), (std::vector<Fill>{{0, -4}, {1, -5}}))
        << "adding the spacer fills no row twice";

    // The spacer raises the furthest offset to 850 - 300 = 550. Only the sixth row still reaches
    // into the view there, and its top is 500 - 550 = -50 below the view's top edge.
    list.SetOffset({0.0f, 1000.0f});
    EXPECT_EQ(list.Offset().y, 550.0f) << "the spacer scrolls into view below the last row";
    EXPECT_EQ(Shown(), (Positions{std::nullopt, -5, std::nullopt, std::nullopt}));
    EXPECT_EQ(DepthInView(1), -50.0f);
}

TEST_F(RecyclingListFixture, ASpacerBeforeTheFirstRowPushesTheRowsDown) {
    auto header = std::make_unique<Widget>("header");
    header->SetSize({500.0f, 120.0f});
    list.SetSpacer(std::move(header), RecyclingList::SpacerPlace::BeforeFirst);
    list.SetRange(-9, 0);
    EXPECT_EQ(list.Content().Size().y, 1120.0f);
    EXPECT_EQ(DepthInView(0), 120.0f);
    EXPECT_EQ(list.Spacer()->LocalPosition().y, 1000.0f);

    // The header's 120 units come off first: 230 - 120 = 110, so the first place is out and places
    // 1 to 4 are shown. The second row starts at 120 + 100 - 230 = -10.
    list.SetOffset({0.0f, 230.0f});
    EXPECT_EQ(Shown(), (Positions{-4, -1, -2, -3}));
    EXPECT_EQ(DepthInView(1), -10.0f);

    // Removing the spacer keeps the offset at 230 while the rows move up by 120. The third row
    // therefore starts at 200 - 230 = -30.
    list.SetSpacer(nullptr);
    EXPECT_EQ(list.Content().Size().y, 1000.0f);
    EXPECT_EQ(DepthInView(2), -30.0f) << "same offset, rows back at the top";
}

}  // namespace
}  // namespace vandor::engine

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "records/StoreDataModel.h"
#include "screens/home/SongItemView.h"

namespace vandor::keyfall {

// A scrolling column of song rows made once per spawn (the home screen's tabs, the
// favourites screen), with a spacer after the last row so it clears the menu bar.
class SongRowList {
  public:
    static constexpr float kSpacerHeight = 180.0f;
    static constexpr float kRowGap = 12.0f;

    using NumberOf = std::function<int(std::size_t position, const SongDataModel& song)>;
    using OnSelected = std::function<void(const std::shared_ptr<SongDataModel>&)>;
    using OnBuy = std::function<void(SongItemView&)>;

    SongRowList(engine::GameContext& context, std::string name);

    engine::ScrollView& View() { return scrollView_; }
    const engine::ScrollView& View() const { return scrollView_; }
    engine::Table& Container() { return table_; }

    // Makes one row per song, numbered by `numberOf`, then the spacer.
    void Spawn(const std::vector<SongRef>& songs, const NumberOf& numberOf,
               const OnSelected& onSelected, const OnBuy& onBuy);
    // Destroys every row and the spacer.
    void Clear();
    // Lays the table out again and fits the scroll content to it.
    void Relayout();
    void RefreshRows();

    const std::vector<std::unique_ptr<SongItemView>>& Rows() const { return rows_; }
    // Rows and spacers under the container.
    std::size_t ChildCount() const { return table_.Children().size(); }

  private:
    engine::GameContext& context_;
    std::string name_;
    engine::ScrollView scrollView_;
    engine::Table table_{"table"};
    std::vector<std::unique_ptr<SongItemView>> rows_;
    std::unique_ptr<engine::Widget> spacer_;
};

}  // namespace vandor::keyfall

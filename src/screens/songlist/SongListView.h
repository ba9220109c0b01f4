#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "engine/ui/RecyclingList.h"
#include "records/StoreDataModel.h"
#include "screens/home/SongItemView.h"

namespace vandor::keyfall {

// The whole catalogue as one scrolling list drawn with a fixed set of rows: the row at
// position 0 shows the first song, position -k the song k further down. One spacer follows
// the last song. A list is kept until the catalogue's version changes.
class SongListView {
  public:
    static constexpr float kRowSize = SongItemView::kHeight + 12.0f;
    // Enough to cover the view and one more while scrolling.
    static constexpr int kRowCount = 10;
    static constexpr float kSpacerHeight = 180.0f;

    SongListView(engine::GameContext& context, std::string name);
    SongListView(const SongListView&) = delete;
    SongListView& operator=(const SongListView&) = delete;

    engine::RecyclingList& List() { return itemScrollList_; }
    const engine::RecyclingList& List() const { return itemScrollList_; }

    // Once; later calls do nothing.
    void Initialize();
    // Takes `songDataModels` as the list when the catalogue's version is new; an empty
    // list keeps the previous one.
    void RefreshSongList(const StoreDataModel* model, const std::vector<SongRef>& songDataModels);
    // Fills a row for its signed position.
    void OnSongItemNeedInitialized(engine::Widget& row, int wrapIndex, int realIndex);
    void RefreshListItemRecord();
    void RefreshScoreRecord(SongItemView& songItem);
    void OnSongItemClicked(const std::shared_ptr<SongDataModel>& song);
    void OnTryToBuySong(SongItemView& row);
    // The screen's activation: one song start again.
    void AllowSongStart() { shouldProcessSongItemClick_ = true; }

    const std::vector<SongRef>& Songs() const { return listSongData_; }
    int LimitItemScroll() const { return limmitItemScroll_; }
    int LastViewStoreVersion() const { return lastViewStoreVersion_; }
    // The song row a list row holds; none for a widget that is not one of the rows.
    SongItemView* ItemOf(const engine::Widget& row) const;
    bool HasSpacer() const { return isSpawnEmptyObj_; }
    std::size_t ItemViewCount() const { return listSongItemViews_.size(); }

    engine::Event<const std::shared_ptr<SongDataModel>&>& OnSongClicked() { return onSongClicked_; }

  private:
    void Register(engine::Widget& row, SongItemView& item);

    engine::GameContext& context_;
    engine::RecyclingList itemScrollList_;
    std::vector<std::unique_ptr<SongItemView>> listSongItemViews_;
    std::map<const engine::Widget*, SongItemView*> currentItemList_;
    std::vector<SongRef> listSongData_;
    int lastViewStoreVersion_ = 0;
    int limmitItemScroll_ = 0;
    bool shouldProcessSongItemClick_ = true;
    bool isInitialized_ = false;
    bool isSpawnEmptyObj_ = false;
    engine::Event<const std::shared_ptr<SongDataModel>&> onSongClicked_;
};

}  // namespace vandor::keyfall

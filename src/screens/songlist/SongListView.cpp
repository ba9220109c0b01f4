/*
 * Draws a long song list with ten reused rows. The constructor makes the rows, Initialize ties
 * each to its song view and hands the scrolling list a fill callback, and RefreshSongList stores
 * the songs, sets the scroll range and asks for a redraw. From then on the scrolling list calls
 * back with a row and a signed position, and the matching song is put into that row. Taps and
 * purchases come back through the events subscribed in Register.
 */
#include "screens/songlist/SongListView.h"

#include <cstdlib>
#include <utility>

#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "progression/SongPurchase.h"
#include "screens/home/SongStart.h"

namespace vandor::keyfall {

namespace {

const SongStart kListStart{ClickItem::PlaySongInList};

}  // namespace

SongListView::SongListView(engine::GameContext& context, std::string name)
    : context_(context), itemScrollList_(name, kRowSize) {
    // The list's rows are holders; each carries one song row, made once and reused.
    for (int i = 0; i < kRowCount; ++i) {
        auto holder = std::make_unique<engine::Widget>("row" + std::to_string(i));
        holder->SetSize({SongItemView::kWidth, kRowSize});
        auto item = std::make_unique<SongItemView>(context_, name + "_item" + std::to_string(i));
        item->Root().SetParent(holder.get());
        // The row is 12 units taller than the song view, so this leaves 6 below it and 6 above.
        item->Root().SetLocalPosition({0.0f, (kRowSize - SongItemView::kHeight) / 2.0f, 0.0f});
        itemScrollList_.AddRow(std::move(holder));
        listSongItemViews_.push_back(std::move(item));
    }
}

void SongListView::Initialize() {
    if (isInitialized_) {
        return;
    }
    isInitialized_ = true;
    lastViewStoreVersion_ = 0;
    currentItemList_.clear();
    const auto& rows = itemScrollList_.Rows();
    // Rows and song views are paired by index, which works because the constructor adds one of
    // each in every pass.
    for (std::size_t i = 0; i < rows.size() && i < listSongItemViews_.size(); ++i) {
        Register(*rows[i], *listSongItemViews_[i]);
    }
    itemScrollList_.SetFill([this](engine::Widget& row, int wrapIndex, int realIndex) {
        OnSongItemNeedInitialized(row, wrapIndex, realIndex);
    });
}

void SongListView::Register(engine::Widget& row, SongItemView& item) {
    currentItemList_[&row] = &item;
    item.OnSongSelected().Subscribe(
        [this](const std::shared_ptr<SongDataModel>& song) { OnSongItemClicked(song); });
    item.OnTryToBuySong().Subscribe([this](SongItemView& bought) { OnTryToBuySong(bought); });
}

SongItemView* SongListView::ItemOf(const engine::Widget& row) const {
    const auto found = currentItemList_.find(&row);
    return found != currentItemList_.end() ? found->second : nullptr;
}

void SongListView::RefreshSongList(const StoreDataModel* model,
                                   const std::vector<SongRef>& songDataModels) {
    Initialize();
    // Version 0 is not taken as a catalogue. A null model or an unchanged version skips the songs
    // passed in, yet the rows are still redrawn below, so changed records show up.
    if (model != nullptr && model->version != 0 && model->version != lastViewStoreVersion_) {
        if (songDataModels.empty()) {
            if (context_.Get<GameManager>().printDebug) {
                engine::Log::Info("Song list is empty, can't produce list song");
            }
            // Leaving before the version is remembered lets a later call with the same version
            // still bring its songs.
            return;
        }
        listSongData_ = songDataModels;
        lastViewStoreVersion_ = model->version;
    }
    const int count = static_cast<int>(listSongData_.size());
    // Positions run from 0 down to this limit: with 3 songs it is -2, the place of the last one.
    limmitItemScroll_ = 1 - count;
    itemScrollList_.SetRange(limmitItemScroll_, 0);
    RefreshListItemRecord();
}

void SongListView::OnSongItemNeedInitialized(engine::Widget& row, int /*wrapIndex*/,
                                             int realIndex) {
    // The last song's position triggers the spacer, and the flag keeps it to one however often
    // that row is filled again.
    if (realIndex == limmitItemScroll_ && !isSpawnEmptyObj_) {
        auto spacer = std::make_unique<engine::Widget>("spacer");
        spacer->SetSize({SongItemView::kWidth, kSpacerHeight});
        spacer->SetLocalScale({1.0f, 1.0f, 1.0f});
        isSpawnEmptyObj_ = true;
        itemScrollList_.SetSpacer(std::move(spacer), engine::RecyclingList::SpacerPlace::AfterLast);
    }
    // Position -4 gives k = 4, the fifth song, shown with number 5. The sign must be tested
    // separately, because abs would turn position 4 into the same song.
    const std::size_t k = static_cast<std::size_t>(std::abs(realIndex));
    if (realIndex > 0 || k >= listSongData_.size()) {
        engine::Log::Warning("Index for song: {} total data count: {}", realIndex,
                             listSongData_.size());
        return;
    }
    row.SetActive(true);
    SongItemView* item = ItemOf(row);
    if (item == nullptr) {
        engine::Log::Warning("A song list row without its song row; it stays empty");
        return;
    }
    item->SetIndex(static_cast<int>(k) + 1);
    item->SetModel(listSongData_[k]);
}

void SongListView::RefreshListItemRecord() {
    itemScrollList_.RefreshRows();
}

void SongListView::RefreshScoreRecord(SongItemView& songItem) {
    songItem.ShowSongResult();
}

void SongListView::OnSongItemClicked(const std::shared_ptr<SongDataModel>& song) {
    if (!shouldProcessSongItemClick_ || !song) {
        return;
    }
    // Cleared before the start, so a second tap does nothing until the screen's next activation
    // calls AllowSongStart.
    shouldProcessSongItemClick_ = false;
    kListStart.Start(context_, song);
}

void SongListView::OnTryToBuySong(SongItemView& row) {
    if (row.Model() &&
        SongPurchase::TryToBuySong(context_, *row.Model(), PurchaseScreen::SongList)) {
        row.RefreshItemView();
    }
}

}  // namespace vandor::keyfall

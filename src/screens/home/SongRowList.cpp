/*
 * Fills a scrolling table with song rows and owns them. Spawn only adds rows, so Clear comes first
 * when a list is rebuilt. Neither lays anything out; Relayout has to follow before the scroll
 * range fits.
 */
#include "screens/home/SongRowList.h"

#include <utility>

namespace vandor::keyfall {

SongRowList::SongRowList(engine::GameContext& context, std::string name)
    : context_(context), name_(name), scrollView_(std::move(name)) {
    table_.SetParent(&scrollView_.Content());
    table_.padding = {0.0f, kRowGap / 2.0f};
}

void SongRowList::Spawn(const std::vector<SongRef>& songs, const NumberOf& numberOf,
                        const OnSelected& onSelected, const OnBuy& onBuy) {
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const SongRef& song = songs[i];
        auto row = std::make_unique<SongItemView>(context_, name_ + "_" + song->storeID);
        row->SetIndex(numberOf(i, *song));
        row->Root().SetParent(&table_);
        row->Root().SetLocalScale({1.0f, 1.0f, 1.0f});
        row->SetModel(song);
        row->OnSongSelected().Subscribe(onSelected);
        row->OnTryToBuySong().Subscribe(onBuy);
        // Rows are held by pointer, so growth of the vector leaves their addresses unchanged.
        rows_.push_back(std::move(row));
    }
    spacer_ = std::make_unique<engine::Widget>("spacer");
    spacer_->SetSize({SongItemView::kWidth, kSpacerHeight});
    spacer_->SetParent(&table_);
}

void SongRowList::Clear() {
    rows_.clear();
    spacer_.reset();
}

void SongRowList::Relayout() {
    // The table must settle first, because its size becomes the scroll range.
    table_.Relayout();
    scrollView_.SetContentSize(table_.Size());
}

void SongRowList::RefreshRows() {
    for (const auto& row : rows_) {
        row->RefreshItemView();
    }
}

}  // namespace vandor::keyfall

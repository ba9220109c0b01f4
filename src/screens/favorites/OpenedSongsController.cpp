/*
 * Shows the last-played card and a list of the player's favourite songs. Widgets are placed once
 * in OnCreate, while each activation picks the card's song again and rebuilds the list through a
 * routine spread over frames. Taps on a row go to the shared song start or to the purchase, with
 * values that mark this screen as their source.
 */
#include "screens/favorites/OpenedSongsController.h"

#include <string>

#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "progression/SongHelper.h"
#include "progression/SongPurchase.h"
#include "screens/home/SongStart.h"

namespace vandor::keyfall {

namespace {

constexpr float kListTop = 1460.0f;
constexpr float kListBottom = 200.0f;

// The favourites keep the run's origin as it was.
const SongStart kFavoriteStart{ClickItem::PlaySongInFavorite, false};

}  // namespace

OpenedSongsController::OpenedSongsController(engine::GameContext& context)
    : SongScreen(context),
      itemLastPlay_(context, "itemLastPlay"),
      songs_(context, "songContainer") {}

// Only places things and connects the card; the list gets its rows in OnActivate.
void OpenedSongsController::OnCreate() {
    constexpr float width = engine::Stage::kCanvasWidth;
    LayoutTitle().SetText(Context().Get<engine::Localization>().Get("favorites_title"));

    itemLastPlay_.Root().SetParent(&Root());
    itemLastPlay_.Root().SetLocalPosition({(width - LastPlayItem::kWidth) / 2.0f, 1500.0f, 0.0f});
    itemLastPlay_.Root().AddOnClick([this] { ReplayLastSong(); });

    songs_.View().SetParent(&Root());
    songs_.View().SetLocalPosition({(width - SongItemView::kWidth) / 2.0f, kListBottom, 0.0f});
    songs_.View().SetSize({SongItemView::kWidth, kListTop - kListBottom});
}

void OpenedSongsController::OnActivate() {
    SceneController::OnActivate();
    // The exit animation ignores the scene it is given, so it is the same wherever the player goes
    // next. The directions mirror those of the home screen.
    SlideInAndOut("showtoleft", [](Scenes) { return "hidetoright"; });
    AllowSongStart();
    itemLastPlay_.SetModel(LastPlayItem::ChooseSong(Context(), itemLastPlay_.Model()));
    // The routine waits a frame before spawning, so the refresh below still works on the rows of
    // the previous activation, if there are any.
    spawn_.Start(Context().Routines(), C_SpawnSongs());
    ResetSongListHome();
}

// Spawning and relayout are kept a frame apart, so Relayout runs on rows that were created in an
// earlier frame.
engine::Routine OpenedSongsController::C_SpawnSongs() {
    co_await engine::NextFrame{};
    SpawnSongs();
    co_await engine::NextFrame{};
    RefreshListView();
}

// Clears first because it runs again at each activation; otherwise the rows of the last visit
// would remain beside the new ones.
void OpenedSongsController::SpawnSongs() {
    songs_.Clear();
    songs_.Spawn(
        SongHelper::FavoriteSongs(Context()),
        [](std::size_t position, const SongDataModel&) { return static_cast<int>(position) + 1; },
        [this](const std::shared_ptr<SongDataModel>& song) { OnSongItemClicked(song); },
        [this](SongItemView& row) { OnTryToBuySong(row); });
}

void OpenedSongsController::RefreshListView() {
    songs_.Relayout();
}

void OpenedSongsController::ResetSongListHome() {
    songs_.RefreshRows();
}

void OpenedSongsController::OnSongItemClicked(const std::shared_ptr<SongDataModel>& song) {
    StartOnce(kFavoriteStart, song);
}

// A row without a song is ignored, and only a successful purchase redraws the row.
void OpenedSongsController::OnTryToBuySong(SongItemView& row) {
    if (row.Model() &&
        SongPurchase::TryToBuySong(Context(), *row.Model(), PurchaseScreen::Favourites)) {
        row.RefreshItemView();
    }
}

// The home screen's replay, without counting it.
void OpenedSongsController::ReplayLastSong() {
    SongStart::ReplayLast(Context(), itemLastPlay_.Model(), false);
}

void OpenedSongsController::Add3StarSongs() {
    SongStart::Add3StarSongs(Context());
}

}  // namespace vandor::keyfall

#include "screens/favorites/OpenedSongsController.h"

#include <string>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "progression/ProgressionReports.h"
#include "progression/SongHelper.h"
#include "progression/SongPurchase.h"
#include "records/LevelDataModel.h"
#include "screens/home/SongStart.h"

namespace vandor::keyfall {

namespace {

constexpr float kListTop = 1460.0f;
constexpr float kListBottom = 200.0f;

// The favourites keep the run's origin as it was.
const SongStart kFavoriteStart{ClickItem::PlaySongInFavorite, false};

}  // namespace

OpenedSongsController::OpenedSongsController(engine::GameContext& context)
    : SceneController(context),
      itemLastPlay_(context, "itemLastPlay"),
      songs_(context, "songContainer"),
      anmController_(Root(), context.Get<engine::TweenManager>()) {}

OpenedSongsController::~OpenedSongsController() {
    if (auto* scenes = Context().Find<SceneManager>()) {
        scenes->OnSceneChange().Unsubscribe(sceneChangeToken_);
    }
}

void OpenedSongsController::OnCreate() {
    constexpr float width = engine::Stage::kCanvasWidth;
    lbTitle_.SetParent(&Root());
    lbTitle_.SetSize({width, 100.0f});
    lbTitle_.SetLocalPosition({0.0f, 1720.0f, 0.0f});
    lbTitle_.Text()->fontSize = 72.0f;
    lbTitle_.Text()->bold = true;
    lbTitle_.SetText(Context().Get<engine::Localization>().Get("favorites_title"));

    itemLastPlay_.Root().SetParent(&Root());
    itemLastPlay_.Root().SetLocalPosition({(width - LastPlayItem::kWidth) / 2.0f, 1500.0f, 0.0f});
    itemLastPlay_.Root().AddOnClick([this] { ReplayLastSong(); });

    songs_.View().SetParent(&Root());
    songs_.View().SetLocalPosition({(width - SongItemView::kWidth) / 2.0f, kListBottom, 0.0f});
    songs_.View().SetSize({SongItemView::kWidth, kListTop - kListBottom});
}

void OpenedSongsController::OnActivate() {
    SceneController::OnActivate();
    anmController_.SetTrigger("showtoleft");
    SceneManager& scenes = Context().Get<SceneManager>();
    scenes.OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ = scenes.OnSceneChange().Subscribe(
        [this](Scenes) { anmController_.SetTrigger("hidetoright"); });
    shouldProcessSongItemClick_ = true;
    itemLastPlay_.SetModel(LastPlayItem::ChooseSong(Context(), itemLastPlay_.Model()));
    spawn_.Start(Context().Routines(), C_SpawnSongs());
    ResetSongListHome();
}

void OpenedSongsController::OnDeactivate() {
    Context().Get<SceneManager>().OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ = engine::EventToken::None;
}

engine::Routine OpenedSongsController::C_SpawnSongs() {
    co_await engine::NextFrame{};
    SpawnSongs();
    co_await engine::NextFrame{};
    RefreshListView();
}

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
    if (!shouldProcessSongItemClick_ || !song) {
        return;
    }
    shouldProcessSongItemClick_ = false;
    kFavoriteStart.Start(Context(), song);
}

void OpenedSongsController::OnTryToBuySong(SongItemView& row) {
    if (row.Model() &&
        SongPurchase::TryToBuySong(Context(), *row.Model(), PurchaseScreen::Favourites)) {
        row.RefreshItemView();
    }
}

void OpenedSongsController::ReplayLastSong() {
    SessionDataModel& session = Context().Get<GameManager>().SessionData();
    if (session.lastLevel) {
        session.currentLevel = session.lastLevel;
    } else if (itemLastPlay_.Model()) {
        auto level = std::make_shared<LevelDataModel>();
        level->songData = itemLastPlay_.Model();
        session.currentLevel = std::move(level);
    } else {
        return;
    }
    Context().Get<SceneManager>().OpenScene(Scenes::MainGame);
}

void OpenedSongsController::Add3StarSongs() {
    ProgressionReports& reports = Context().Get<ProgressionReports>();
    reports.LogAchievement("turn6Stars", 1);
    reports.LogAchievement("turn3Stars", 1);
}

void OpenedSongsController::OnBack() {
    Context().Get<SceneManager>().OpenExitConfirmation();
}

}  // namespace vandor::keyfall

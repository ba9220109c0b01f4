#include "screens/home/HomeSceneController.h"

#include <string>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "records/LevelDataModel.h"
#include "screens/home/SongOpening.h"

namespace vandor::keyfall {

namespace {

constexpr float kListTop = 1600.0f;
constexpr float kListBottom = 200.0f;
constexpr float kRowGap = 12.0f;

}  // namespace

HomeSceneController::HomeSceneController(engine::GameContext& context) : SceneController(context) {}

HomeSceneController::~HomeSceneController() = default;

void HomeSceneController::OnCreate() {
    Layout();
    SpawnSongs();
}

void HomeSceneController::Layout() {
    constexpr float width = engine::Stage::kCanvasWidth;
    lbTitle_.SetParent(&Root());
    lbTitle_.SetSize({width, 100.0f});
    lbTitle_.SetLocalPosition({0.0f, 1720.0f, 0.0f});
    lbTitle_.Text()->fontSize = 72.0f;
    lbTitle_.Text()->bold = true;
    lbTitle_.SetText(Context().Get<engine::Localization>().Get("home_title"));

    const float rowWidth = SongItemView::kWidth;
    scrollviewTabSong_.SetParent(&Root());
    scrollviewTabSong_.SetLocalPosition({(width - rowWidth) / 2.0f, kListBottom, 0.0f});
    scrollviewTabSong_.SetSize({rowWidth, kListTop - kListBottom});
    uiTable_.SetParent(&scrollviewTabSong_.Content());
    uiTable_.padding = {0.0f, kRowGap / 2.0f};
}

void HomeSceneController::SpawnSongs() {
    // The screen's own copy of the catalogue list, taken once like its rows.
    auto& store = Context().Get<GameManager>().StoreData();
    if (!store) {
        engine::Log::Warning("Home screen: no catalogue yet, no songs to show");
        return;
    }
    allSongs_ = store->allSongs;
    engine::UiSystem& ui = Context().Get<engine::UiSystem>();
    const engine::Localization& texts = Context().Get<engine::Localization>();
    for (const SongRef& song : allSongs_) {
        auto item = std::make_unique<SongItemView>(ui, texts, "song_" + song->storeID);
        item->SetIndex(song->ID);
        item->SetModel(song, IsOpened(*song));
        item->OnSongSelected().Subscribe([this](const std::shared_ptr<SongDataModel>& selected) {
            OnSongItemClicked(selected);
        });
        item->Root().SetParent(&uiTable_);
        songItems_.push_back(std::move(item));
    }
    uiTable_.Relayout();
    scrollviewTabSong_.SetContentSize(uiTable_.Size());
}

void HomeSceneController::OnActivate() {
    SceneController::OnActivate();
    shouldProcessSongItemClick_ = true;
    ResetSongListHome();
}

void HomeSceneController::ResetSongListHome() {
    for (const auto& item : songItems_) {
        item->SetModel(item->Model(), IsOpened(*item->Model()));
    }
}

bool HomeSceneController::IsOpened(const SongDataModel& song) {
    return IsSongOpened(song, Context().Get<HighScoreManager>().TotalStars(),
                        Context().Get<ProfileHelper>().ListBoughtSongs());
}

void HomeSceneController::OnSongItemClicked(const std::shared_ptr<SongDataModel>& song) {
    if (!shouldProcessSongItemClick_ || !song) {
        return;
    }
    shouldProcessSongItemClick_ = false;
    auto level = std::make_shared<LevelDataModel>();
    level->songData = song;
    SessionDataModel& session = Context().Get<GameManager>().SessionData();
    session.songFromClickRewardVideoAd = false;
    session.songFromDailyMission = false;
    session.currentLevel = std::move(level);
    Context().Get<SceneManager>().OpenScene(Scenes::MainGame);
}

void HomeSceneController::OnBack() {
    Context().Get<SceneManager>().OpenExitConfirmation();
}

}  // namespace vandor::keyfall

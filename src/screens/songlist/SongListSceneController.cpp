/*
 * Shows the catalogue in a scrolling list and starts a slide that depends on the neighbouring
 * scene. OnCreate places and initializes the list once; each activation allows one song start
 * again, clears the song list's attention flag, sorts a copy of the catalogue and hands it to the
 * list view.
 */
#include "screens/songlist/SongListSceneController.h"

#include <algorithm>
#include <vector>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "progression/SongHelper.h"

namespace vandor::keyfall {

namespace {

constexpr float kListTop = 1660.0f;
constexpr float kListBottom = 200.0f;

}  // namespace

SongListSceneController::SongListSceneController(engine::GameContext& context)
    : SongScreen(context), viewSongList_(context, "viewSongList") {}

void SongListSceneController::OnCreate() {
    constexpr float width = engine::Stage::kCanvasWidth;
    LayoutTitle().SetText(Context().Get<engine::Localization>().Get("songlist_title"));

    engine::RecyclingList& list = viewSongList_.List();
    list.SetParent(&Root());
    list.SetLocalPosition({(width - SongItemView::kWidth) / 2.0f, kListBottom, 0.0f});
    list.SetSize({SongItemView::kWidth, kListTop - kListBottom});
    viewSongList_.Initialize();
}

void SongListSceneController::OnActivate() {
    SceneController::OnActivate();
    const bool fromHome = Context().Get<SceneManager>().BeforeScene() == Scenes::HomeUI;
    SlideInAndOut(fromHome ? "showtoleft" : "showtoright", [](Scenes next) {
        return next == Scenes::HomeUI ? "hidetoright" : "hidetoleft";
    });
    viewSongList_.AllowSongStart();

    GameManager* manager = Context().Find<GameManager>();
    if (manager == nullptr) {
        return;
    }
    manager->SessionData().needAttentionSongList = false;
    const auto& store = manager->StoreData();
    std::vector<SongRef> sorted;
    // Without a catalogue the vector stays empty and the view gets a null model, which makes it
    // redraw the songs it already has.
    if (store) {
        sorted = store->listAllSongs;
    }
    engine::GameContext& context = Context();
    // Closed songs come first, then fewer stars first, and equal songs keep their catalogue order
    // because the sort is stable. For example, open with 0, closed with 30 and closed with 10
    // become closed 10, closed 30, open 0.
    std::stable_sort(sorted.begin(), sorted.end(), [&context](const SongRef& a, const SongRef& b) {
        const bool openA = SongHelper::IsOpened(context, *a);
        const bool openB = SongHelper::IsOpened(context, *b);
        if (openA != openB) {
            return !openA;
        }
        return a->starsToUnlock < b->starsToUnlock;
    });
    viewSongList_.RefreshSongList(store ? &*store : nullptr, sorted);
}

}  // namespace vandor::keyfall

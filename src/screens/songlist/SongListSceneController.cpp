#include "screens/songlist/SongListSceneController.h"

#include <algorithm>
#include <vector>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "progression/SongHelper.h"

namespace vandor::keyfall {

namespace {

constexpr float kListTop = 1660.0f;
constexpr float kListBottom = 200.0f;

}  // namespace

SongListSceneController::SongListSceneController(engine::GameContext& context)
    : SceneController(context),
      viewSongList_(context, "viewSongList"),
      anmController_(Root(), context.Get<engine::TweenManager>()) {}

SongListSceneController::~SongListSceneController() {
    if (auto* scenes = Context().Find<SceneManager>()) {
        scenes->OnSceneChange().Unsubscribe(sceneChangeToken_);
    }
}

void SongListSceneController::OnCreate() {
    constexpr float width = engine::Stage::kCanvasWidth;
    lbTitle_.SetParent(&Root());
    lbTitle_.SetSize({width, 100.0f});
    lbTitle_.SetLocalPosition({0.0f, 1720.0f, 0.0f});
    lbTitle_.Text()->fontSize = 72.0f;
    lbTitle_.Text()->bold = true;
    lbTitle_.SetText(Context().Get<engine::Localization>().Get("songlist_title"));

    engine::RecyclingList& list = viewSongList_.List();
    list.SetParent(&Root());
    list.SetLocalPosition({(width - SongItemView::kWidth) / 2.0f, kListBottom, 0.0f});
    list.SetSize({SongItemView::kWidth, kListTop - kListBottom});
    viewSongList_.Initialize();
}

void SongListSceneController::OnActivate() {
    SceneController::OnActivate();
    SceneManager& scenes = Context().Get<SceneManager>();
    anmController_.SetTrigger(scenes.BeforeScene() == Scenes::HomeUI ? "showtoleft"
                                                                     : "showtoright");
    scenes.OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ = scenes.OnSceneChange().Subscribe([this](Scenes next) {
        anmController_.SetTrigger(next == Scenes::HomeUI ? "hidetoright" : "hidetoleft");
    });
    viewSongList_.AllowSongStart();

    GameManager* manager = Context().Find<GameManager>();
    if (manager == nullptr) {
        return;
    }
    manager->SessionData().needAttentionSongList = false;
    const auto& store = manager->StoreData();
    std::vector<SongRef> sorted;
    if (store) {
        sorted = store->listAllSongs;
    }
    engine::GameContext& context = Context();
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

void SongListSceneController::OnDeactivate() {
    Context().Get<SceneManager>().OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ = engine::EventToken::None;
}

void SongListSceneController::OnBack() {
    Context().Get<SceneManager>().OpenExitConfirmation();
}

}  // namespace vandor::keyfall

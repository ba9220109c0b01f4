/*
 * Holds what song screens share: the title, the show and leave animations, a guard against
 * starting a song twice, and the back action. SlideInAndOut subscribes to scene changes, and the
 * subscription ends on deactivation or destruction.
 */
#include "screens/home/SongScreen.h"

#include <utility>

#include "core/navigation/SceneManager.h"
#include "engine/scene/Stage.h"
#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

SongScreen::SongScreen(engine::GameContext& context)
    : SceneController(context), anmController_(Root(), context.Get<engine::TweenManager>()) {}

SongScreen::~SongScreen() {
    // Find allows for a scene manager that is absent by now. The handler captures this, so it must
    // not outlive the screen.
    if (auto* scenes = Context().Find<SceneManager>()) {
        scenes->OnSceneChange().Unsubscribe(sceneChangeToken_);
    }
}

engine::Label& SongScreen::LayoutTitle() {
    lbTitle_.SetParent(&Root());
    lbTitle_.SetSize({engine::Stage::kCanvasWidth, 100.0f});
    lbTitle_.SetLocalPosition({0.0f, 1720.0f, 0.0f});
    lbTitle_.Text()->fontSize = 72.0f;
    lbTitle_.Text()->bold = true;
    return lbTitle_;
}

void SongScreen::SlideInAndOut(std::string_view showTrigger,
                               std::function<std::string_view(Scenes)> leaving) {
    anmController_.SetTrigger(showTrigger);
    SceneManager& scenes = Context().Get<SceneManager>();
    // Dropping the previous subscription first keeps repeated calls from stacking handlers.
    scenes.OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ =
        scenes.OnSceneChange().Subscribe([this, leaving = std::move(leaving)](Scenes next) {
            anmController_.SetTrigger(leaving(next));
        });
}

void SongScreen::StartOnce(const SongStart& start, const std::shared_ptr<SongDataModel>& song) {
    if (!shouldProcessSongItemClick_ || !song) {
        return;
    }
    // Cleared before Start, so a tap arriving while it runs is ignored; a null song returns
    // earlier and does not use up the start.
    shouldProcessSongItemClick_ = false;
    start.Start(Context(), song);
}

void SongScreen::OnDeactivate() {
    Context().Get<SceneManager>().OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ = engine::EventToken::None;
}

void SongScreen::OnBack() {
    Context().Get<SceneManager>().OpenExitConfirmation();
}

}  // namespace vandor::keyfall

/*
 * Runs the match scenes for a host by putting a level in the session record, registering the
 * scenes and opening the game screen through the navigation. A subscription to scene changes keeps
 * the name of the latest destination, and Decision reads the outcome from that name and the
 * popup's state. An opening asked for while the game screen is still current is held back, and a
 * context update starts it later. The destructor takes back both callbacks, then destroys the
 * navigation and the stack.
 */
#include "gameplay/match/MatchVisit.h"

#include <stdexcept>
#include <utility>

#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "data/game/GameManager.h"
#include "engine/screens/ScreenStack.h"
#include "gameplay/match/ContinuePopUpController.h"
#include "gameplay/match/MatchScenes.h"

namespace vandor::keyfall {

namespace {

// A screen the run ends on; its own controller is not this host's business.
class EndScreen : public engine::SceneController {
  public:
    using SceneController::SceneController;
};

// Only the song data goes into the level; the tiles are found through the bundle lookup, by
// storeID.
std::shared_ptr<LevelDataModel> LevelOfBundle(const SongTileData& bundle) {
    auto level = std::make_shared<LevelDataModel>();
    level->songData = bundle.songDataModel;
    return level;
}

MatchServices WithBundle(MatchServices services, const SongTileData& bundle) {
    // A lookup supplied by the host wins. Otherwise the closure shares one bundle, so copying the
    // services into the scene factories does not copy the tiles again.
    if (!services.bundles) {
        services.bundles = [packaged = std::make_shared<const SongTileData>(bundle)](
                               const std::string& storeID) -> std::optional<SongTileData> {
            if (packaged->songDataModel == nullptr || packaged->songDataModel->storeID != storeID) {
                return std::nullopt;
            }
            return *packaged;
        };
    }
    return services;
}

}  // namespace

MatchVisit::MatchVisit(engine::GameContext& context, MatchServices services,
                       const SongTileData& bundle)
    : MatchVisit(context, WithBundle(std::move(services), bundle), LevelOfBundle(bundle)) {}

MatchVisit::MatchVisit(engine::GameContext& context, MatchServices services, LevelDataModel level)
    : MatchVisit(context, std::move(services), std::make_shared<LevelDataModel>(std::move(level))) {
}

MatchVisit::MatchVisit(engine::GameContext& context, MatchServices services,
                       std::shared_ptr<LevelDataModel> level)
    : context_(context) {
    // The bus stays in the context after a visit, so a later visit may find it already
    // initialized.
    if (!context_.Get<MessageBus>().IsInitialized()) {
        context_.Get<MessageBus>().Initialize();
    }
    engine::ScreenStack& stack = context_.Get<engine::ScreenStack>();
    RegisterMatchScenes(stack, services);
    // The rating request follows some result screens; a host without the game's
    // screens shows nothing for it either.
    for (Scenes scene : {Scenes::ResultUI, Scenes::HomeUI, Scenes::SongList, Scenes::RatePopUp}) {
        if (!stack.IsRegistered(GetName(scene))) {
            stack.Register(std::string(GetName(scene)),
                           [](engine::GameContext& c) { return std::make_unique<EndScreen>(c); });
        }
    }
    SceneManager& navigation = context_.Get<SceneManager>();
    navigation.Initialize();
    // The decision is the change's start: the screen itself opens a little later.
    changeToken_ = navigation.OnSceneChange().Subscribe(
        [this](Scenes scene) { opening_ = std::string(GetName(scene)); });
    // This callback and the subscription above capture this, so both must be removed before the
    // object goes.
    updateId_ = context_.AddUpdate([this] { OpenWhenLeft(); });
    context_.Get<GameManager>().SessionData().currentLevel = std::move(level);
}

MatchVisit::~MatchVisit() {
    context_.RemoveUpdate(updateId_);
    if (auto* navigation = context_.Find<SceneManager>()) {
        navigation->OnSceneChange().Unsubscribe(changeToken_);
    }
    // The navigation listens to the stack; the stack's scenes hold the host's services
    // and a board built on managers made after the stack.
    context_.Destroy<SceneManager>();
    context_.Destroy<engine::ScreenStack>();
}

void MatchVisit::Open(std::string command) {
    // Without this, the last run's destination would remain: after a result screen, Decision would
    // report Result again during the replay.
    opening_.clear();
    popupAnswered_ = false;
    // The navigation ignores an opening of the screen it is still on.
    if (context_.Get<SceneManager>().CurrentScene() == Scenes::MainGame) {
        // A second request made during the wait replaces the first. An empty command still counts
        // as waiting, because the optional holds a value.
        pendingOpen_ = std::move(command);
        return;
    }
    OpenNow(std::move(command));
}

void MatchVisit::OpenNow(std::string command) {
    // The command arrives by value, so it has already left pendingOpen_ here. Clearing before the
    // opening keeps the next update from opening the screen twice.
    pendingOpen_.reset();
    SceneManager& navigation = context_.Get<SceneManager>();
    if (command.empty()) {
        navigation.OpenScene(Scenes::MainGame);
    } else {
        navigation.OpenScene(Scenes::MainGame, std::move(command));
    }
}

void MatchVisit::OpenWhenLeft() {
    if (pendingOpen_ && context_.Get<SceneManager>().CurrentScene() != Scenes::MainGame) {
        OpenNow(std::move(*pendingOpen_));
    }
}

MainGameSceneController* MatchVisit::FindGame() {
    return context_.Get<engine::ScreenStack>().FindAs<MainGameSceneController>(
        GetName(Scenes::MainGame));
}

MainGameSceneController& MatchVisit::Game() {
    MainGameSceneController* game = FindGame();
    if (game == nullptr) {
        throw std::logic_error("the game screen is not open");
    }
    return *game;
}

bool MatchVisit::IsReady() {
    // While an opening waits, the screen still belongs to the previous run and may carry that
    // run's finished loading state.
    if (pendingOpen_ || context_.Get<SceneManager>().CurrentScene() != Scenes::MainGame) {
        return false;
    }
    MainGameSceneController* game = FindGame();
    return game != nullptr && game->IsActive() &&
           game->CurrentState() == UIState::TransitioningToGamePlay;
}

InGameUIController& MatchVisit::Board() {
    return context_.Get<InGameUIController>();
}

MatchVisit::End MatchVisit::Decision() {
    // The destination is tested before the popup, so a run that has ended reports its end even
    // while the popup is still closing.
    if (opening_ == GetName(Scenes::ResultUI)) {
        return End::Result;
    }
    if (opening_ == GetName(Scenes::HomeUI)) {
        return End::Home;
    }
    const bool popupOpen =
        context_.Get<engine::ScreenStack>().IsOpen(GetName(Scenes::ContinuePopup));
    if (!popupOpen) {
        // Rearms the offer for a later popup: after an answer the open popup gives None, a call
        // that finds it closed clears the flag, and the next popup gives ContinueOffered. This
        // relies on Decision being called between the two popups.
        popupAnswered_ = false;
    }
    return popupOpen && !popupAnswered_ ? End::ContinueOffered : End::None;
}

void MatchVisit::TakeContinue() {
    auto* popup = context_.Get<engine::ScreenStack>().FindAs<ContinuePopUpController>(
        GetName(Scenes::ContinuePopup));
    // With no popup in the stack the call does nothing and leaves the flag as it was.
    if (popup != nullptr) {
        popupAnswered_ = true;
        popup->ContinueGameByWatchAds();
    }
}

void MatchVisit::DeclineContinue() {
    auto* popup = context_.Get<engine::ScreenStack>().FindAs<ContinuePopUpController>(
        GetName(Scenes::ContinuePopup));
    if (popup != nullptr) {
        popupAnswered_ = true;
        popup->FinishGame();
    }
}

}  // namespace vandor::keyfall

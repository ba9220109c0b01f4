/*
 * Sets up one visit of the game screen on a headless host and reports where its flow leads. The
 * constructor registers the scenes, listens for scene changes and puts the song into the session;
 * Open then starts the visit. The caller polls IsReady and Decision, and answers an offered
 * continue with TakeContinue or DeclineContinue. The scene listener writes opening_, which
 * Decision reads, while popupAnswered_ links the two answers to later polls. The destructor takes
 * the navigation and the screen stack out of the context again.
 */
#include "simulation/MatchDriver.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "data/game/GameManager.h"
#include "engine/screens/ScreenStack.h"
#include "gameplay/match/ContinuePopUpController.h"
#include "gameplay/match/MatchScenes.h"

namespace vandor::keyfall::simulation {

namespace {

// A screen the run ends on; its own controller is not the simulator's business.
class EndScreen : public engine::SceneController {
  public:
    using SceneController::SceneController;
};

}  // namespace

// The bundle and the config are kept by reference, so both must outlive the driver.
MatchDriver::MatchDriver(backends::headless::HeadlessHost& host, const SongTileData& bundle,
                         const GameConfigModel& config, std::uint32_t seed, int skin)
    : host_(host), player_(host.Context()), skins_(skin, skin), bundle_(bundle), config_(config) {
    engine::GameContext& context = host_.Context();
    // The bus stays in the host's context after a driver is gone, so a later driver on the same
    // host may find it initialised.
    if (!context.Get<MessageBus>().IsInitialized()) {
        context.Get<MessageBus>().Initialize();
    }
    engine::ScreenStack& stack = context.Get<engine::ScreenStack>();
    MatchServices services{
        {achievements_, analytics_, player_, skins_, config_},
        video_,
        seed,
        [this](const std::string& storeID) -> std::optional<SongTileData> {
            // Hands out only the driver's own song: another store id, or a bundle without song
            // data, gives nullopt.
            if (bundle_.songDataModel == nullptr || bundle_.songDataModel->storeID != storeID) {
                return std::nullopt;
            }
            return bundle_;
        }};
    RegisterMatchScenes(stack, services);
    for (Scenes scene : {Scenes::ResultUI, Scenes::HomeUI, Scenes::SongList}) {
        stack.Register(std::string(GetName(scene)),
                       [](engine::GameContext& c) { return std::make_unique<EndScreen>(c); });
    }
    SceneManager& navigation = context.Get<SceneManager>();
    navigation.Initialize();
    // The decision is the change's start: the screen itself opens a little later.
    changeToken_ = navigation.OnSceneChange().Subscribe(
        [this](Scenes scene) { opening_ = std::string(GetName(scene)); });

    // Only songData is filled in; the level's other fields keep their defaults.
    auto level = std::make_shared<LevelDataModel>();
    level->songData = bundle_.songDataModel;
    context.Get<GameManager>().SessionData().currentLevel = std::move(level);
}

MatchDriver::~MatchDriver() {
    engine::GameContext& context = host_.Context();
    if (auto* navigation = context.Find<SceneManager>()) {
        // The handler captures this, so it must not stay subscribed once the driver is gone.
        navigation->OnSceneChange().Unsubscribe(changeToken_);
    }
    // The navigation listens to the stack; the stack's scenes hold this driver's services
    // and a board built on managers made after the stack.
    context.Destroy<SceneManager>();
    context.Destroy<engine::ScreenStack>();
}

void MatchDriver::Open() {
    host_.Context().Get<SceneManager>().OpenScene(Scenes::MainGame);
}

// Throws when the game screen is not open, whereas IsReady answers false and can be polled from
// the start.
MainGameSceneController& MatchDriver::Game() {
    auto* game = host_.Context().Get<engine::ScreenStack>().FindAs<MainGameSceneController>(
        GetName(Scenes::MainGame));
    if (game == nullptr) {
        throw std::logic_error("the game screen is not open");
    }
    return *game;
}

bool MatchDriver::IsReady() {
    auto* game = host_.Context().Get<engine::ScreenStack>().FindAs<MainGameSceneController>(
        GetName(Scenes::MainGame));
    // Holds for this one state only, so it turns false again when the screen moves on.
    return game != nullptr && game->CurrentState() == UIState::TransitioningToGamePlay;
}

InGameUIController& MatchDriver::Board() {
    return host_.Context().Get<InGameUIController>();
}

// A result or home screen that is opening outranks the popup. An open popup gives ContinueOffered
// until it is answered, then None while it closes. The first poll that finds it closed clears the
// flag, so a later popup is offered anew; this needs at least one poll between two popups.
MatchDriver::End MatchDriver::Decision() {
    if (opening_ == GetName(Scenes::ResultUI)) {
        return End::Result;
    }
    if (opening_ == GetName(Scenes::HomeUI)) {
        return End::Home;
    }
    const bool popupOpen =
        host_.Context().Get<engine::ScreenStack>().IsOpen(GetName(Scenes::ContinuePopup));
    if (!popupOpen) {
        popupAnswered_ = false;
    }
    return popupOpen && !popupAnswered_ ? End::ContinueOffered : End::None;
}

void MatchDriver::TakeContinue() {
    auto* popup = host_.Context().Get<engine::ScreenStack>().FindAs<ContinuePopUpController>(
        GetName(Scenes::ContinuePopup));
    if (popup != nullptr) {
        // Set before the popup acts, so polls that still find it open do not offer it again.
        popupAnswered_ = true;
        popup->ContinueGameByWatchAds();
    }
}

void MatchDriver::DeclineContinue() {
    auto* popup = host_.Context().Get<engine::ScreenStack>().FindAs<ContinuePopUpController>(
        GetName(Scenes::ContinuePopup));
    // Without an open popup nothing happens and the flag stays as it was.
    if (popup != nullptr) {
        popupAnswered_ = true;
        popup->FinishGame();
    }
}

}  // namespace vandor::keyfall::simulation

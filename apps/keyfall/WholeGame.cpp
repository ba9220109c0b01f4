/*
 * Joins the windowed game to the desktop host. Construction builds the game, hands the host its
 * screens, a key target and two promotion sources, then starts it; destruction takes those four
 * back. The ad card, the ad banner and the promotion popup all draw from one counter, so they
 * share a single rotation.
 */
#include "WholeGame.h"

#include "backends/desktop/input/KeyTouchPoint.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "data/game/GameManager.h"
#include "gameplay/board/InGameUIController.h"
#include "services/AdSettings.h"
#include "services/AdsPopUpModel.h"

namespace vandor::keyfall::desktop {

using backends::desktop::KeyAction;

namespace {

KeyfallGame::Options GameOptions(const platform::Resources& resources, bool showAds) {
    KeyfallGame::Options options;
    options.adSettings = PackagedAdSettings(resources);
    // showAds can only switch ads on; when it is false the packaged setting stands.
    options.adSettings.enabled = options.adSettings.enabled || showAds;
    return options;
}

}  // namespace

// game_ is built from context_, so context_ must stay declared before it.
WholeGame::WholeGame(backends::desktop::DesktopHost& host, bool showAds)
    : host_(host),
      context_(host.Context()),
      game_(context_, GameOptions(host.Resources(), showAds), "window") {
    host_.SetScreens(&game_.Screens());
    host_.SetKeyTarget([this](KeyAction action) -> std::optional<engine::Vec2> {
        // With no run on top, a column key yields no touch point.
        if (game_.RunOnTop() == nullptr) {
            return std::nullopt;
        }
        return backends::desktop::KeyTouchPoint(context_.Get<InGameUIController>(), action);
    });
    host_.AdCard().SetPromotionSource([this] { return NextPromotion(); });
    host_.AdBanner().SetPromotionSource([this] { return NextPromotion(); });
    game_.Start();
}

std::optional<backends::desktop::HousePromotion> WholeGame::NextPromotion() {
    const GameConfigModel& config = context_.Get<GameManager>().Configuration();
    if (config.adsMessages.empty()) {
        return std::nullopt;
    }
    // With three messages, successive calls give 0, 1, 2, 0.
    const std::size_t index = nextPromotion_++ % config.adsMessages.size();
    backends::desktop::HousePromotion promotion;
    promotion.message = config.adsMessages[index];
    // The messages set the count; a shorter image or link list leaves an empty string.
    promotion.image = index < config.adsImages.size() ? config.adsImages[index] : std::string{};
    promotion.link = index < config.adsURL.size() ? config.adsURL[index] : std::string{};
    return promotion;
}

void WholeGame::OpenPromotion() {
    SceneManager& scenes = context_.Get<SceneManager>();
    if (const auto promotion = NextPromotion()) {
        scenes.OpenPopup(Scenes::AdsPopup,
                         AdsPopUpModel{promotion->message, promotion->image, promotion->link});
    } else {
        scenes.OpenPopup(Scenes::AdsPopup);
    }
}

WholeGame::~WholeGame() {
    // The callbacks capture this, so they are cleared here, while game_ still exists.
    host_.AdCard().SetPromotionSource(nullptr);
    host_.AdBanner().SetPromotionSource(nullptr);
    host_.SetKeyTarget(nullptr);
    host_.SetScreens(nullptr);
}

void WholeGame::OpenPopup(const std::string& scene) {
    if (scene == GetName(Scenes::AdsPopup)) {
        OpenPromotion();
        return;
    }
    game_.OpenPopup(scene);
}

}  // namespace vandor::keyfall::desktop

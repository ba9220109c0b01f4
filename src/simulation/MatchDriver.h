#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "data/GameConfigModel.h"
#include "engine/core/Event.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/match/MainGameSceneController.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/RewardedVideo.h"
#include "gameplay/ports/SkinSelection.h"
#include "gameplay/run/LocalPlayer.h"
#include "records/SongTileData.h"

namespace vandor::keyfall::simulation {

// One simulated visit of the game screen on a headless host: the match scenes
// registered with the simulator's services, plain stand-ins for the screens a
// run ends on, the song in the per-play record, and what the flow decided.
// The scenes go with the driver, so the host can be used again.
class MatchDriver {
  public:
    enum class End {
        None,
        ContinueOffered,  // the continue popup is open
        Result,           // the result screen is opening
        Home,             // the home screen is opening (a skin trial)
    };

    MatchDriver(backends::headless::HeadlessHost& host, const SongTileData& bundle,
                const GameConfigModel& config, std::uint32_t seed, int skin);
    ~MatchDriver();
    MatchDriver(const MatchDriver&) = delete;
    MatchDriver& operator=(const MatchDriver&) = delete;

    // Opens the game screen through the navigation.
    void Open();
    // The screen has prepared its run (the board waits for the start tap).
    bool IsReady();
    End Decision();
    // In the continue popup: the continue a video buys, or none.
    void TakeContinue();
    void DeclineContinue();

    MainGameSceneController& Game();
    KeyfallGamePlay& Gameplay() { return Game().Gameplay(); }
    InGameUIController& Board();
    LocalPlayer& Player() { return player_; }

  private:
    backends::headless::HeadlessHost& host_;
    NullAchievementLog achievements_;
    NullAnalyticsEvents analytics_;
    LocalPlayer player_;
    FixedSkinSelection skins_;
    // Every video is watched to its end.
    class EarnedVideo : public RewardedVideo {
      public:
        void UserChoseToWatchAd(std::function<void(bool)> callback) override { callback(true); }
    } video_;
    const SongTileData& bundle_;
    const GameConfigModel& config_;
    std::string opening_;
    // The open popup was answered; its close takes effect on the next frame.
    bool popupAnswered_ = false;
    engine::EventToken changeToken_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall::simulation

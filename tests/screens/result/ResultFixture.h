#pragma once

// The result screen on a loaded player whose last run was the song "played", beside
// recording stand-ins for the scenes it opens, with a video and a banner the test drives.

#include <memory>
#include <string>

#include "gameplay/run/Counter.h"
#include "records/LevelDataModel.h"
#include "screens/ScreensFixture.h"
#include "screens/home/HomeSceneController.h"
#include "screens/menu/MenuFixture.h"
#include "screens/result/BannerAds.h"
#include "screens/result/ResultSceneController.h"

namespace vandor::keyfall {

class CountingBanner : public BannerAds {
  public:
    void ShowBanner() override { ++shown; }
    void HideBanner() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

// Made before the game and gone after it: the screen holds them to the end.
struct ResultPorts {
    ScriptedVideo video;
    CountingBanner banner;
};

struct ResultFixture : ResultPorts, ScreensFixture {
    static constexpr int kVideoAdsReward = 5;
    static constexpr int kWinReward = 10;

    explicit ResultFixture(const std::string& catalogue =
                               "1,Played,Someone,,1,played,0,0,120,480,1.0,,0\n"
                               "2,Other,Someone,,1,other,0,0,120,480,1.0,,0\n") {
        stack.Register("ResultUI", [this](engine::GameContext& context) {
            auto result = std::make_unique<ResultSceneController>(context);
            result->SetRewardedVideo(&video);
            result->SetBannerAds(&banner);
            return result;
        });
        stack.Register<HomeSceneController>("HomeUI");
        stack.Register(std::string(GetName(Scenes::SongList)),
                       [this](engine::GameContext& context) {
                           return std::make_unique<RecordingScene>(context, journal);
                       });
        host.Context().Get<engine::Localization>().Load({
            {"Key", "English"},
            {"home_song_opened", "Play"},
            {"deficientstarunlocksongs", "{0} stars to unlock"},
            {"result_new_best", "New best!"},
            {"result_share_copied", "Copied"},
            {"result_share_failed", "Not copied"},
        });
        SetCatalogue(std::string(kCatalogueHeader) + catalogue);
        StartPlayer();
        GameConfigModel& config = host.Context().Get<GameManager>().Configuration();
        config.videoAdsReward = kVideoAdsReward;
        config.wingameDiamondReward = kWinReward;
        config.maxLifeGuestUser = 5;
        PlayNext("played");
    }

    // The song the next run is of.
    void PlayNext(const std::string& storeID) {
        auto level = std::make_shared<LevelDataModel>();
        level->songData = Song(storeID);
        host.Context().Get<GameManager>().SessionData().currentLevel = level;
    }

    // A run that ended with these tallies, and the result screen it opens.
    ResultSceneController& Finish(int score, int stars) {
        Counter& counter = host.Context().Get<Counter>();
        counter.Clear();
        counter.Count(Counter::KeyScore, score);
        counter.Count(Counter::KeyStar, stars);
        scenes.OpenScene(Scenes::ResultUI, {}, false);
        auto* result = stack.FindAs<ResultSceneController>("ResultUI");
        EXPECT_NE(result, nullptr);
        return *result;
    }

    // Away from the result screen, so the next Finish opens it anew.
    void Leave() {
        scenes.OpenScene(Scenes::HomeUI, {}, false);
        host.StepFrames(1);
    }

    int Diamonds() { return Profile().CurrentDiamond(); }
};

}  // namespace vandor::keyfall

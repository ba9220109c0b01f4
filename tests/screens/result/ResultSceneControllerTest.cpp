#include "screens/result/ResultSceneController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/MidiPlayer.h"
#include "gameplay/run/Counter.h"
#include "records/LevelDataModel.h"
#include "screens/ScreensFixture.h"
#include "screens/home/HomeSceneController.h"
#include "services/AdHelper.h"

namespace vandor::keyfall {
namespace {

struct ResultSceneTest : ScreensFixture {
    ResultSceneTest() {
        stack.Register<ResultSceneController>("ResultUI");
        stack.Register<HomeSceneController>("HomeUI");
        SetCatalogue(std::string(kCatalogueHeader) +
                     "1,Played,Someone,,1,played,0,0,120,480,1.0,,0\n");
        auto level = std::make_shared<LevelDataModel>();
        level->songData = host.Context().Get<GameManager>().StoreData()->allSongs.front();
        host.Context().Get<GameManager>().SessionData().currentLevel = level;
    }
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
    static int StarsOn(const SongItemView& row) {
        int on = 0;
        for (int i = 0; i < SongItemView::kStarCount; ++i) {
            on += row.Star(i).IsOn() ? 1 : 0;
        }
        return on;
    }
};

TEST_F(ResultSceneTest, ShowsTheSongTheStarsAndCountsTheScoreUp) {
    host.Context().Get<MidiPlayer>().SetShouldPlay(false);
    ResultSceneController& result = Finish(240, 3);
    EXPECT_EQ(result.Score(), 240);
    EXPECT_EQ(result.Star(), 3);
    EXPECT_EQ(result.SongInfo().Title().GetText(), "Played");
    EXPECT_EQ(StarsOn(result.SongInfo()), 3);
    EXPECT_TRUE(result.SongInfo().Star(0).IsOn());
    EXPECT_FALSE(result.SongInfo().Star(3).IsOn());
    // The board's chords stay off during a run; the result screen lets clicks sound again.
    EXPECT_TRUE(host.Context().Get<MidiPlayer>().ShouldPlay());

    EXPECT_EQ(result.ScoreLabel().GetText(), "0");
    Seconds(ResultSceneController::kScoreDelay + ResultSceneController::kScoreDuration / 2.0f);
    const int halfway = std::stoi(result.ScoreLabel().GetText());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 240);
    Seconds(ResultSceneController::kScoreDuration / 2.0f);
    EXPECT_EQ(result.ScoreLabel().GetText(), "240");
}

TEST_F(ResultSceneTest, StarsAreClampedToSix) {
    struct Case {
        int tally;
        int shown;
    };
    for (const Case c : {Case{7, 6}, Case{6, 6}, Case{0, 0}, Case{-2, 0}}) {
        ResultSceneController& result = Finish(10, c.tally);
        EXPECT_EQ(result.Star(), c.shown) << c.tally;
        EXPECT_EQ(StarsOn(result.SongInfo()), c.shown) << c.tally;
        scenes.OpenScene(Scenes::HomeUI, {}, false);
    }
}

TEST_F(ResultSceneTest, ReplayOpensTheBoardWithReplayAndHomeGoesHome) {
    ResultSceneController& result = Finish(10, 1);
    result.ReplayButton().Click();
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
    EXPECT_EQ(journal, (std::vector<std::string>{"MainGame:replay"}));

    Finish(10, 1).HomeButton().Click();
    Seconds(SceneManager::kSceneChangeDelay);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");

    // A run started from a daily mission goes back to the missions.
    host.Context().Get<GameManager>().SessionData().songFromDailyMission = true;
    Finish(10, 1).HomeButton().Click();
    Seconds(SceneManager::kSceneChangeDelay);
    EXPECT_EQ(stack.CurrentScreen(), "DailyMissionsUI");
}

// With advertising on, each opening tries an interstitial through navigation and the banner
// stays up only while the screen is; the run's stars go to analytics as an integer.
TEST_F(ResultSceneTest, AnOpeningShowsAnInterstitialAndABannerAndReportsTheRun) {
    AdSettings settings;
    settings.enabled = true;
    settings.interestialAndroid = "result-inter";
    settings.bannerAndroid = "result-banner";
    AdHelper& ads = host.Context().Get<AdHelper>();
    ads.Configure(settings);
    ads.Start();
    scenes.SetAds(&ads);
    host.Step();
    backends::headless::ScriptedAdNetwork& network = host.PrimaryAds();

    ResultSceneController& result = Finish(240, 4);
    host.Step();
    EXPECT_EQ(network.ShowsOf("result-inter"), 1);
    EXPECT_TRUE(ads.IsBannerShown());
    EXPECT_EQ(network.Shows(platform::AdFormat::Banner), 1) << "shown once filled";
    EXPECT_EQ(reports.entries.back(), "event:Level Finished:stars=4");

    reports.entries.clear();
    result.ReplayButton().Click();
    Seconds(SceneManager::kMainGameDelay + 1.0f);
    EXPECT_EQ(reports.entries.front(), "click:Try replay song in RESULT");
    EXPECT_FALSE(ads.IsBannerShown());
    EXPECT_EQ(network.LiveAds(platform::AdFormat::Banner), 0) << "the banner left with the screen";

    Finish(10, 1);
    host.Step();
    EXPECT_EQ(network.ShowsOf("result-inter"), 2) << "no cap: every result tries one";
    EXPECT_TRUE(ads.IsBannerShown());
    scenes.SetAds(nullptr);
}

}  // namespace
}  // namespace vandor::keyfall

/*
 * Drives the result screen from opening to leaving and checks what it shows, pays, records and
 * reports. Finish fills the run's Counter and opens the screen, which reads the tallies, updates
 * the player's records and diamonds, and writes its labels. The tests then tap its buttons, answer
 * the scripted video or step frames, since bus messages, the score count and scene changes need
 * time to arrive. Profile, records and reports last across openings within one test, so the order
 * of runs matters, and Leave has to come before the next Finish.
 */
#include "screens/result/ResultSceneController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/MidiPlayer.h"
#include "core/MessageBus.h"
#include "screens/result/ResultFixture.h"

namespace vandor::keyfall {
namespace {

struct ResultSceneTest : ResultFixture {
    // Counts lit stars wherever they stand in the row, so it does not show that they fill from the
    // left; a test that cares checks single positions as well.
    static int StarsOn(const SongItemView& row) {
        int on = 0;
        for (int i = 0; i < SongItemView::kStarCount; ++i) {
            on += row.Star(i).IsOn() ? 1 : 0;
        }
        return on;
    }
    // Counts exact matches over everything reported since the test began or since it last cleared
    // the list.
    int Entries(const std::string& entry) const {
        return static_cast<int>(std::count(reports.entries.begin(), reports.entries.end(), entry));
    }
    // Reads the stored record, which can differ from the stars the screen shows for the run just
    // ended.
    int BestStars(const std::string& storeID) {
        return host.Context().Get<HighScoreManager>().GetHighScore(storeID, ScoreType::Star);
    }
};

TEST_F(ResultSceneTest, ShowsTheSongTheStarsAndCountsTheScoreUp) {
    // Puts the player in the state a run leaves behind, so the check below proves that the screen
    // switched it back.
    host.Context().Get<MidiPlayer>().SetShouldPlay(false);
    ResultSceneController& result = Finish(240, 3);
    EXPECT_EQ(result.Score(), 240);
    EXPECT_EQ(result.Star(), 3);
    EXPECT_EQ(result.SongInfo().Title().GetText(), "Played");
    EXPECT_EQ(StarsOn(result.SongInfo()), 3);
    EXPECT_TRUE(result.SongInfo().Star(0).IsOn());
    EXPECT_FALSE(result.SongInfo().Star(3).IsOn());
    EXPECT_EQ(result.RewardAdsBonusLabel().GetText(), "+5");
    // The board's chords stay off during a run; the result screen lets clicks sound again.
    EXPECT_TRUE(host.Context().Get<MidiPlayer>().ShouldPlay());

    EXPECT_EQ(result.ScoreLabel().GetText(), "0");
    // Waits out the delay and half of the count. The check asks for a value strictly between 0 and
    // 240 rather than exactly 120, so it does not depend on the easing or on frame rounding.
    Seconds(ResultSceneController::kScoreDelay + ResultSceneController::kScoreDuration / 2.0f);
    const int halfway = std::stoi(result.ScoreLabel().GetText());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 240);
    Seconds(ResultSceneController::kScoreDuration / 2.0f);
    EXPECT_EQ(result.ScoreLabel().GetText(), "240");

    // Opened again, the count starts from 0 once more.
    Leave();
    // The same controller serves the second opening, so the reference from the first one still
    // reads the live label.
    Finish(90, 1);
    EXPECT_EQ(result.ScoreLabel().GetText(), "0");
}

// A new best star count pays stars x wingameDiamondReward / 5 (here 10), once per record.
TEST_F(ResultSceneTest, ANewBestStarCountPaysItsDiamondsOnce) {
    struct Step {
        const char* song;
        int tally;
        int shownStars;
        int pays;
        const char* label;
        const char* highScore;
    };
    // The rows build on each other, so their order matters. Three stars pay 3 x 10 / 5 = 6; a
    // later four pays 4 x 10 / 5 = 8, the full amount and not the difference of 2. A tally of 7 is
    // cut to 6 and pays 12, and -2 is raised to 0.
    const Step steps[] = {
        {"played", 3, 3, 6, "+6", "New best!"},  // the first 3 stars
        {"played", 3, 3, 0, "+0", ""},           // the same again
        {"played", 4, 4, 8, "+8", "New best!"},  // one better: paid for all four
        {"played", -2, 0, 0, "+0", ""},
        {"other", 0, 0, 0, "+0", ""},             // no stars: no record, nothing paid
        {"other", 7, 6, 12, "+12", "New best!"},  // a tally above six counts six
        {"other", 6, 6, 0, "+0", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.song) + " " + std::to_string(step.tally));
        PlayNext(step.song);
        // Taken before Finish, because the screen pays while it opens.
        const int before = Diamonds();
        ResultSceneController& result = Finish(100, step.tally);
        EXPECT_EQ(result.Star(), step.shownStars);
        EXPECT_EQ(StarsOn(result.SongInfo()), step.shownStars);
        EXPECT_EQ(result.TotalDiamondReward(), step.pays);
        EXPECT_EQ(result.TotalRewardLabel().GetText(), step.label);
        EXPECT_EQ(result.HighScoreLabel().GetText(), step.highScore);
        EXPECT_EQ(Diamonds(), before + step.pays);
        Leave();
    }
    // The weaker runs did not lower the record of 4, and the tally of 7 was stored as the 6 that
    // was shown.
    EXPECT_EQ(BestStars("played"), 4);
    EXPECT_EQ(BestStars("other"), 6);
}

// Zero and below count as scoring nothing, while a single point is enough to lose the life.
TEST_F(ResultSceneTest, ARunThatScoredNothingGivesItsLifeBack) {
    struct Case {
        int score;
        int livesBack;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.score);
        // Reset for each case, since a life given back would carry over. Two also leaves room
        // under the 5 that the fixture sets as maxLifeGuestUser.
        Profile().SetCurrentLife(2);
        const int diamonds = Diamonds();
        Finish(c.score, 0);
        EXPECT_EQ(Profile().CurrentLife(), 2 + c.livesBack);
        EXPECT_EQ(Diamonds(), diamonds);
        Leave();
    }
}

// The total runs on from the star reward: three stars pay 6, the first video makes it 6 + 5 = 11
// and the second 16. The player's balance has to move by the same amounts.
TEST_F(ResultSceneTest, EachWatchedVideoAddsItsRewardToWhatTheScreenPaid) {
    const int before = Diamonds();
    ResultSceneController& result = Finish(300, 3);
    ASSERT_EQ(result.TotalRewardLabel().GetText(), "+6");

    result.VideoRewardButton().Click();
    ASSERT_EQ(video.shown, 1);
    video.Finish(true);
    // The total comes back through the bus, on a later frame, as the plain number.
    host.StepFrames(2);
    EXPECT_EQ(result.TotalDiamondReward(), 11);
    EXPECT_EQ(result.TotalRewardLabel().GetText(), "11");
    EXPECT_EQ(Diamonds(), before + 11);
    EXPECT_EQ(Entries("click:Reward ad End Game"), 1);

    // The button works again within the same opening, and the second reward is added to the
    // running total instead of replacing it.
    result.VideoRewardButton().Click();
    video.Finish(true);
    host.StepFrames(2);
    EXPECT_EQ(result.TotalRewardLabel().GetText(), "16");
    EXPECT_EQ(Diamonds(), before + 16);
}

// The tap alone neither pays nor reports anything. The label keeps the "+6" written at opening,
// because no new total was sent to rewrite it as a plain number.
TEST_F(ResultSceneTest, AVideoNotWatchedToTheEndChangesNothing) {
    const int before = Diamonds();
    ResultSceneController& result = Finish(300, 3);
    result.VideoRewardButton().Click();
    video.Finish(false);
    host.StepFrames(2);
    EXPECT_EQ(result.TotalDiamondReward(), 6);
    EXPECT_EQ(result.TotalRewardLabel().GetText(), "+6");
    EXPECT_EQ(Diamonds(), before + 6);
    EXPECT_EQ(Entries("click:Reward ad End Game"), 0);
}

// The video's answer must not depend on the screen being open: the player is paid through the
// game's own state, and only the label misses the news. No stars were earned, so the whole change
// in diamonds is the video's.
TEST_F(ResultSceneTest, AVideoAnsweredAfterTheScreenClosedStillPaysThePlayer) {
    const int before = Diamonds();
    ResultSceneController& result = Finish(300, 0);
    result.VideoRewardButton().Click();
    Leave();
    video.Finish(true);
    host.StepFrames(2);
    EXPECT_EQ(Diamonds(), before + kVideoAdsReward);
    // Not listening any more: the closed screen's label stays as it was.
    EXPECT_EQ(result.TotalRewardLabel().GetText(), "+0");
}

TEST_F(ResultSceneTest, OpeningLogsTheRunAndShowsTheBannerUntilTheScreenCloses) {
    Finish(300, 3);
    EXPECT_EQ(Entries("achievement:songFinish:1"), 1);
    // A new best of three stars counts twice, once for the record and once for the run.
    EXPECT_EQ(Entries("achievement:song3Stars:1"), 2);
    EXPECT_EQ(Entries("event:Level Finished:stars=3"), 1);
    EXPECT_EQ(banner.shown, 1);
    EXPECT_EQ(banner.hidden, 0);
    SessionDataModel& session = host.Context().Get<GameManager>().SessionData();
    // Both point to the same level object, so the finished run can still be found after another
    // level is chosen.
    EXPECT_EQ(session.lastLevel, session.currentLevel);
    // The record and the diamonds were just changed, yet the profile is left with no change still
    // marked.
    EXPECT_FALSE(Profile().IsUserDataChanged());

    Leave();
    EXPECT_EQ(banner.hidden, 1);
    // Cleared so that the counts below belong to the second opening alone.
    reports.entries.clear();
    // Five beats the stored three, so record and run each count once more. The entries go by the
    // exact star count: a five-star run adds nothing to song3Stars.
    Finish(300, 5);
    EXPECT_EQ(Entries("achievement:songFinish:1"), 1);
    EXPECT_EQ(Entries("achievement:song5Stars:1"), 2);
    EXPECT_EQ(Entries("achievement:song3Stars:1"), 0);
    EXPECT_EQ(banner.shown, 2);

    Leave();
    reports.entries.clear();
    Finish(300, 5);  // no new best: the run alone counts
    EXPECT_EQ(Entries("achievement:song5Stars:1"), 1);
}

TEST_F(ResultSceneTest, TheButtonsLeaveForTheirScenes) {
    struct Case {
        const char* name;
        bool fromMission;
        // A pointer to the accessor, because no screen exists yet when the table is built; it is
        // called on the result that Finish returns.
        engine::Button& (ResultSceneController::*button)();
        const char* scene;
        float delay;
    };
    const Case cases[] = {
        {"replay", false, &ResultSceneController::ReplayButton, "MainGame",
         SceneManager::kMainGameDelay},
        {"menu", false, &ResultSceneController::MenuButton, "SongList",
         SceneManager::kSceneChangeDelay},
        {"home", false, &ResultSceneController::HomeButton, "HomeUI",
         SceneManager::kSceneChangeDelay},
        // A run started from a daily mission goes back to the missions.
        {"home from a mission", true, &ResultSceneController::HomeButton, "DailyMissionsUI",
         SceneManager::kSceneChangeDelay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before each opening, as the session keeps the mark from one case to the next.
        host.Context().Get<GameManager>().SessionData().songFromDailyMission = c.fromMission;
        ResultSceneController& result = Finish(10, 1);
        (result.*c.button)().Click();
        // The screen knows at once that it is leaving, although the new scene only comes after the
        // delay. Other work on the screen can therefore stop in between.
        EXPECT_TRUE(result.IsNavigatingAway());
        Seconds(c.delay);
        EXPECT_EQ(stack.CurrentScreen(), c.scene);
        Leave();
    }
    // Counted over all the cases: replay is the one button that starts a run or reports a replay.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "MainGame:replay"), 1);
    EXPECT_EQ(Entries("click:Try replay song in RESULT"), 1);
}

TEST_F(ResultSceneTest, SharingCopiesTheFormattedTextAndSaysSo) {
    ResultSettings& settings = host.Context().Get<ResultSettings>();
    settings.gameName = "Tiles";
    // Joined to the end of the store link, which is taken from the settings so that the expected
    // text follows their value.
    settings.packageAppToRating = "com.example.tiles";
    ResultSceneController& result = Finish(10, 1);
    result.ShareButton().Click();
    host.StepFrames(1);
    const std::string expected =
        "Hey I am playing this awesome new game called Tiles,do give it try and enjoy\n" +
        settings.storePageLink + "com.example.tiles";
    EXPECT_EQ(host.Clipboard().Text(), expected);
    // The toast is the localized text for result_share_copied that the fixture loaded, not the
    // key.
    EXPECT_EQ(host.Device().toasts, std::vector<std::string>{"Copied"});

    // The texts stay formatted: a second share gives the same text.
    Leave();
    Finish(10, 1).ShareButton().Click();
    host.StepFrames(1);
    EXPECT_EQ(host.Clipboard().texts, (std::vector<std::string>{expected, expected}));
}

// The toast has to follow the clipboard's answer: on refusal no text is stored and the failure
// message appears instead of "Copied".
TEST_F(ResultSceneTest, AClipboardThatRefusesTheTextIsNotReportedAsCopied) {
    host.Clipboard().refuses = true;
    Finish(10, 1).ShareButton().Click();
    host.StepFrames(1);
    EXPECT_TRUE(host.Clipboard().texts.empty());
    EXPECT_EQ(host.Device().toasts, std::vector<std::string>{"Not copied"});
}

}  // namespace
}  // namespace vandor::keyfall

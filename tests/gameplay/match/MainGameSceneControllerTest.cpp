// The game screen: the three ways to a run (the last run's tiles, the packaged
// bundle, a download), its loading and error states, the ends of a run and the
// play time it adds.

#include "gameplay/match/MainGameSceneController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "gameplay/match/MatchFixture.h"
#include "gameplay/run/Counter.h"
#include "loading/MidiWriter.h"
#include "loading/download/AssetDownloader.h"

namespace vandor::keyfall {
namespace {

using backends::headless::ScriptedResponse;
using Journal = std::vector<std::string>;

// Melody of `count` quarter notes and an accompaniment chord under each.
std::string SongFile(int count) {
    MidiTrackSpec playback{{}, 1000000, std::pair{4, 2}};
    MidiTrackSpec melody{{}, std::nullopt, std::nullopt};
    for (int i = 0; i < count; ++i) {
        // Notes follow one another without gap or overlap: note 1 covers ticks 480 to 960 and note
        // 2 starts at 960. The pitches repeat after twelve notes, so a long song stays within one
        // octave per track.
        const auto tick = static_cast<std::uint32_t>(480 * i);
        playback.notes.push_back({tick, 480, 48 + i % 12, 90});
        melody.notes.push_back({tick, 480, 60 + i % 12, 110});
    }
    const auto bytes = WriteMidiFile({playback, melody}, 480);
    // Built from a range and not from a character pointer, because a MIDI file contains zero bytes
    // at which a C string would end.
    return std::string(bytes.begin(), bytes.end());
}

struct MainGameTest : MatchFixture {
    // The loading panel as the player sees it.
    struct Panel {
        bool shown;
        bool back;
        bool retry;
        bool progress;
        std::string message;
    };
    Panel Seen() {
        const MainGameLayout& layout = Game()->Layout();
        return {layout.loaderPanel->ActiveSelf(), layout.backButton->ActiveSelf(),
                layout.retryButton->ActiveSelf(), layout.progressbar->ActiveSelf(),
                layout.lbMessage->ActiveSelf() ? layout.lbMessage->GetText() : "<hidden>"};
    }
    float Progress() { return Game()->Layout().progressbar->Value(); }
    int Achieved(const std::string& property) { return achievements.Total(property); }
    // Counts over the whole test, since the recorded events are not cleared between runs: a second
    // run in one test gives 2.
    int Started() {
        int count = 0;
        for (const auto& event : analytics.events) {
            count += event.name == "Start Level" ? 1 : 0;
        }
        return count;
    }
};

// Compared field by field so that a failure names the widget that differs. The expected values are
// given in the order panel, back, retry, progress bar, message.
void ExpectPanel(const MainGameTest::Panel& seen, const MainGameTest::Panel& expected) {
    EXPECT_EQ(seen.shown, expected.shown);
    EXPECT_EQ(seen.back, expected.back);
    EXPECT_EQ(seen.retry, expected.retry);
    EXPECT_EQ(seen.progress, expected.progress);
    EXPECT_EQ(seen.message, expected.message);
}

TEST_F(MainGameTest, APackagedBundleOfTheSameVersionIsReadyAfterItsWaitsWithNoDownload) {
    ChooseSong();
    const int lives = Lives();
    const float opened = host.Clock().Time();
    // Opened directly on the stack, because the navigation has a wait of its own that would be
    // counted in the time measured below.
    stack.OpenScreen("MainGame");
    EXPECT_EQ(Game()->CurrentState(), UIState::Downloading)
        << "the routine's first step runs at once";
    ExpectPanel(Seen(), {true, false, false, true, "Downloading"});
    EXPECT_FLOAT_EQ(Progress(), 0.0f);
    EXPECT_TRUE(Game()->Layout().cover->ActiveSelf());

    const int frames = UntilReady();
    const float waited = host.Clock().Time() - opened;
    // 0.1 s, then 0.3 s, then one frame after each hand-over.
    EXPECT_GE(waited, 0.4f);
    // At 64 frames a second the five spare frames come to about 0.08 s, so the accepted range is
    // 0.4 s to about 0.48 s.
    EXPECT_LE(waited, 0.4f + 5 * kFrame) << frames << " frames";
    EXPECT_TRUE(host.ScriptedWeb().RequestedUrls().empty());
    EXPECT_EQ(bundleLookups, 1);
    EXPECT_FLOAT_EQ(Progress(), 1.0f);
    EXPECT_FALSE(Game()->Layout().loaderPanel->ActiveSelf());
    EXPECT_FALSE(Game()->Layout().cover->ActiveSelf()) << "hidden 0.1 s after the opening";
    EXPECT_EQ(Game()->Gameplay().State().listTilesData.size(), 40u);
    EXPECT_TRUE(Board().gameStarted);
    // The life, the analytics event and the turn are all counted when the run is prepared, before
    // the player has tapped the start tile.
    EXPECT_EQ(Lives(), lives - 1);
    EXPECT_EQ(Started(), 1);
    EXPECT_EQ(analytics.events.back().parameters,
              (AnalyticsParameters{{"Song name", "Match Song"}}));
    EXPECT_EQ(Achieved("numTurnPlayed"), 1);
    EXPECT_EQ(Game()->Gameplay().CurrentGameStage(), GameState::Initialized)
        << "the run waits for the start tap";
}

TEST_F(MainGameTest, AnOlderBundleDownloadsTheSongThenPreparesItsTiles) {
    // Version 1 is older than the catalogue's 2, which is what sends the screen to the download.
    // The bundle has 40 tiles and the download 60, so the tile count at the end tells which one
    // was played.
    bundles[Song()->storeID] = Bundle(testing::Singles(40), 1);
    host.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Steady(SongFile(60), 0.5f, 4));
    ChooseSong();
    OpenGame();
    std::vector<float> downloading;
    // Stepped by hand instead of with UntilReady() so that the bar can be read on each downloading
    // frame. The frame limit ends a load that hangs, and the assertion after the loop then reports
    // it.
    for (int frame = 0; frame < 400 && Game()->CurrentState() != UIState::TransitioningToGamePlay;
         ++frame) {
        host.Step();
        if (Game()->CurrentState() == UIState::Downloading) {
            downloading.push_back(Progress());
        } else if (Game()->CurrentState() == UIState::ParsingLevelData) {
            EXPECT_EQ(Seen().message, "Preparing");
        }
    }
    ASSERT_EQ(Game()->CurrentState(), UIState::TransitioningToGamePlay);
    EXPECT_EQ(host.ScriptedWeb().RequestedUrls().size(), 1u);
    // Guards the back() below, which must not be called on an empty vector.
    ASSERT_FALSE(downloading.empty());
    EXPECT_GT(downloading.back(), 0.0f) << "the bar follows the download";
    // The bar may stand still between two frames but must not move backwards; equal neighbours
    // still count as sorted.
    EXPECT_TRUE(std::is_sorted(downloading.begin(), downloading.end()));
    EXPECT_FLOAT_EQ(Progress(), 1.0f);
    EXPECT_EQ(Game()->Gameplay().State().listTilesData.size(), 60u);
    ASSERT_NE(Session().currentLevel, nullptr);
    EXPECT_EQ(Session().currentLevel->noteData.size(), 60u) << "the record holds the song's notes";
    EXPECT_EQ(Started(), 1);
}

// A catalogue song that ships its MIDI file but no tile bundle: the game screen reads the
// packaged file through the download cache, with no network, as on a fresh install offline.
TEST_F(MainGameTest, ASongShippedWithoutABundleIsReadFromThePackagedAssets) {
    bundles.clear();
    // A copy, so that the harness's own song keeps its address and identifier.
    auto shipped = std::make_shared<SongDataModel>(*Song());
    shipped->storeID = "gymnopedie";
    shipped->songURL = "asset:midi/gymnopedie.mid";
    shipped->tickPerTile = 480;
    // The level starts without notes and the bundle table is empty, so the packaged file is the
    // one source left for the tiles.
    ChooseSong(shipped);
    OpenGame();
    UntilReady();
    ASSERT_EQ(Game()->CurrentState(), UIState::TransitioningToGamePlay);
    EXPECT_TRUE(host.ScriptedWeb().RequestedUrls().empty());
    EXPECT_GT(Game()->Gameplay().State().listTilesData.size(), 50u);
    // The download cache files the song under its URL, "asset:" address included, just as it would
    // a song from the network.
    EXPECT_EQ(AssetDownloader::Instance().Database().assets.count(shipped->songURL), 1u)
        << "kept like any download";
}

TEST_F(MainGameTest, APackagedBundleThatCannotBePlayedIsReplacedByTheDownload) {
    SongTileData broken = Bundle(testing::Singles(40), 2);
    // The version still matches, so the bundle is accepted at first and turned down only when its
    // tiles are to be prepared. The replacement has 20 tiles against the bundle's 40, which shows
    // that none of the broken one is kept.
    broken.BPM = 0.0f;
    bundles[Song()->storeID] = broken;
    host.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Body(SongFile(20), 0.1f));
    ChooseSong();
    // The capture has to exist before the screen opens, or the warning would be logged unseen.
    engine::LogCapture log;
    stack.OpenScreen("MainGame");
    UntilReady();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Packaged tiles of match_song cannot be played"));
    EXPECT_EQ(host.ScriptedWeb().RequestedUrls().size(), 1u);
    EXPECT_EQ(Game()->Gameplay().State().listTilesData.size(), 20u);
}

TEST_F(MainGameTest, ALevelHoldingItsNotesIsPreparedWithoutLookupOrDownloadInAStableOrder) {
    auto level = std::make_shared<LevelDataModel>();
    level->songData = Song();
    level->BPM = 60.0f;
    level->tickPerQuarterNote = 480;
    level->denominator = 2;
    // Chords given latest first: a melody note and a second voice start together,
    // the melody first in the file. Enough of them that a sort could reorder ties.
    constexpr int kChords = 40;
    // The times run from 39 down to 0, so the notes must be sorted, and both notes of a chord
    // share one time. For i = 1 they are 61 and 91, and a stable sort by time leaves them in that
    // order.
    for (int i = kChords - 1; i >= 0; --i) {
        const float time = static_cast<float>(i);
        level->noteData.push_back({time, 60 + i % 12, 1.0f, 480, 480 * i, 0.8f});
        level->noteData.push_back({time, 90 + i % 5, 1.0f, 480, 480 * i, 0.8f});
    }
    // The same unsorted notes go into both tracks, so one expected list serves for the two of
    // them.
    level->playbackData = level->noteData;
    // Set directly, because ChooseSong() would put an empty level in its place. The notes already
    // in the level are what make a lookup or a download needless.
    Session().currentLevel = level;
    stack.OpenScreen("MainGame");
    UntilReady();
    EXPECT_EQ(bundleLookups, 0);
    EXPECT_TRUE(host.ScriptedWeb().RequestedUrls().empty());
    std::vector<int> expected;
    for (int i = 0; i < kChords; ++i) {
        expected.push_back(60 + i % 12);
        expected.push_back(90 + i % 5);
    }
    for (const auto* track :
         {&Session().currentLevel->noteData, &Session().currentLevel->playbackData}) {
        std::vector<int> order;
        for (const NoteData& note : *track) {
            order.push_back(note.nodeID);
        }
        EXPECT_EQ(order, expected);
    }
    EXPECT_FALSE(Game()->Gameplay().State().listTilesData.empty());
}

TEST_F(MainGameTest, LeavingWhileTheSongLoadsStartsNoRunElsewhere) {
    ChooseSong();
    const int lives = Lives();
    stack.OpenScreen("MainGame");
    // Three frames are about 0.05 s, which is still inside the first 0.1 s wait of the loading
    // routine.
    host.StepFrames(3);
    stack.OpenScreen("SongList");
    // Far longer than the 0.4 s the loading would have needed, so a routine that went on after the
    // screen was left would have taken a life and started the board by now.
    RunFor(2.0f);
    EXPECT_EQ(Lives(), lives);
    EXPECT_EQ(Started(), 0);
    EXPECT_FALSE(Board().gameStarted);
}

TEST_F(MainGameTest, ADownloadErrorShowsItsButtonsAndTheRetryDownloadsAgain) {
    bundles.clear();
    // With no bundle the song must be downloaded, and the failure comes after 0.2 s, well within
    // the second that is run below.
    host.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Failure("HTTP error 500", 0.2f));
    ChooseSong();
    const int lives = Lives();
    engine::LogCapture log;
    OpenGame();
    RunFor(1.0f);
    ASSERT_EQ(Game()->CurrentState(), UIState::DownloadError);
    ExpectPanel(Seen(), {true, true, true, false, "Download failed"});
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Song download failed with error: HTTP error 500"));
    EXPECT_EQ(Lives(), lives) << "no run, no life taken";

    // The retry asks for the same address, so a good answer is scripted for it before the click.
    host.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Body(SongFile(30), 0.1f));
    Game()->Layout().retryButton->Click();
    // The click itself changes the state and the panel; no frame has to pass first.
    EXPECT_EQ(Game()->CurrentState(), UIState::Downloading);
    ExpectPanel(Seen(), {true, false, false, true, "Downloading"});
    UntilReady();
    // The failed request and the retry make two. One run has started, because the failed attempt
    // did not count as one.
    EXPECT_EQ(host.ScriptedWeb().RequestedUrls().size(), 2u);
    EXPECT_EQ(Game()->Gameplay().State().listTilesData.size(), 30u);
    EXPECT_EQ(Started(), 1);
}

TEST_F(MainGameTest, ADownloadedFileThatIsNoSongLeavesTheScreenDownloading) {
    bundles.clear();
    host.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Body("not a song", 0.1f));
    ChooseSong();
    OpenGame();
    RunFor(1.0f);
    EXPECT_EQ(Game()->CurrentState(), UIState::Downloading);
    ExpectPanel(Seen(), {true, false, false, true, "Downloading"});
    EXPECT_EQ(Started(), 0);
}

TEST_F(MainGameTest, TheBackButtonOfAnErrorOpensTheSongList) {
    bundles.clear();
    host.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Failure("offline"));
    ChooseSong();
    OpenGame();
    RunFor(0.5f);
    ASSERT_EQ(Game()->CurrentState(), UIState::DownloadError);
    Game()->Layout().backButton->Click();
    RunFor(0.2f);
    EXPECT_EQ(stack.CurrentScreen(), "SongList");
    // The song list is opened with no data at all, hence "none".
    EXPECT_EQ(Take(), Journal{"SongList none"});
}

TEST_F(MainGameTest, ASongThatMakesNoTilesShowsThePreparationError) {
    auto level = std::make_shared<LevelDataModel>();
    level->songData = Song();
    level->BPM = 60.0f;
    level->tickPerQuarterNote = 480;
    // A note with no length in a song otherwise empty makes no tile.
    level->noteData.push_back({0.0f, 60, 0.0f, 0, 0, 0.8f});
    Session().currentLevel = level;
    engine::LogCapture log;
    OpenGame();
    RunFor(1.0f);
    ASSERT_EQ(Game()->CurrentState(), UIState::ParseError);
    ExpectPanel(Seen(), {true, true, true, false, "Song cannot be read"});
    // Only the fixed beginning of the message is checked; the reason that follows it is left open.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error trying to parse song data: "));
    EXPECT_EQ(Started(), 0);
}

TEST_F(MainGameTest, AGameOverOffersTheContinuePopupWithTheBoardInputClosed) {
    ChooseSong();
    OpenGame();
    UntilReady();
    LoseRun();
    ASSERT_TRUE(stack.IsOpen("ContinuePopup"));
    EXPECT_EQ(Popup()->MainGame(), Game());
    EXPECT_FALSE(Board().canTouch);
    // A run that waits has its input closed but still counts as started. A run that has ended
    // clears gameStarted, as the tests of the result screen check.
    EXPECT_TRUE(Board().gameStarted) << "the run waits for the popup";
    EXPECT_EQ(Game()->Gameplay().CurrentGameStage(), GameState::GameOver);
    EXPECT_TRUE(Game()->Gameplay().Screen().board.root->ActiveSelf())
        << "the board shows under the popup";
    EXPECT_FALSE(host.Context().Get<MidiPlayer>().ShouldPlay())
        << "no background chords during a run";
    EXPECT_TRUE(Take().empty());
}

TEST_F(MainGameTest, ARunLostAfterTheLastContinueOpensTheResultAtOnce) {
    ChooseSong();
    OpenGame();
    UntilReady();
    // One continue is allowed per game, so marking it as used before the loss leaves nothing for
    // the popup to offer. LoseRun() then stops on the opened result screen instead of on the
    // popup.
    Game()->Gameplay().SetContinuesUsed(1);
    LoseRun();
    RunFor(0.2f);
    EXPECT_FALSE(stack.IsOpen("ContinuePopup"));
    EXPECT_EQ(Take(), Journal{"ResultUI game"});
    EXPECT_FALSE(Board().gameStarted);
}

TEST_F(MainGameTest, AListenRunStoppedByItsButtonOpensTheResultNeverThePopup) {
    ChooseSong();
    OpenGame();
    UntilReady();
    // The listening run is started after the start tile has finished loading.
    while (Game()->Gameplay().IsLoadingStartTile()) {
        host.Step();
    }
    Board().PlayAutoGame();
    RunFor(2.0f);
    Game()->Gameplay().Screen().hud.btnStopAutoPlay->Click();
    RunFor(0.2f);
    EXPECT_FALSE(stack.IsOpen("ContinuePopup"));
    EXPECT_EQ(Take(), Journal{"ResultUI game"});
}

TEST_F(MainGameTest, AWonRunOpensTheResultWithFinishGame) {
    bundles[Song()->storeID] = Bundle(testing::Singles(3), 2);
    ChooseSong();
    OpenGame();
    UntilReady();
    // The win is called directly, so neither a start tap nor any tile has to be played for the end
    // of the run to be tested.
    Game()->Gameplay().WinGame();
    RunFor(0.2f);
    EXPECT_EQ(Take(), Journal{"ResultUI game"});
    EXPECT_EQ(analytics.clicks, std::vector<std::string>{"Finish Game"});
    EXPECT_FALSE(Board().gameStarted);
}

TEST_F(MainGameTest, AReplayOfTheSameSongReusesItsTilesAndCountsTheRunAgain) {
    ChooseSong();
    OpenGame();
    UntilReady();
    // Read after the first run has taken its life, so the replay must bring it down by exactly one
    // more.
    const int lives = Lives();
    Game()->Gameplay().WinGame();
    RunFor(0.2f);
    ASSERT_EQ(Take(), Journal{"ResultUI game"});
    // The reference is kept across the replay: the same board and hud are hidden at the end of the
    // first run and shown again by the second.
    GameScreenLayout& screen = Game()->Gameplay().Screen();
    EXPECT_FALSE(screen.board.root->ActiveSelf()) << "no finished board under other screens";
    EXPECT_FALSE(screen.hud.root->ActiveSelf());

    // The result screen's replay: a new level of the same song, through the navigation.
    ChooseSong();
    OpenGame("replay");
    // Checked on the very frame the screen opens, with no UntilReady() before it. The lookup count
    // below stays at 1 for the same reason: the tiles of the last run are used again.
    EXPECT_EQ(Game()->CurrentState(), UIState::TransitioningToGamePlay) << "no loading at all";
    EXPECT_FALSE(Game()->Layout().loaderPanel->ActiveSelf());
    EXPECT_EQ(bundleLookups, 1);
    EXPECT_EQ(Lives(), lives - 1);
    EXPECT_EQ(Achieved("numTurnPlayed"), 2);
    EXPECT_EQ(Achieved("numTimeReplay"), 1);
    EXPECT_EQ(Started(), 2);
    EXPECT_TRUE(Board().gameStarted);
    // Twelve of the forty tiles are on the board at the start, so notes left over from the
    // finished run would show up as a larger number.
    EXPECT_EQ(Board().ListNoteActive().size(), 12u) << "a fresh board";
    EXPECT_TRUE(screen.board.root->ActiveSelf());
    EXPECT_TRUE(screen.hud.root->ActiveSelf());
    EXPECT_FALSE(host.Context().Get<MidiPlayer>().ShouldPlay());
}

TEST_F(MainGameTest, ASkinTrialEndsOnTheHomeScreenAndTheNextNormalRunIsNoTrial) {
    struct Case {
        const char* name;
        bool win;
    };
    // A normal run that is lost offers the popup, and one that is won reports "Finish Game". A
    // trial must do neither, so both endings are tried and both lead to the home screen.
    for (const Case& c : {Case{"lost", false}, Case{"won", true}}) {
        SCOPED_TRACE(c.name);
        ChooseSong();
        OpenGame("try_use_skin");
        UntilReady();
        EXPECT_TRUE(Game()->TryUseSkin());
        EXPECT_TRUE(Game()->Gameplay().State().tryUseSkin) << "the board is the trial's";
        if (c.win) {
            Game()->Gameplay().WinGame();
        } else {
            LoseRun();
        }
        RunFor(0.2f);
        EXPECT_FALSE(stack.IsOpen("ContinuePopup"));
        // The home screen receives the text "from_skin" instead of the game controller that a
        // result screen gets.
        EXPECT_EQ(Take(), Journal{"HomeUI from_skin"});
        EXPECT_TRUE(analytics.clicks.empty());
    }
    // Opened without a command straight after two trials of the same song, so a trial flag left
    // set on the screen or on the board would be seen here.
    ChooseSong();
    OpenGame();
    UntilReady();
    EXPECT_FALSE(Game()->TryUseSkin());
    EXPECT_FALSE(Game()->Gameplay().State().tryUseSkin);
}

TEST_F(MainGameTest, ATrialOfTheSongJustPlayedMakesItsTrialBoardWithoutASecondLife) {
    ChooseSong();
    OpenGame();
    UntilReady();
    Game()->Gameplay().WinGame();
    RunFor(0.2f);
    Take();
    // The first run's life is already gone from this number. The trial of the same song has to
    // make its board anew, yet the whole opening may take one life and count one turn, which makes
    // two turns with the first run.
    const int lives = Lives();
    ChooseSong();
    OpenGame("try_use_skin");
    UntilReady();
    EXPECT_TRUE(Game()->Gameplay().State().tryUseSkin);
    EXPECT_EQ(Lives(), lives - 1);
    EXPECT_EQ(Achieved("numTurnPlayed"), 2);
}

struct PlayTimeCase {
    const char* name;
    float seconds;
    // Whole minutes the run should add to the stored play time.
    int added;
};

TEST_F(MainGameTest, TheEndOfARunAddsItsWholeMinutesToThePlayTime) {
    // Minutes are rounded down: 179 s is 2 min 59 s and adds 2. The 0.2 s that is run after each
    // win cannot carry 59 s or 179 s into the next minute.
    const PlayTimeCase cases[] = {
        {"59 s", 59.0f, 0}, {"1 min", 60.5f, 1}, {"2 min 59 s", 179.0f, 2}};
    for (const PlayTimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back to 3 for each case, so the expected sum does not depend on the cases before it.
        // Starting above zero also shows that the minutes are added and do not replace the stored
        // value.
        host.Preferences().SetInt(MainGameSceneController::kTimePlayInGameKey, 3);
        ChooseSong();
        OpenGame();
        UntilReady();
        host.Clock().AddRealtime(c.seconds);
        Game()->Gameplay().WinGame();
        RunFor(0.2f);
        EXPECT_EQ(host.Preferences().GetInt(MainGameSceneController::kTimePlayInGameKey, 0),
                  3 + c.added);
        Take();
    }
}

TEST_F(MainGameTest, TenMinutesOfPlayEndTheNewPlayersGentlerSpeed) {
    // One minute short of the limit: the 61 s below add one whole minute and bring the stored time
    // to exactly 10.
    host.Preferences().SetInt(MainGameSceneController::kTimePlayInGameKey, 9);
    ChooseSong();
    OpenGame();
    UntilReady();
    EXPECT_FLOAT_EQ(Game()->Gameplay().GetSpeedRatio(), 0.75f) << "a new player's song";
    host.Clock().AddRealtime(61.0f);
    Game()->Gameplay().WinGame();
    RunFor(0.2f);
    ASSERT_EQ(host.Preferences().GetInt(MainGameSceneController::kTimePlayInGameKey, 0), 10);

    // A different song, because the last one would be replayed from the tiles already prepared.
    // Its name and identifier differ, and its version is copied from the catalogue entry, so its
    // bundle still counts as current.
    auto other = std::make_shared<SongDataModel>(*Song());
    other->name = "Other Song";
    other->storeID = "other_song";
    bundles[other->storeID] = Bundle(testing::Singles(20), 2);
    // Bundle() describes the harness's own song, so the record inside has to be exchanged for the
    // new one.
    bundles[other->storeID].songDataModel = other;
    ChooseSong(other);
    OpenGame();
    UntilReady();
    EXPECT_FLOAT_EQ(Game()->Gameplay().GetSpeedRatio(), 1.0f);
}

TEST_F(MainGameTest, EveryOpeningListensOnceAndLeavingStopsAllButTheDownloadError) {
    // Three visits, because a listener that is added on opening and not removed on leaving would
    // show as a count of 2 on the second one.
    for (int visit = 0; visit < 3; ++visit) {
        ChooseSong();
        OpenGame();
        UntilReady();
        EXPECT_EQ(Game()->Gameplay().OnGameOver.ListenerCount(), 1u);
        EXPECT_EQ(Game()->Gameplay().OnWinGame.ListenerCount(), 1u);
        EXPECT_TRUE(Game()->Loader().OnSongParsed.HasListeners());
        Game()->Gameplay().WinGame();
        RunFor(0.2f);
        ASSERT_EQ(Take(), Journal{"ResultUI game"});
        EXPECT_EQ(Game()->Gameplay().OnGameOver.ListenerCount(), 0u);
        EXPECT_FALSE(Game()->Loader().OnSongParsed.HasListeners());
        EXPECT_FALSE(Game()->Loader().OnDownloadSongProgress.HasListeners());
        // The download error keeps its listener after the screen is left, unlike the parsed and
        // progress events.
        EXPECT_TRUE(Game()->Loader().OnDownloadSongError.HasListeners());
    }
    EXPECT_EQ(Started(), 3);
}

TEST_F(MainGameTest, TheCommandsOfAnOpeningAreLoggedAndContinueResumesTheRun) {
    ChooseSong();
    OpenGame();
    UntilReady();
    // A finished run first, so that the opening with "continue" finds the song's tiles ready and
    // needs no loading wait.
    Game()->Gameplay().WinGame();
    RunFor(0.2f);
    Take();
    ChooseSong();
    OpenGame("continue");
    EXPECT_EQ(Achieved("numTimeContinue"), 1);
    EXPECT_EQ(Achieved("numTimeReplay"), 0);
    // The run does not enter the Continue stage on the opening frame, so the stage is read after a
    // little over half a second.
    RunFor(0.6f);
    EXPECT_EQ(Game()->Gameplay().CurrentGameStage(), GameState::Continue);
    EXPECT_FALSE(Game()->TryUseSkin());
}

}  // namespace
}  // namespace vandor::keyfall

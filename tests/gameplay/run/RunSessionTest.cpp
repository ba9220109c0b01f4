/*
 * Runs songs on a headless host, frame by frame, to check how a session accepts a song, plays it
 * to a win or a loss, continues and restarts. The later tests go below the session to its gameplay
 * object, where tiles come from a given bundle, from the cache in the host's files or from the
 * level's notes. Tile counts are chosen to differ between these sources, so the count on the
 * board's state tells which one was used. Loading may finish on a later frame, so the tests step
 * the host before they look.
 */
#include "gameplay/run/RunSession.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "gameplay/BoardTestSupport.h"
#include "loading/MidiWriter.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/SongFile.h"
#include "simulation/Bot.h"

namespace vandor::keyfall {
namespace {

using testing::Singles;

// One host with a session and the recording or fixed services it is given. The session is declared
// last because its constructor takes the members above it: they are built before it and destroyed
// after it.
struct SessionHarness {
    SessionHarness()
        : session(host.Context(), {achievements, analytics, highScores, skins, config}, 3) {
        host.Preferences().SetInt(KeyfallGamePlay::kTimePlayInGameKey, 60);
    }
    static GameConfigModel Config() {
        GameConfigModel config;
        config.maxContinuePerGame = 1;
        return config;
    }
    // A bundle the session accepts as long as there are tiles. Called with an empty list, it
    // serves as a quick source of a song record of version 2, and each call makes a new record, so
    // changing one does not touch another.
    static SongTileData Bundle(std::vector<TileData> tiles) {
        SongTileData bundle;
        bundle.songDataModel = std::make_shared<SongDataModel>();
        bundle.songDataModel->name = "Session Song";
        bundle.songDataModel->storeID = "session_song";
        bundle.songDataModel->version = 2;
        bundle.songDataModel->tickPerTile = testing::kTicksPerTile;
        bundle.songDataModel->speedModifier = 1.0f;
        bundle.songDataModel->maxBPM = 90.0f;
        bundle.titledata = std::move(tiles);
        bundle.BPM = testing::kTestBpm;
        bundle.tickPerQuarterNote = 480;
        bundle.denominator = 2;
        return bundle;
    }
    // Plays with a perfect player until the run ends.
    void PlayOut(float seconds = 120.0f) {
        simulation::Bot player(simulation::BotKind::Perfect, 5);
        const float end = host.Clock().Time() + seconds;
        // The limit is in host time and keeps a run that never ends from looping forever. The
        // player reads the board before the step, so its touches answer the frame last shown.
        while (session.Outcome() == RunOutcome::Running && host.Clock().Time() < end) {
            host.Input().Set(player.NextTouches(session.Board()));
            host.Step();
        }
        // Without this the last touches would stay set for whatever steps the test makes next.
        host.Input().Clear();
    }

    backends::headless::HeadlessHost host;
    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    FixedHighScores highScores;
    FixedSkinSelection skins;
    const GameConfigModel config = Config();
    RunSession session;
};

// Spoils one property of a good bundle. The lambdas capture nothing, which is what lets them
// convert to a plain function pointer.
struct RefusalCase {
    const char* name;
    void (*spoil)(SongTileData&);
    const char* reason;
};

TEST(RunSession, RefusesBundlesThatCannotDriveARun) {
    const RefusalCase cases[] = {
        {"no song", [](SongTileData& b) { b.songDataModel.reset(); }, "no song record"},
        {"no tiles", [](SongTileData& b) { b.titledata.clear(); }, "no tiles"},
        {"no tempo (a bundle made on a device)", [](SongTileData& b) { b.BPM = 0.0f; }, "no tempo"},
        {"no division", [](SongTileData& b) { b.tickPerQuarterNote = 0; },
         "ticks per quarter note"},
        {"no tick-per-tile", [](SongTileData& b) { b.songDataModel->tickPerTile = 0; },
         "tick-per-tile"},
        {"no speed", [](SongTileData& b) { b.songDataModel->speedModifier = 0.0f; },
         "speed modifier"},
    };
    for (const RefusalCase& c : cases) {
        // A new session for each case, so that Idle at the end cannot be left over from another
        // bundle.
        SessionHarness run;
        SongTileData bundle = SessionHarness::Bundle(Singles(10));
        c.spoil(bundle);
        engine::LogCapture log;
        std::string error;
        EXPECT_FALSE(run.session.LoadBundle(bundle, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Song cannot be played: ")) << c.name;
        // Starting after a refused load must do nothing, since there is no playable song to run.
        run.session.StartRun();
        EXPECT_EQ(run.session.Outcome(), RunOutcome::Idle) << c.name;
    }
}

TEST(RunSession, APerfectRunWinsWithFiveStarsAndCanBePlayedAgain) {
    SessionHarness run;
    ASSERT_TRUE(run.session.LoadBundle(SessionHarness::Bundle(Singles(12))));
    run.session.StartRun();
    EXPECT_EQ(run.session.Outcome(), RunOutcome::Running);
    run.PlayOut();
    const RunResult result = run.session.Result();
    EXPECT_EQ(result.outcome, RunOutcome::Won);
    EXPECT_EQ(result.stars, 5);
    // A win takes two passes over the song here: 12 tiles twice give 24 tiles, at one point each.
    EXPECT_EQ(result.score, 24) << "12 tiles, played twice";
    EXPECT_EQ(result.tilesPlayed, 24);
    EXPECT_EQ(result.continuesUsed, 0);
    EXPECT_GT(result.seconds, 24.0f);
    EXPECT_FALSE(run.session.Board().gameStarted);

    // Playing again needs no new load: the same bundle is used, with the score back at zero and
    // the board started.
    run.session.PlayAgain();
    EXPECT_EQ(run.session.Outcome(), RunOutcome::Running);
    EXPECT_EQ(run.session.Result().score, 0);
    EXPECT_TRUE(run.session.Board().gameStarted);
    EXPECT_EQ(run.session.Board().ListNoteActive().size(), 12u);
    run.PlayOut();
    EXPECT_EQ(run.session.Outcome(), RunOutcome::Won);
}

TEST(RunSession, ALostRunEndsOrOffersItsContinues) {
    for (const bool offered : {false, true}) {
        SessionHarness run;
        ASSERT_TRUE(run.session.LoadBundle(SessionHarness::Bundle(Singles(40))));
        // Set before the start. With false the loss ends the run at once; with true the same loss
        // stops at an offer, of which the harness configuration allows one per game.
        run.session.SetContinuesOffered(offered);
        run.session.StartRun();
        // Only the start tap; the first tile is missed.
        NoteStart& start = run.session.Board().StartObj();
        // The start tile does not take a tap from the first frame, so the host is stepped until it
        // does.
        while (!start.IsClickable()) {
            run.host.Step();
        }
        // Input arrives in screen pixels while the tile's place is in board units, hence the
        // conversion.
        const engine::Vec2 pixel =
            run.session.Board().BoardToScreen({start.BoardX() + 136.0f, 240.0f});
        run.host.Input().Set({{0, platform::TouchPhase::Began, pixel.x, pixel.y}});
        run.host.Step();
        run.host.Input().Clear();
        // Five seconds without a touch let the first tile go by unplayed, which loses the run.
        run.host.RunFor(5.0f);
        if (!offered) {
            EXPECT_EQ(run.session.Outcome(), RunOutcome::GameOver);
            // Continue answers false when no offer stands, and the run stays over.
            EXPECT_FALSE(run.session.Continue());
            continue;
        }
        ASSERT_EQ(run.session.Outcome(), RunOutcome::ContinueOffered);
        EXPECT_TRUE(run.session.Board().gameStarted) << "the board waits for the continue";
        EXPECT_TRUE(run.session.Continue());
        EXPECT_EQ(run.session.Outcome(), RunOutcome::Running);
        run.host.RunFor(0.6f);
        // The outcome is Running as soon as the offer is taken, but the gameplay stays in its
        // Continue stage for a while. Code that waits for normal play has to look at the stage,
        // not at the outcome.
        EXPECT_EQ(run.session.Gameplay().CurrentGameStage(), GameState::Continue);
        // A short limit: the aim is to get out of the Continue stage, not to finish the 40 tiles.
        run.PlayOut(2.0f);
        EXPECT_EQ(run.session.Gameplay().CurrentGameStage(), GameState::Playing);
        EXPECT_EQ(run.session.Result().continuesUsed, 1);
    }
}

TEST(RunSession, ALevelIsSortedAndItsTilesAreMadeAndCached) {
    SessionHarness run;
    LevelDataModel level;
    level.songData = SessionHarness::Bundle({}).songDataModel;
    level.BPM = 60.0f;
    level.tickPerQuarterNote = 480;
    level.denominator = 2;
    // Ten one-tile notes, given in reverse order.
    for (int i = 9; i >= 0; --i) {
        // At 60 BPM a quarter note of 480 ticks lasts one second, so note i starts at second i and
        // at tick 480 * i. Its pitch is 60 + i, which lets the checks below see that time and
        // pitch were moved together.
        NoteData note{static_cast<float>(i), 60 + i, 1.0f, 480, 480 * i, 0.8f};
        level.noteData.push_back(note);
        level.playbackData.push_back(note);
    }
    bool ready = false;
    // The level is captured into tiles over later frames; the callback writes to the locals above,
    // which outlive the steps below.
    run.session.LoadLevel(level, [&](bool ok, const std::string& error) {
        EXPECT_TRUE(ok) << error;
        ready = true;
    });
    EXPECT_FALSE(ready) << "completes on a later frame";
    for (int frame = 0; frame < 5 && !ready; ++frame) {
        run.host.Step();
    }
    ASSERT_TRUE(ready);
    const auto& tiles = run.session.Gameplay().State().listTilesData;
    ASSERT_EQ(tiles.size(), 10u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_FLOAT_EQ(tiles[i].startTime, static_cast<float>(i));
        ASSERT_EQ(tiles[i].notes.size(), 1u);
        EXPECT_EQ(tiles[i].notes[0].nodeID, 60 + static_cast<int>(i));
    }
    // The tiles were also stored under the song's store id, together with the version that later
    // loads compare.
    const auto cached = SaveBinarySongDataSystem::LoadTileData(run.host.Files(), "session_song");
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->titledata.size(), 10u);
    EXPECT_EQ(cached->songDataModel->version, 2);
}

TEST(RunSession, PreparingTilesUsesACachedBundleOfTheSameVersionOnly) {
    // The level is of version 2 with seven notes, the cache holds three tiles. A cache of version
    // 2 must give 3 tiles, one of version 1 must be passed over and give 7.
    for (const int cachedVersion : {2, 1}) {
        SessionHarness run;
        SongTileData cachedBundle = SessionHarness::Bundle(Singles(3));
        cachedBundle.songDataModel->version = cachedVersion;
        ASSERT_TRUE(
            SaveBinarySongDataSystem::SaveTileData(run.host.Files(), cachedBundle, "session_song"));

        KeyfallGamePlay& gameplay = run.session.Gameplay();
        gameplay.Initialize(false);
        LevelDataModel level;
        level.songData = SessionHarness::Bundle({}).songDataModel;  // version 2
        for (int i = 0; i < 7; ++i) {
            level.noteData.push_back({static_cast<float>(i), 60, 1.0f, 480, 480 * i, 0.8f});
        }
        gameplay.SetLevelData(level);
        int completions = 0;
        int progressCalls = 0;
        gameplay.PrepareTileData([&](float) { ++progressCalls; }, [&] { ++completions; }, nullptr);
        // A matching cache completes inside the call, so a caller must be ready for its callback
        // before PrepareTileData returns, and must not count on any progress report.
        if (cachedVersion == 2) {
            EXPECT_EQ(completions, 1) << "at once";
            EXPECT_EQ(gameplay.State().listTilesData.size(), 3u);
            EXPECT_EQ(progressCalls, 0);
            continue;
        }
        EXPECT_EQ(completions, 0);
        run.host.StepFrames(2);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(gameplay.State().listTilesData.size(), 7u) << "a stale cache is made again";
        // The tiles made from the notes replace the stale ones in storage, so the next request
        // finds version 2.
        const auto saved = SaveBinarySongDataSystem::LoadTileData(run.host.Files(), "session_song");
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->songDataModel->version, 2);
        EXPECT_EQ(saved->titledata.size(), 7u);
        // LoadBundle refuses a BPM of zero as "no tempo", so a bundle saved this way cannot be
        // passed to it as it is.
        EXPECT_FLOAT_EQ(saved->BPM, 0.0f) << "a bundle made on the device carries no tempo";
    }
}

TEST(RunSession, PreparingTilesWithoutASongReportsAnError) {
    SessionHarness run;
    KeyfallGamePlay& gameplay = run.session.Gameplay();
    gameplay.Initialize(false);
    gameplay.SetLevelData(LevelDataModel{});
    std::string reported;
    // The error comes within the call, since no frame is stepped before the check. The progress
    // callback may be null.
    gameplay.PrepareTileData(
        nullptr, [] { FAIL() << "no completion without a song"; },
        [&](const std::string& message) { reported = message; });
    EXPECT_FALSE(reported.empty());
}

TEST(RunSession, TilesDataFromABundleOfAnotherVersionAreIgnored) {
    SessionHarness run;
    KeyfallGamePlay& gameplay = run.session.Gameplay();
    LevelDataModel level;
    level.songData = SessionHarness::Bundle({}).songDataModel;
    // A marker value: it is still 1 after a refused bundle and becomes the bundle's 60 once one is
    // accepted.
    level.BPM = 1.0f;
    gameplay.SetLevelData(level);
    SongTileData other = SessionHarness::Bundle(Singles(4));
    other.songDataModel->version = 9;
    gameplay.SetTilesData(&other);
    EXPECT_TRUE(gameplay.State().listTilesData.empty());
    EXPECT_FLOAT_EQ(gameplay.CachedLevelData().BPM, 1.0f);
    gameplay.SetTilesData(nullptr);
    EXPECT_TRUE(gameplay.State().listTilesData.empty());

    // With the same version the bundle wins over the level: its tiles, denominator, tempo and
    // ticks per quarter note are all taken over.
    SongTileData same = SessionHarness::Bundle(Singles(4));
    same.denominator = 3;
    gameplay.SetTilesData(&same);
    EXPECT_EQ(gameplay.State().listTilesData.size(), 4u);
    EXPECT_EQ(gameplay.State().denominator, 3);
    EXPECT_FLOAT_EQ(gameplay.CachedLevelData().BPM, 60.0f);
    EXPECT_EQ(gameplay.CachedLevelData().tickPerQuarterNote, 480);
}

TEST(RunSession, ANewTileRequestSupersedesARunningGeneration) {
    // A stale cache starts a generation; the level's own tiles then arrive another way.
    for (const bool fromBundle : {true, false}) {
        // Three tiles are in the stale cache, five in the current bundle and seven notes in the
        // level. Ending with five shows that neither the stale cache nor the overtaken generation
        // had the last word.
        SessionHarness run;
        SongTileData stale = SessionHarness::Bundle(Singles(3));
        stale.songDataModel->version = 1;
        ASSERT_TRUE(
            SaveBinarySongDataSystem::SaveTileData(run.host.Files(), stale, "session_song"));
        KeyfallGamePlay& gameplay = run.session.Gameplay();
        gameplay.Initialize(false);
        const SongTileData current = SessionHarness::Bundle(Singles(5));
        LevelDataModel level;
        level.songData = current.songDataModel;
        for (int i = 0; i < 7; ++i) {
            level.noteData.push_back({static_cast<float>(i), 60, 1.0f, 480, 480 * i, 0.8f});
        }
        gameplay.SetLevelData(level);
        int firstCompletions = 0;
        gameplay.PrepareTileData(
            nullptr, [&] { ++firstCompletions; }, nullptr);
        // Makes sure there is a generation to overtake; without one the rest would pass for the
        // wrong reason.
        ASSERT_TRUE(gameplay.IsPreparingTiles());

        if (fromBundle) {
            gameplay.SetTilesData(&current);
        } else {
            // Overwrites the stale cache with the current version, so the second request is
            // answered from storage while the first is still at work.
            ASSERT_TRUE(
                SaveBinarySongDataSystem::SaveTileData(run.host.Files(), current, "session_song"));
            gameplay.PrepareTileData(nullptr, nullptr, nullptr);
        }
        // Enough frames for the first generation to have finished had it gone on; the test above
        // sees one complete within two.
        run.host.StepFrames(3);
        EXPECT_FALSE(gameplay.IsPreparingTiles());
        EXPECT_EQ(firstCompletions, 0) << "the superseded request reports nothing";
        EXPECT_EQ(gameplay.State().listTilesData.size(), 5u);
    }
}

TEST(RunSession, TheLevelSetsTheTileLengthsAndABundleKeepsThem) {
    // The bounds lie an eighth below and above the tile length: 96 gives 96 - 12 = 84 and 96 + 12
    // = 108, and 480 gives 420 and 540.
    const int cases[][3] = {{96, 84, 108}, {480, 420, 540}};
    for (const auto& [ticks, shortest, longest] : cases) {
        SessionHarness run;
        KeyfallGamePlay& gameplay = run.session.Gameplay();
        LevelDataModel level;
        level.songData = SessionHarness::Bundle({}).songDataModel;
        level.songData->tickPerTile = ticks;
        level.songData->speedModifier = 1.3f;
        level.denominator = 3;
        gameplay.SetLevelData(level);
        EXPECT_EQ(gameplay.State().ticksPerTile, ticks);
        EXPECT_EQ(gameplay.State().minTickPerTile, shortest) << ticks;
        EXPECT_EQ(gameplay.State().maxTickPerTile, longest) << ticks;
        EXPECT_EQ(gameplay.State().denominator, 3);
        EXPECT_FLOAT_EQ(gameplay.State().speedModifier, 1.3f);

        SongTileData bundle = SessionHarness::Bundle(Singles(4));
        bundle.songDataModel = level.songData;
        // A copy, because the record is shared with the level and changing it in place would
        // change the level too. The version is copied along, so the bundle is still accepted.
        auto retuned = std::make_shared<SongDataModel>(*level.songData);
        retuned->tickPerTile = 240;
        bundle.songDataModel = retuned;
        gameplay.SetTilesData(&bundle);
        EXPECT_EQ(gameplay.State().ticksPerTile, 240);
        // Bounds made from 240 would be 210 and 270; the level's own stay in force.
        EXPECT_EQ(gameplay.State().minTickPerTile, shortest) << "the bounds are not made again";
        EXPECT_EQ(gameplay.State().maxTickPerTile, longest);
    }
}

TEST(RunSession, InitializeActsOnce) {
    SessionHarness run;
    KeyfallGamePlay& gameplay = run.session.Gameplay();
    gameplay.Initialize(true);
    const int startColumn = run.session.Board().StartColumn();
    // The second call asks for the opposite skin setting, so a call that took effect would show in
    // tryUseSkin.
    gameplay.Initialize(false);
    EXPECT_TRUE(gameplay.State().tryUseSkin);
    EXPECT_EQ(run.session.Board().StartColumn(), startColumn);
    EXPECT_EQ(run.session.Board().PooledSimpleCount(), 12u);
}

// `count` quarter notes over a bass line, at 120 BPM.
std::vector<std::uint8_t> SongFileOf(std::uint32_t count) {
    // The tempo is in microseconds per quarter note: 60,000,000 / 500,000 = 120 BPM.
    MidiTrackSpec playback{{}, 500000, std::nullopt};
    MidiTrackSpec melody;
    for (std::uint32_t beat = 0; beat < count; ++beat) {
        playback.notes.push_back({beat * 480, 480, 36, 80});
        melody.notes.push_back({beat * 480, 480, 60 + static_cast<int>(beat), 90});
    }
    return WriteMidiFile({playback, melody}, 480);
}

TEST(RunSession, TilesOfASongFileAreCachedForItsContentAndTickPerTileOnly) {
    // One storage for every load, as one player's device; every file is called "song.mid".
    SessionHarness run;
    // Loads a file through the session and returns its tiles by value, so an earlier result stays
    // intact when the next load replaces the session's list.
    const auto tilesOf = [&](const std::vector<std::uint8_t>& file, int tickPerTile) {
        SongFileSettings settings;
        settings.name = "song";
        settings.tickPerTile = tickPerTile;
        auto level = LoadSongFile(file, settings);
        EXPECT_TRUE(level.has_value());
        bool ready = false;
        run.session.LoadLevel(std::move(*level), [&](bool, const std::string&) { ready = true; });
        for (int frame = 0; frame < 5 && !ready; ++frame) {
            run.host.Step();
        }
        EXPECT_TRUE(ready);
        return run.session.Gameplay().State().listTilesData;
    };
    const auto eight = SongFileOf(8);
    const auto first = tilesOf(eight, 480);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[0].type, TileType::Normal);

    // A quarter note of 480 ticks is one tile at 480 ticks per tile but two at 240, so it turns
    // from a normal tile into a long note. The name is the same, so a cache keyed by name alone
    // would return the normal tiles.
    const auto shorterTiles = tilesOf(eight, 240);
    ASSERT_EQ(shorterTiles.size(), 8u);
    EXPECT_EQ(shorterTiles[0].type, TileType::LongNote) << "the tiles cached at 480 came back";

    EXPECT_EQ(tilesOf(SongFileOf(5), 480).size(), 5u) << "another file of the same name";
    EXPECT_EQ(tilesOf(eight, 480), first) << "the same file again";
}

}  // namespace
}  // namespace vandor::keyfall

// The run object on its own: how it prepares a level's tiles (the device cache, its
// versions, a request superseding a running one), what a bundle's tiles change, and
// its one-time set-up.

#include "gameplay/board/KeyfallGamePlay.h"

#include <gtest/gtest.h>

#include "backends/headless/HeadlessHost.h"
#include "gameplay/BoardTestSupport.h"
#include "gameplay/RecordingServices.h"
#include "gameplay/board/InGameUIController.h"
#include "loading/SaveBinarySongDataSystem.h"

namespace vandor::keyfall {
namespace {

using testing::Singles;

// Drives a run object without the board harness, so that each test decides when it is initialised,
// which level it holds and what lies in the device cache. Tiles can reach the state in three ways:
// from a cached bundle, from a generation that runs over the following frames, or from a bundle
// handed in directly. The tests give each source a different tile count, so the size of the
// resulting list tells which one was used. The song's version decides whether a bundle is
// accepted, and the helpers here build matching songs of version 2.
struct RunObject {
    RunObject()
        : gameplay(host.Context(), {achievements, analytics, highScores, skins, config}, 3) {}

    static SongTileData Bundle(std::vector<TileData> tiles) {
        return testing::BundleOf(testing::TestSong("Prepared Song", "prepared_song"),
                                 std::move(tiles));
    }
    // The song (version 2) with `count` one-tile notes.
    static LevelDataModel Level(std::shared_ptr<SongDataModel> song, int count) {
        // The level shares the song object through its pointer and does not copy it, so a later
        // change to the song is seen by both.
        LevelDataModel level;
        level.songData = std::move(song);
        for (int i = 0; i < count; ++i) {
            // Successive notes are 1.0 apart in the first value and 480 in the fifth: note 2 gets
            // 2.0 and 960.
            level.noteData.push_back({static_cast<float>(i), 60, 1.0f, 480, 480 * i, 0.8f});
        }
        return level;
    }
    InGameUIController& Board() { return host.Context().Get<InGameUIController>(); }

    backends::headless::HeadlessHost host;
    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    FixedHighScores highScores;
    FixedSkinSelection skins;
    const GameConfigModel config;
    // Has to stay the last member. It is built from the host and the services above, so they must
    // exist before it and be destroyed after it.
    KeyfallGamePlay gameplay;
};

TEST(KeyfallGamePlay, PreparingTilesUsesACachedBundleOfTheSameVersionOnly) {
    for (const int cachedVersion : {2, 1}) {
        RunObject run;
        // Three cached tiles against seven notes in the level: a list of 3 means the cache was
        // used, 7 means the tiles were generated.
        SongTileData cachedBundle = RunObject::Bundle(Singles(3));
        cachedBundle.songDataModel->version = cachedVersion;
        ASSERT_TRUE(SaveBinarySongDataSystem::SaveTileData(run.host.Files(), cachedBundle,
                                                           "prepared_song"));

        KeyfallGamePlay& gameplay = run.gameplay;
        gameplay.Initialize(false);
        gameplay.SetLevelData(RunObject::Level(RunObject::Bundle({}).songDataModel, 7));
        int completions = 0;
        int progressCalls = 0;
        // With a matching cache the completion runs inside this call and no progress is reported.
        // Otherwise the call only starts the work, and the completion follows within the next two
        // frames.
        gameplay.PrepareTileData([&](float) { ++progressCalls; }, [&] { ++completions; }, nullptr);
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
        // The generated bundle must also replace the stale one on the device, or the next start
        // would generate again.
        const auto saved =
            SaveBinarySongDataSystem::LoadTileData(run.host.Files(), "prepared_song");
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->songDataModel->version, 2);
        EXPECT_EQ(saved->titledata.size(), 7u);
        EXPECT_FLOAT_EQ(saved->BPM, 0.0f) << "a bundle made on the device carries no tempo";
    }
}

TEST(KeyfallGamePlay, PreparingTilesWithoutASongReportsAnError) {
    RunObject run;
    run.gameplay.Initialize(false);
    run.gameplay.SetLevelData(LevelDataModel{});
    std::string reported;
    run.gameplay.PrepareTileData(
        nullptr, [] { FAIL() << "no completion without a song"; },
        [&](const std::string& message) { reported = message; });
    EXPECT_FALSE(reported.empty());
}

// A bundle whose version differs from the level's song, or a null one, must leave the state as it
// was. The level's BPM of 1 is there to show it: an accepted bundle changes it to 60.
TEST(KeyfallGamePlay, TilesDataFromABundleOfAnotherVersionAreIgnored) {
    RunObject run;
    KeyfallGamePlay& gameplay = run.gameplay;
    LevelDataModel level;
    level.songData = RunObject::Bundle({}).songDataModel;
    level.BPM = 1.0f;
    gameplay.SetLevelData(level);
    SongTileData other = RunObject::Bundle(Singles(4));
    other.songDataModel->version = 9;
    gameplay.SetTilesData(&other);
    EXPECT_TRUE(gameplay.State().listTilesData.empty());
    EXPECT_FLOAT_EQ(gameplay.CachedLevelData().BPM, 1.0f);
    gameplay.SetTilesData(nullptr);
    EXPECT_TRUE(gameplay.State().listTilesData.empty());

    SongTileData same = RunObject::Bundle(Singles(4));
    // An accepted bundle brings more than its tiles: the denominator, the tempo and the ticks per
    // quarter note are taken from it too.
    same.denominator = 3;
    gameplay.SetTilesData(&same);
    EXPECT_EQ(gameplay.State().listTilesData.size(), 4u);
    EXPECT_EQ(gameplay.State().denominator, 3);
    EXPECT_FLOAT_EQ(gameplay.CachedLevelData().BPM, 60.0f);
    EXPECT_EQ(gameplay.CachedLevelData().tickPerQuarterNote, 480);
}

TEST(KeyfallGamePlay, ANewTileRequestSupersedesARunningGeneration) {
    // A stale cache starts a generation; the level's own tiles then arrive another way.
    for (const bool fromBundle : {true, false}) {
        RunObject run;
        // The three tile counts tell the outcomes apart: 3 is the stale cache, 7 the superseded
        // generation and 5 the later request, which must win.
        SongTileData stale = RunObject::Bundle(Singles(3));
        stale.songDataModel->version = 1;
        ASSERT_TRUE(
            SaveBinarySongDataSystem::SaveTileData(run.host.Files(), stale, "prepared_song"));
        KeyfallGamePlay& gameplay = run.gameplay;
        gameplay.Initialize(false);
        const SongTileData current = RunObject::Bundle(Singles(5));
        gameplay.SetLevelData(RunObject::Level(current.songDataModel, 7));
        int firstCompletions = 0;
        gameplay.PrepareTileData(
            nullptr, [&] { ++firstCompletions; }, nullptr);
        ASSERT_TRUE(gameplay.IsPreparingTiles());

        if (fromBundle) {
            gameplay.SetTilesData(&current);
        } else {
            ASSERT_TRUE(
                SaveBinarySongDataSystem::SaveTileData(run.host.Files(), current, "prepared_song"));
            // All three callbacks may be null; the tiles are still loaded.
            gameplay.PrepareTileData(nullptr, nullptr, nullptr);
        }
        // The generation finishes within two frames when left alone, so after three a request that
        // had not been stopped would have reported and replaced the five tiles.
        run.host.StepFrames(3);
        EXPECT_FALSE(gameplay.IsPreparingTiles());
        EXPECT_EQ(firstCompletions, 0) << "the superseded request reports nothing";
        EXPECT_EQ(gameplay.State().listTilesData.size(), 5u);
    }
}

TEST(KeyfallGamePlay, TheLevelSetsTheTileLengthsAndABundleKeepsThem) {
    // The bounds lie an eighth below and above the tile length: 96 gives 96 - 12 = 84 and 96 + 12
    // = 108, and 480 gives 420 and 540.
    const int cases[][3] = {{96, 84, 108}, {480, 420, 540}};
    for (const auto& [ticks, shortest, longest] : cases) {
        RunObject run;
        KeyfallGamePlay& gameplay = run.gameplay;
        LevelDataModel level;
        level.songData = RunObject::Bundle({}).songDataModel;
        level.songData->tickPerTile = ticks;
        level.songData->speedModifier = 1.3f;
        level.denominator = 3;
        gameplay.SetLevelData(level);
        EXPECT_EQ(gameplay.State().ticksPerTile, ticks);
        EXPECT_EQ(gameplay.State().minTickPerTile, shortest) << ticks;
        EXPECT_EQ(gameplay.State().maxTickPerTile, longest) << ticks;
        EXPECT_EQ(gameplay.State().denominator, 3);
        EXPECT_FLOAT_EQ(gameplay.State().speedModifier, 1.3f);

        SongTileData bundle = RunObject::Bundle(Singles(4));
        // A copy, so that the level's own song keeps its length while the bundle's changes. The
        // version is copied too, which keeps the bundle acceptable. Bounds made again from 240
        // would be 210 and 270.
        auto retuned = std::make_shared<SongDataModel>(*level.songData);
        retuned->tickPerTile = 240;
        bundle.songDataModel = retuned;
        gameplay.SetTilesData(&bundle);
        EXPECT_EQ(gameplay.State().ticksPerTile, 240);
        EXPECT_EQ(gameplay.State().minTickPerTile, shortest) << "the bounds are not made again";
        EXPECT_EQ(gameplay.State().maxTickPerTile, longest);
    }
}

TEST(KeyfallGamePlay, InitializeActsOnce) {
    RunObject run;
    run.gameplay.Initialize(true);
    const int startColumn = run.Board().StartColumn();
    // The second call passes the opposite flag, so a repeated set-up would show in tryUseSkin. The
    // 12 pooled tiles show that the pool was not filled twice.
    run.gameplay.Initialize(false);
    EXPECT_TRUE(run.gameplay.State().tryUseSkin);
    EXPECT_EQ(run.Board().StartColumn(), startColumn);
    EXPECT_EQ(run.Board().PooledSimpleCount(), 12u);
}

}  // namespace
}  // namespace vandor::keyfall

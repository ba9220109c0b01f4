// A visit of the game screen as the simulator and quick play make it: the run of a
// bundle or of a song file's level, the flow's decision at its end, the continue,
// and the replay that waits for the screen to leave and reuses its tiles.

#include "gameplay/match/MatchVisit.h"

#include <gtest/gtest.h>

#include <functional>

#include "backends/headless/HeadlessHost.h"
#include "gameplay/BoardTestSupport.h"
#include "gameplay/RecordingServices.h"
#include "gameplay/run/Counter.h"
#include "gameplay/run/LocalPlayer.h"
#include "loading/MidiWriter.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "loading/SongFile.h"
#include "simulation/Bot.h"

namespace vandor::keyfall {
namespace {

using testing::Singles;

// Every video is watched to its end.
class EarnedVideo : public RewardedVideo {
  public:
    // The answer comes inside the call, so the reward is already granted when UserChoseToWatchAd
    // returns and no frame has to pass for it.
    void UserChoseToWatchAd(std::function<void(bool)> callback) override { callback(true); }
};

// Owns everything a visit borrows, so a test declares it before its MatchVisit and the visit is
// destroyed first. A new harness starts with its own host, and with it fresh preferences, files
// and counters.
struct VisitHarness {
    explicit VisitHarness(int continues = 1) : player(host.Context()) {
        config.maxContinuePerGame = continues;
        // Sixty minutes is past the ten at which a player stops counting as new, so the runs here
        // keep the song's own speed. It is also the base of the play time check: 60 + 1 = 61.
        host.Preferences().SetInt(KeyfallGamePlay::kTimePlayInGameKey, 60);
    }
    static SongTileData Bundle(std::vector<TileData> tiles) {
        return testing::BundleOf(testing::TestSong("Visited Song", "visited_song"),
                                 std::move(tiles));
    }
    MatchServices Services() {
        return {{achievements, analytics, player, skins, config}, video, 3, {}};
    }
    // Opens the screen and steps until it has prepared the run; the frames it took.
    int Ready(MatchVisit& visit, std::string command = {}) {
        // Opens the visit itself, so a test that has already called Open must step the host on its
        // own. Readiness is tested before each step, which makes 0 the answer for a run prepared
        // within Open. The 400 frames turn a hang into a failure, and since that failure is not
        // fatal, the caller still goes on.
        visit.Open(std::move(command));
        for (int frame = 0; frame < 400; ++frame) {
            if (visit.IsReady()) {
                return frame;
            }
            host.Step();
        }
        ADD_FAILURE() << "the run was not prepared";
        return 400;
    }
    // A perfect player until the flow decides or the time is up.
    MatchVisit::End PlayOut(MatchVisit& visit, float seconds = 120.0f) {
        simulation::Bot bot(simulation::BotKind::Perfect, 5);
        const float end = host.Clock().Time() + seconds;
        // The bot reads the board as the last frame left it, and its touches are in place before
        // the next step consumes them. The limit is in the host's time, and running out of it
        // leaves the decision at None, which callers see as a failed expectation.
        while (visit.Decision() == MatchVisit::End::None && host.Clock().Time() < end) {
            host.Input().Set(bot.NextTouches(visit.Board()));
            host.Step();
        }
        // Without this the last touches would stay down during the frames a test steps afterwards,
        // such as those of a replay.
        host.Input().Clear();
        return visit.Decision();
    }
    int Score() { return host.Context().Get<Counter>().GetQuantity(Counter::KeyScore); }

    // Comes before the player because members are built in order and the player's constructor
    // takes this host's context.
    backends::headless::HeadlessHost host;
    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    LocalPlayer player;
    FixedSkinSelection skins;
    GameConfigModel config;
    EarnedVideo video;
};

// Twelve tiles are few enough for the song to be played twice, so the run is 24 tiles long and
// each gives one point. The second half opens the same visit again without building a new one.
TEST(MatchVisit, APerfectRunEndsOnTheResultAndTheReplayWaitsForTheScreenThenReusesItsTiles) {
    VisitHarness run;
    MatchVisit visit(run.host.Context(), run.Services(), VisitHarness::Bundle(Singles(12)));
    run.Ready(visit);
    EXPECT_TRUE(visit.Board().gameStarted);
    ASSERT_EQ(run.PlayOut(visit), MatchVisit::End::Result);
    EXPECT_EQ(visit.Gameplay().CurrentGameStage(), GameState::WinGame);
    EXPECT_EQ(run.host.Context().Get<Counter>().GetQuantity(Counter::KeyStar), 5);
    EXPECT_EQ(run.Score(), 24) << "12 tiles, played twice";
    EXPECT_EQ(visit.Gameplay().State().numTileConsumed, 24);
    EXPECT_FALSE(visit.Board().gameStarted);

    // Asked for at once, while the screen is still leaving for the result.
    visit.Open("replay");
    // Open withdraws the old decision at once, even though the old screen has not left yet.
    // Otherwise PlayOut would return the last run's Result without playing.
    EXPECT_EQ(visit.Decision(), MatchVisit::End::None);
    EXPECT_FALSE(visit.IsReady()) << "the last run is no new one";
    int frames = 0;
    // Steps by hand because Ready would call Open a second time.
    for (; frames < 120 && !visit.IsReady(); ++frames) {
        run.host.Step();
    }
    ASSERT_TRUE(visit.IsReady());
    EXPECT_LT(frames, 40) << "the navigation's waits only: no loading";
    EXPECT_EQ(run.Score(), 0);
    EXPECT_TRUE(visit.Board().gameStarted);
    // Twelve and not 24: no tile of the last run stays active beside those of the new one.
    EXPECT_EQ(visit.Board().ListNoteActive().size(), 12u);
    EXPECT_EQ(run.achievements.Total("numTimeReplay"), 1);
    EXPECT_EQ(run.PlayOut(visit), MatchVisit::End::Result);
    EXPECT_EQ(visit.Gameplay().CurrentGameStage(), GameState::WinGame);
}

// Quick play's runs go through the visit: they count towards the end of the new
// player's gentler speed as the game's own do.
TEST(MatchVisit, ARunAddsItsWholeMinutesToThePlayTime) {
    VisitHarness run;
    MatchVisit visit(run.host.Context(), run.Services(), VisitHarness::Bundle(Singles(40)));
    run.Ready(visit);
    // The result has to come within PlayOut's 120 seconds, so the run is longer than one minute
    // and shorter than two. The rest of the started minute is dropped, and 1 is added to the 60
    // stored by the harness.
    ASSERT_EQ(run.PlayOut(visit), MatchVisit::End::Result);
    EXPECT_EQ(run.host.Preferences().GetInt(KeyfallGamePlay::kTimePlayInGameKey, 0), 61)
        << "40 tiles played twice: more than one minute";
}

TEST(MatchVisit, ALostRunEndsOrOffersTheContinueTheConfigurationAllows) {
    for (const int continues : {0, 1}) {
        VisitHarness run(continues);
        MatchVisit visit(run.host.Context(), run.Services(), VisitHarness::Bundle(Singles(40)));
        run.Ready(visit);
        // Only the start tap; the first tile is missed.
        NoteStart& start = visit.Board().StartObj();
        // A prepared run may still have a start tile that takes no taps, so frames pass until it
        // does, 200 at most.
        for (int frame = 0; frame < 200 && !start.IsClickable(); ++frame) {
            run.host.Step();
        }
        // The point is chosen in board units, but touches are given in screen pixels.
        const engine::Vec2 pixel = visit.Board().BoardToScreen({start.BoardX() + 136.0f, 240.0f});
        run.host.Input().Set({{0, platform::TouchPhase::Began, pixel.x, pixel.y}});
        run.host.Step();
        run.host.Input().Clear();
        // Nothing touches the board for five seconds, long enough for the first tile to be missed
        // and for the flow to decide.
        run.host.RunFor(5.0f);
        if (continues == 0) {
            EXPECT_EQ(visit.Decision(), MatchVisit::End::Result);
            EXPECT_EQ(visit.Gameplay().CurrentGameStage(), GameState::GameOver);
            continue;
        }
        ASSERT_EQ(visit.Decision(), MatchVisit::End::ContinueOffered);
        EXPECT_TRUE(visit.Board().gameStarted) << "the board waits for the continue";
        visit.TakeContinue();
        EXPECT_EQ(visit.Decision(), MatchVisit::End::None) << "the popup was answered";
        // The decision is cleared at once, but the state changes to Continue only half a second
        // later; 0.6 leaves a small margin.
        run.host.RunFor(0.6f);
        EXPECT_EQ(visit.Gameplay().CurrentGameStage(), GameState::Continue);
        // The bot's touches take the run from Continue back to Playing. Two seconds are too few to
        // finish 40 tiles, so the returned decision is ignored.
        run.PlayOut(visit, 2.0f);
        EXPECT_EQ(visit.Gameplay().CurrentGameStage(), GameState::Playing);
        EXPECT_EQ(visit.Gameplay().State().numContinue, 1);
    }
}

TEST(MatchVisit, ALevelWithItsNotesIsSortedIntoTilesThatAreCached) {
    VisitHarness run;
    LevelDataModel level;
    // Only the song record is taken from the bundle; its tile list is empty, so the tiles have to
    // come from the notes.
    level.songData = VisitHarness::Bundle({}).songDataModel;
    level.BPM = 60.0f;
    level.tickPerQuarterNote = 480;
    level.denominator = 2;
    // Ten one-tile notes, given in reverse order.
    for (int i = 9; i >= 0; --i) {
        // At 60 BPM and 480 ticks per quarter note, a quarter lasts one second. Note 9 therefore
        // starts at tick 4320 and second 9, with pitch 69.
        NoteData note{static_cast<float>(i), 60 + i, 1.0f, 480, 480 * i, 0.8f};
        level.noteData.push_back(note);
        level.playbackData.push_back(note);
    }
    MatchVisit visit(run.host.Context(), run.Services(), level);
    run.Ready(visit);
    const auto& tiles = visit.Gameplay().State().listTilesData;
    ASSERT_EQ(tiles.size(), 10u);
    // Tile 0 must be the note that was added last, which shows that the order comes from the start
    // times and not from the list.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_FLOAT_EQ(tiles[i].startTime, static_cast<float>(i));
        ASSERT_EQ(tiles[i].notes.size(), 1u);
        EXPECT_EQ(tiles[i].notes[0].nodeID, 60 + static_cast<int>(i));
    }
    // Read straight from the host's files under the name given to the song in Bundle, so it proves
    // that the run wrote them.
    const auto cached = SaveBinarySongDataSystem::LoadTileData(run.host.Files(), "visited_song");
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->titledata.size(), 10u);
    EXPECT_EQ(cached->songDataModel->version, 2);
}

// `count` quarter notes over a bass line, at 120 BPM.
std::vector<std::uint8_t> SongFileOf(std::uint32_t count) {
    MidiTrackSpec playback{{}, 500000, std::nullopt};
    MidiTrackSpec melody;
    for (std::uint32_t beat = 0; beat < count; ++beat) {
        playback.notes.push_back({beat * 480, 480, 36, 80});
        melody.notes.push_back({beat * 480, 480, 60 + static_cast<int>(beat), 90});
    }
    return WriteMidiFile({playback, melody}, 480);
}

TEST(MatchVisit, TilesOfASongFileAreCachedForItsContentAndTickPerTileOnly) {
    // One storage for every visit, as one player's device; every file is called "song.mid".
    VisitHarness run;
    // Each call makes a new visit on the same host, so only what was stored can pass from one to
    // the next. The tiles are returned as a copy, because the visit that holds them ends with the
    // call.
    const auto tilesOf = [&](const std::vector<std::uint8_t>& file, int tickPerTile) {
        SongFileSettings settings;
        settings.name = "song";
        settings.tickPerTile = tickPerTile;
        auto level = LoadSongFile(file, settings);
        EXPECT_TRUE(level.has_value());
        MatchVisit visit(run.host.Context(), run.Services(), std::move(*level));
        run.Ready(visit);
        return visit.Gameplay().State().listTilesData;
    };
    const auto eight = SongFileOf(8);
    const auto first = tilesOf(eight, 480);
    ASSERT_EQ(first.size(), 8u);
    // A note of 480 ticks is exactly one tile at 480 ticks per tile. At 240 the same note is two
    // tiles long and becomes a LongNote.
    EXPECT_EQ(first[0].type, TileType::Normal);

    const auto shorterTiles = tilesOf(eight, 240);
    ASSERT_EQ(shorterTiles.size(), 8u);
    EXPECT_EQ(shorterTiles[0].type, TileType::LongNote) << "the tiles cached at 480 came back";

    EXPECT_EQ(tilesOf(SongFileOf(5), 480).size(), 5u) << "another file of the same name";
    EXPECT_EQ(tilesOf(eight, 480), first) << "the same file again";
}

}  // namespace
}  // namespace vandor::keyfall

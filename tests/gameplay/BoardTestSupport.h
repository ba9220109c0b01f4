#pragma once

// A headless game screen for board tests: a run object on a 1080 x 1920 host,
// songs written as tile lists, and fingers that touch board positions.

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "gameplay/RecordingServices.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/run/Counter.h"

namespace vandor::keyfall::testing {

// 60 BPM, 480 ticks per quarter note, a quarter per tile: one tile per second,
// 480 world units per second at 9:16 (8 units a frame at 60 fps).
inline constexpr float kTestBpm = 60.0f;
inline constexpr int kTicksPerTile = 480;

inline TileData Tap(float start, float duration = 1.0f, TileType subType = TileType::Normal) {
    TileData tile;
    tile.type = TileType::Normal;
    tile.subType = subType;
    tile.startTime = start;
    tile.duration = duration;
    tile.durationInTicks = kTicksPerTile;
    tile.startTimeInTicks = start * static_cast<float>(kTicksPerTile);
    NoteData note;
    note.timeAppear = start;
    note.nodeID = 60;
    note.duration = duration;
    note.volume = 0.8f;
    tile.notes.push_back(note);
    return tile;
}

inline TileData Long(float start, int durationInTicks) {
    TileData tile =
        Tap(start, static_cast<float>(durationInTicks) / static_cast<float>(kTicksPerTile));
    tile.type = TileType::LongNote;
    tile.durationInTicks = durationInTicks;
    return tile;
}

// A song of `count` single tap tiles, one per second.
inline std::vector<TileData> Singles(int count) {
    std::vector<TileData> tiles;
    for (int i = 0; i < count; ++i) {
        tiles.push_back(Tap(static_cast<float>(i)));
    }
    return tiles;
}

// A catalogue row at a tile a quarter note, of its speed factor 1.
inline std::shared_ptr<SongDataModel> TestSong(std::string name, std::string storeID,
                                               int version = 2, float maxBPM = 90.0f) {
    auto song = std::make_shared<SongDataModel>();
    song->name = std::move(name);
    song->storeID = std::move(storeID);
    song->version = version;
    song->tickPerTile = kTicksPerTile;
    song->speedModifier = 1.0f;
    song->maxBPM = maxBPM;
    return song;
}

// The song's tiles as a bundle at the test tempo.
inline SongTileData BundleOf(std::shared_ptr<SongDataModel> song, std::vector<TileData> tiles) {
    SongTileData bundle;
    bundle.songDataModel = std::move(song);
    bundle.titledata = std::move(tiles);
    bundle.BPM = kTestBpm;
    bundle.tickPerQuarterNote = 480;
    bundle.denominator = 2;
    return bundle;
}

inline backends::headless::HeadlessHost::Options Screen(int width, int height) {
    backends::headless::HeadlessHost::Options options;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}

struct BoardHarness {
    explicit BoardHarness(std::vector<TileData> tiles, GameConfigModel configuration = {},
                          std::uint32_t seed = 7, bool trial = false,
                          backends::headless::HeadlessHost::Options screen = Screen(1080, 1920))
        : host(screen),
          config(std::move(configuration)),
          bundle(BundleOf(TestSong("Test Song", "test_song", 1, kTestBpm), std::move(tiles))),
          gameplay(host.Context(), {achievements, analytics, highScores, skins, config}, seed) {
        // A player past the new-player easing, so songs keep their speed modifier.
        host.Preferences().SetInt(KeyfallGamePlay::kTimePlayInGameKey, 60);
        gameplay.Initialize(trial);
        LevelDataModel level;
        level.songData = bundle.songDataModel;
        gameplay.SetLevelData(level);
        gameplay.SetTilesData(&bundle);
    }

    InGameUIController& Board() { return host.Context().Get<InGameUIController>(); }
    Counter& Tallies() { return host.Context().Get<Counter>(); }
    int Score() { return Tallies().GetQuantity(Counter::KeyScore); }

    // The run is prepared, the start tile is ready and has been tapped.
    void StartRun() {
        gameplay.PrepareNewGame();
        Board().gameStarted = true;
        while (gameplay.IsLoadingStartTile()) {
            host.Step();
        }
        NoteStart& start = Board().StartObj();
        Touch({start.BoardX() + 136.0f, start.BoardY() + 240.0f});
    }

    // A finger down at a board position for one frame, lifted the next.
    void Touch(engine::Vec2 boardPoint, int finger = 0) {
        Down(boardPoint, finger);
        Up(finger);
    }
    void Down(engine::Vec2 boardPoint, int finger = 0) {
        pixels[finger] = Board().BoardToScreen(boardPoint);
        Frame({{finger, platform::TouchPhase::Began, pixels[finger].x, pixels[finger].y}});
    }
    void Hold(int finger = 0) {
        Frame({{finger, platform::TouchPhase::Stationary, pixels[finger].x, pixels[finger].y}});
    }
    void Up(int finger = 0) {
        Frame({{finger, platform::TouchPhase::Ended, pixels[finger].x, pixels[finger].y}});
    }
    void Frame(std::vector<platform::Touch> touches = {}) {
        host.Input().Set(std::move(touches));
        host.Step();
        host.Input().Clear();
    }
    // Points inside a placed tile, from its lower-left corner.
    static engine::Vec2 Inside(const NoteSimple& tile, float up = 100.0f) {
        return {tile.BoardX() + 136.0f, tile.BoardY() + up};
    }
    NoteSimple& Active(std::size_t index) { return *Board().ListNoteActive().at(index); }
    // Puts the screen's bottom edge at board y `bottom`.
    void SetBottom(float bottom) {
        Board().NoteCamera().SetLocalPosition({0.0f, bottom * gameplay.Screen().board.scale, 0.0f});
    }
    float Bottom() { return Board().GetBottomPosition().y; }

    backends::headless::HeadlessHost host;
    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    FixedHighScores highScores;
    FixedSkinSelection skins;
    // The run reads it live: a test may change it mid-run.
    GameConfigModel config;
    SongTileData bundle;
    KeyfallGamePlay gameplay;
    engine::Vec2 pixels[10];
};

}  // namespace vandor::keyfall::testing

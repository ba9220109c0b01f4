#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "data/GameConfigModel.h"
#include "gameplay/run/JudgementLog.h"
#include "gameplay/run/Replay.h"
#include "records/SongTileData.h"
#include "simulation/Bot.h"
#include "simulation/TouchRecording.h"

namespace vandor::keyfall::simulation {

struct SimulationOptions {
    BotKind bot = BotKind::Perfect;
    std::uint32_t seed = 1;
    float fps = 60.0f;
    // Listen mode: the song plays itself; the bot does not touch.
    bool listen = false;
    GameConfigModel config;
    // Game seconds after which a run that has not ended is given up.
    float maxSeconds = 3600.0f;
    // Take every continue the configuration allows instead of ending at the first game over.
    bool useContinues = false;
    // Minutes the simulated player has already played; below 10 a new player's
    // easing slows songs down.
    int minutesPlayed = 0;
    // Load the piano samples first so every note of the run reaches the host's sound output.
    bool withPiano = false;
    // When set, every touch given to the run is added here with its frame.
    TouchRecording* record = nullptr;
    // When set, these touches are given instead of the bot's.
    const TouchRecording* replay = nullptr;
    // The skin whose templates shape the tiles' hit areas.
    int skin = 0;
    // When set, the board's random choices are seeded again just before the run.
    std::optional<std::uint32_t> runSeed;
    // When set, the run is written here as a replay. Where the song and the
    // configuration came from is the caller's to fill in.
    Replay* writeReplay = nullptr;
    // When set, the replay's touches and pauses are given instead of the bot's touches.
    const Replay* playReplay = nullptr;
};

// The options that play `replay` again: its seed, settings, touches and pauses.
// The host (its screen and frame rate) and the configuration are the caller's.
SimulationOptions ReplayOptions(const Replay& replay);

struct SimulationResult {
    int score = 0;
    int stars = 0;
    int tilesPlayed = 0;
    int continuesUsed = 0;
    // Game seconds from the start tap to the end of the run.
    float seconds = 0.0f;
    float finalSpeed = 0.0f;
    // The board's speed in tiles a second at the run's start (its song speed, before any
    // soft start) and at its end.
    float startTilesPerSecond = 0.0f;
    float finalTilesPerSecond = 0.0f;
    bool won = false;
    // The score beat the player's best for the song (a first score always does).
    bool newBest = false;
    // The run reached maxSeconds without ending.
    bool timedOut = false;
    // Frames stepped, from the board's preparation on.
    int frames = 0;
    // Why no run took place (an unusable bundle); empty when it did.
    std::string error;
    // Every judgement of the board, in order.
    std::vector<JudgementLog::Entry> judgements;
};

// Plays one whole run of the bundle on the host, through the real gameplay and
// board, with touches from the chosen bot (or a recording) given as a player's
// fingers would give them.
SimulationResult RunSimulation(backends::headless::HeadlessHost& host, const SongTileData& bundle,
                               const SimulationOptions& options);

}  // namespace vandor::keyfall::simulation

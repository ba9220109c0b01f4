#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vec.h"
#include "platform/Input.h"

namespace vandor::keyfall {
class InGameUIController;
class NoteMulti;
class NoteSimple;
}  // namespace vandor::keyfall

namespace vandor::keyfall::simulation {

// How a simulated player plays: perfectly, with occasional late or wrong taps
// (random), or loosely timed with early releases of long tiles (sloppy).
enum class BotKind { Perfect, Random, Sloppy };

std::optional<BotKind> ParseBotKind(std::string_view name);
std::string_view BotKindName(BotKind kind);
// What to say of a name ParseBotKind does not know: it and the names it does.
std::string UnknownBotMessage(std::string_view name);

// A player that looks at the board and touches the screen: each frame it
// reads where the tiles are, turns board positions into screen pixels through
// the board camera and returns the touches of the coming frame (a tap is a
// Began, then an Ended a frame later; a long tile is held with Stationary
// until its fill is done). It never presses tiles itself.
class Bot {
  public:
    Bot(BotKind kind, std::uint32_t seed);

    std::vector<platform::Touch> NextTouches(InGameUIController& board);

  private:
    // What the bot will do with one tile, decided the first time it sees it.
    struct Plan {
        // Board units above the screen's bottom edge at which the tile's bottom
        // edge is tapped; negative: that far below it (late).
        float strikeLine = 0.0f;
        bool wrongCell = false;
        // Fraction of a long tile's height at which the finger lets go (1: held to the end).
        float releaseAt = 1.0f;
        engine::Vec2 jitter;
    };
    struct Finger {
        int id = 0;
        engine::Vec2 pixel;
        const NoteMulti* holding = nullptr;
        int tileIndex = -1;
        float releaseAt = 1.0f;
    };
    struct View {
        float bottom = 0.0f;
        float top = 0.0f;
    };

    Plan PlanFor(int tileIndex, bool longTile, float viewHeight);
    void LiftAndHold(InGameUIController& board, std::vector<platform::Touch>& touches);
    bool Tap(InGameUIController& board, std::vector<platform::Touch>& touches,
             engine::Vec2 boardPoint, const NoteMulti* hold, int tileIndex, float releaseAt);
    std::optional<engine::Vec2> TilePoint(const NoteSimple& tile, const View& view,
                                          engine::Vec2 jitter) const;
    std::optional<engine::Vec2> WrongCellPoint(InGameUIController& board, const NoteSimple& tile,
                                               const View& view) const;
    int FreeFinger(const std::vector<platform::Touch>& touches) const;
    float Uniform(float low, float high);
    bool Chance(float probability);

    BotKind kind_;
    std::mt19937 random_;
    std::vector<Finger> fingers_;
    std::unordered_map<int, Plan> plans_;
};

}  // namespace vandor::keyfall::simulation

/*
 * Names the stages of a run and gives each one a fixed text.
 */
#pragma once

#include <string_view>

namespace vandor::keyfall {

// Where a run is. The integer values are those the game has always used.
enum class GameState : int {
    Invalid = 0,
    Initialized = 1,
    Playing = 2,
    Paused = 3,
    GameOver = 4,
    Continue = 5,
    AutoPlay = 6,
    WinGame = 7,
};

// The returned view refers to a string literal, so it stays valid for the whole program and nobody
// has to free it.
constexpr std::string_view GameStateName(GameState state) {
    switch (state) {
        case GameState::Invalid:
            return "Invalid";
        case GameState::Initialized:
            return "Initialized";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::GameOver:
            return "GameOver";
        case GameState::Continue:
            return "Continue";
        case GameState::AutoPlay:
            return "AutoPlay";
        case GameState::WinGame:
            return "WinGame";
    }
    // Reached only by a number cast to GameState that matches no enumerator, such as 8.
    return "Invalid";
}

}  // namespace vandor::keyfall

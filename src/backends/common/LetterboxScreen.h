#pragma once

#include "engine/math/Vec.h"
#include "platform/Screen.h"

namespace vandor::backends {

// The part of the window the game draws in, in window pixels (origin top-left,
// as the window counts them).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Viewport&) const = default;
};

// The largest centred rectangle of the game's shape (portrait 9:16) that fits
// the window; the rest of the window is the letterbox.
Viewport FitLetterbox(int windowWidth, int windowHeight, float aspect = 9.0f / 16.0f);

// The game's screen: the letterboxed viewport. Game code sees only its size and
// gets touches in its own pixels (origin lower-left, y up).
class LetterboxScreen : public platform::Screen {
  public:
    void Resize(int windowWidth, int windowHeight);

    int Width() const override { return viewport_.width; }
    int Height() const override { return viewport_.height; }
    const Viewport& Area() const { return viewport_; }

    // A window pixel in screen pixels; points in the letterbox fall outside
    // 0..Width / 0..Height.
    engine::Vec2 FromWindow(float windowX, float windowY) const;
    bool Contains(engine::Vec2 screenPoint) const;

  private:
    Viewport viewport_;
};

}  // namespace vandor::backends

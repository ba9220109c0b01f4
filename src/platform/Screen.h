#pragma once

namespace vandor::platform {

// The size of the game's drawable area in pixels (portrait: width < height).
class Screen {
  public:
    virtual ~Screen() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

}  // namespace vandor::platform

#pragma once

#include "platform/Screen.h"

namespace vandor::backends::headless {

// A screen of fixed size; 1080 x 1920 portrait unless told otherwise.
class FixedScreen : public platform::Screen {
  public:
    FixedScreen(int width = 1080, int height = 1920) : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Resize(int width, int height) {
        width_ = width;
        height_ = height;
    }

  private:
    int width_;
    int height_;
};

}  // namespace vandor::backends::headless

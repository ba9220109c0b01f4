#pragma once

#include "engine/ui/Widget.h"

namespace vandor::engine {

// Lays its active children out in rows of `columns` cells (0: all in one row),
// left to right, top row first. Each column is as wide as its widest cell and
// each row as tall as its tallest, so cells of different sizes line up; the
// table then takes the size of everything it holds.
class Table : public Widget {
  public:
    explicit Table(std::string name = {}) : Widget(std::move(name)) {}

    int columns = 1;
    // Space around every cell, on each side.
    Vec2 padding;

    void Relayout();
};

}  // namespace vandor::engine

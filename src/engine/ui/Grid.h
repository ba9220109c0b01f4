#pragma once

#include "engine/ui/Widget.h"

namespace vandor::engine {

// Lays its active children out in rows of `columns` cells, left to right,
// top row first.
class Grid : public Widget {
  public:
    explicit Grid(std::string name = {}) : Widget(std::move(name)) {}

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing;
    int columns = 1;
    bool centreHorizontally = true;

    void Relayout();
};

}  // namespace vandor::engine

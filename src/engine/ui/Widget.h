#pragma once

#include "engine/scene/Node.h"

namespace vandor::engine {

// A node of the interface with a layout rectangle: its position is the
// rectangle's lower-left corner in the parent's units, its size the rectangle's.
class Widget : public Node {
  public:
    explicit Widget(std::string name = {}) : Node(std::move(name)) {}

    Vec2 Size() const { return size_; }
    virtual void SetSize(Vec2 size) { size_ = size; }
    // Whether a point in world (canvas) units lies inside the rectangle.
    bool ContainsWorldPoint(Vec2 point) const;

  private:
    Vec2 size_;
};

// A line of text.
class Label : public Widget {
  public:
    explicit Label(std::string name = {}, TextVisual text = {});
    const std::string& GetText() const { return Text()->text; }
    void SetText(std::string text) { Text()->text = std::move(text); }
};

// A picture or a plain (rounded) rectangle filling the widget's rectangle.
class Image : public Widget {
  public:
    explicit Image(std::string name = {}, SpriteVisual sprite = {});
    void SetSize(Vec2 size) override;
};

}  // namespace vandor::engine

#pragma once

#include "engine/ui/Widget.h"

namespace vandor::engine {

// A window onto a larger content widget. The offset says how far the content
// has been scrolled: x to the right, y downwards, from 0 (the content's top-left
// corner at the view's) to the content's overflow, on each axis that scrolls.
class ScrollView : public Widget {
  public:
    explicit ScrollView(std::string name = {});

    bool scrollsHorizontally = false;
    bool scrollsVertically = true;

    Widget& Content() { return content_; }
    const Widget& Content() const { return content_; }
    void SetContentSize(Vec2 size);
    void SetSize(Vec2 size) override;

    Vec2 Offset() const { return offset_; }
    Vec2 MaxOffset() const;
    // Clamped into 0..MaxOffset on the axes that scroll; 0 on the others.
    void SetOffset(Vec2 offset);
    // A finger moved by delta (canvas units, y up): the content follows it.
    void Drag(Vec2 delta);

  protected:
    // After every change of the offset or of the sizes.
    virtual void OnScrolled() {}

  private:
    void Place();

    Widget content_;
    Vec2 offset_;
};

}  // namespace vandor::engine

/*
 * Holds a clamped scroll offset and places the content widget by it. Size changes and drags all
 * end in SetOffset, which calls OnScrolled even when the offset stays the same; subclasses can
 * rely on that to lay out again.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace vandor::engine {

ScrollView::ScrollView(std::string name) : Widget(std::move(name)), content_("content") {
    content_.SetParent(this);
}

void ScrollView::SetContentSize(Vec2 size) {
    content_.SetSize(size);
    SetOffset(offset_);
}

void ScrollView::SetSize(Vec2 size) {
    Widget::SetSize(size);
    SetOffset(offset_);
}

// Never negative, so content smaller than the view stays at 0 and the clamp bounds stay in order.
Vec2 ScrollView::MaxOffset() const {
    return {std::max(content_.Size().x - Size().x, 0.0f),
            std::max(content_.Size().y - Size().y, 0.0f)};
}

void ScrollView::SetOffset(Vec2 offset) {
    const Vec2 most = MaxOffset();
    offset_ = {scrollsHorizontally ? std::clamp(offset.x, 0.0f, most.x) : 0.0f,
               scrollsVertically ? std::clamp(offset.y, 0.0f, most.y) : 0.0f};
    Place();
    OnScrolled();
}

void ScrollView::Drag(Vec2 delta) {
    SetOffset({offset_.x - delta.x, offset_.y + delta.y});
}

void ScrollView::Place() {
    // Positions are lower-left corners: the content's top edge sits at the view's
    // top edge, raised by the vertical offset.
    content_.SetLocalPosition({-offset_.x, Size().y - content_.Size().y + offset_.y, 0.0f});
}

}  // namespace vandor::engine

#pragma once

#include <memory>
#include <string>

#include "engine/math/Vec.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall::layout {

// Small builders the screens' layout functions share, so that every screen makes its
// widgets the same way: placed under a parent at a position (lower-left corner, parent
// units) with a size.

engine::SpriteVisual Fill(engine::Color color, float cornerRadius = 0.0f);
engine::SpriteVisual Picture(std::string image);

template <typename T>
std::unique_ptr<T> Place(std::unique_ptr<T> widget, engine::Node& parent, engine::Vec2 position,
                         engine::Vec2 size) {
    widget->SetParent(&parent);
    widget->SetLocalPosition({position.x, position.y, 0.0f});
    widget->SetSize(size);
    return widget;
}

std::unique_ptr<engine::Widget> Group(std::string name, engine::Node& parent, engine::Vec2 position,
                                      engine::Vec2 size = {});
std::unique_ptr<engine::Image> Box(std::string name, engine::Node& parent, engine::Vec2 position,
                                   engine::Vec2 size, engine::SpriteVisual look);
std::unique_ptr<engine::Label> Text(std::string name, engine::Node& parent, engine::Vec2 position,
                                    engine::Vec2 size, float fontSize,
                                    engine::TextAlign align = engine::TextAlign::Center,
                                    bool bold = false);

// A screen's title: bold, large, centred across the canvas with its bottom at y.
std::unique_ptr<engine::Label> Title(engine::Node& parent, float y);

// A rounded button with a label over its whole rectangle.
struct LabelledButton {
    std::unique_ptr<engine::Button> button;
    std::unique_ptr<engine::Label> label;
};
LabelledButton Button(engine::UiSystem& ui, std::string name, engine::Node& parent,
                      engine::Vec2 position, engine::Vec2 size, engine::Color color,
                      float fontSize = 44.0f);

// Keeps a text field's typed text and hint clear of its left and right edges.
void PadField(engine::InputField& field, float padding = 24.0f);

// A popup's round close button showing a cross, its top-left corner at position.
LabelledButton CloseButton(engine::UiSystem& ui, engine::Node& parent, engine::Vec2 position);

// The dimmed screen under a popup, taking the whole canvas.
std::unique_ptr<engine::Image> Backdrop(engine::Node& parent, float alpha = 0.7f);
// A popup's panel of the given size, centred on the canvas with its middle at centreY.
std::unique_ptr<engine::Image> Panel(engine::Node& parent, engine::Vec2 size, float centreY);

// What the menu screens' popups share: the dimmed screen, the panel, and the title and the
// close cross on a header that hangs from the panel's top edge, so the panel can change
// height under them.
struct PopupFrame {
    std::unique_ptr<engine::Image> backdrop;
    std::unique_ptr<engine::Image> panel;
    std::unique_ptr<engine::Widget> header;
    std::unique_ptr<engine::Label> lbTitle;
    std::unique_ptr<engine::Button> btnClose;
    std::unique_ptr<engine::Label> lbClose;
};
PopupFrame Popup(engine::UiSystem& ui, engine::Node& root, engine::Vec2 size, float centreY,
                 float titleFontSize = 60.0f);
// A new height for the panel about the same middle; the header keeps to the top edge.
void ResizePopup(PopupFrame& frame, float height, float centreY);

}  // namespace vandor::keyfall::layout

/*
 * Builds the widgets that screens share, from plain groups, boxes and texts up to whole popups.
 * The builders are layered: Button lays a Text label over a filled shape, CloseButton is a preset
 * Button, and Popup joins Backdrop, Panel, Group, Text and CloseButton. Results come back as
 * unique_ptr, alone or in a struct, so the caller owns the widgets and must hold them for as long
 * as they are needed.
 */
#include "screens/LayoutKit.h"

#include <utility>

#include "engine/scene/Stage.h"

namespace vandor::keyfall::layout {

namespace {

const engine::Color kPanelColor = engine::Color::Rgb(0x1e2130);
const engine::Color kCloseColor = engine::Color::Rgb(0x3a4058);

}  // namespace

engine::SpriteVisual Fill(engine::Color color, float cornerRadius) {
    engine::SpriteVisual look;
    look.color = color;
    look.cornerRadius = cornerRadius;
    return look;
}

engine::SpriteVisual Picture(std::string image) {
    engine::SpriteVisual look;
    look.image = std::move(image);
    return look;
}

std::unique_ptr<engine::Widget> Group(std::string name, engine::Node& parent, engine::Vec2 position,
                                      engine::Vec2 size) {
    return Place(std::make_unique<engine::Widget>(std::move(name)), parent, position, size);
}

std::unique_ptr<engine::Image> Box(std::string name, engine::Node& parent, engine::Vec2 position,
                                   engine::Vec2 size, engine::SpriteVisual look) {
    return Place(std::make_unique<engine::Image>(std::move(name), std::move(look)), parent,
                 position, size);
}

std::unique_ptr<engine::Label> Text(std::string name, engine::Node& parent, engine::Vec2 position,
                                    engine::Vec2 size, float fontSize, engine::TextAlign align,
                                    bool bold) {
    auto label = Place(std::make_unique<engine::Label>(std::move(name)), parent, position, size);
    label->Text()->fontSize = fontSize;
    label->Text()->align = align;
    label->Text()->bold = bold;
    return label;
}

std::unique_ptr<engine::Label> Title(engine::Node& parent, float y) {
    return Text("lbTitle", parent, {0.0f, y}, {engine::Stage::kCanvasWidth, 100.0f}, 72.0f,
                engine::TextAlign::Center, true);
}

LabelledButton Button(engine::UiSystem& ui, std::string name, engine::Node& parent,
                      engine::Vec2 position, engine::Vec2 size, engine::Color color,
                      float fontSize) {
    LabelledButton made;
    // The corner radius follows the height: a button 90 high gets a radius of 27.
    made.button =
        Place(std::make_unique<engine::Button>(ui, std::move(name), Fill(color, size.y * 0.3f)),
              parent, position, size);
    made.label =
        Text("label", *made.button, {0.0f, 0.0f}, size, fontSize, engine::TextAlign::Center, true);
    return made;
}

LabelledButton CloseButton(engine::UiSystem& ui, engine::Node& parent, engine::Vec2 position) {
    LabelledButton close =
        Button(ui, "btnClose", parent, position, {90.0f, 90.0f}, kCloseColor, 52.0f);
    close.label->SetText("\u00d7");
    return close;
}

void PadField(engine::InputField& field, float padding) {
    const engine::Vec2 size = field.Size();
    // Typed text and placeholder get the same box, so both start at the same place. A field 400
    // wide with padding 20 gives labels at x 20, 360 wide. The sizes are taken once, so call this
    // again after resizing the field.
    for (engine::Label* label : {&field.TextLabel(), &field.Placeholder()}) {
        label->SetLocalPosition({padding, 0.0f, 0.0f});
        label->SetSize({size.x - 2.0f * padding, size.y});
    }
}

std::unique_ptr<engine::Image> Backdrop(engine::Node& parent, float alpha) {
    return Box("backdrop", parent, {0.0f, 0.0f},
               {engine::Stage::kCanvasWidth, engine::Stage::kCanvasHeight},
               Fill({0.0f, 0.0f, 0.0f, alpha}));
}

// Centred across the canvas; centreY is the panel's middle, so a height of 600 at centreY 1000
// puts its y at 700.
std::unique_ptr<engine::Image> Panel(engine::Node& parent, engine::Vec2 size, float centreY) {
    return Box("Panel", parent,
               {(engine::Stage::kCanvasWidth - size.x) / 2.0f, centreY - size.y / 2.0f}, size,
               Fill(kPanelColor, 40.0f));
}

PopupFrame Popup(engine::UiSystem& ui, engine::Node& root, engine::Vec2 size, float centreY,
                 float titleFontSize) {
    PopupFrame frame;
    frame.backdrop = Backdrop(root);
    frame.panel = Panel(root, size, centreY);
    // The header sits at the panel's height and its children at negative offsets from there, which
    // lets ResizePopup move them all by moving the header alone.
    frame.header = Group("header", *frame.panel, {0.0f, size.y});
    frame.lbTitle = Text("lbTitle", *frame.header, {0.0f, -150.0f}, {size.x, 90.0f}, titleFontSize,
                         engine::TextAlign::Center, true);
    // The button is 90 square, so these offsets leave a margin of 30 to the panel's right edge and
    // 30 to its top.
    LabelledButton close = CloseButton(ui, *frame.header, {size.x - 120.0f, -120.0f});
    // Both parts move into the frame; left in the local struct, they would be destroyed on return.
    frame.btnClose = std::move(close.button);
    frame.lbClose = std::move(close.label);
    return frame;
}

void ResizePopup(PopupFrame& frame, float height, float centreY) {
    const float width = frame.panel->Size().x;
    frame.panel->SetSize({width, height});
    // Width and x stay as they were. For height 800 and centreY 1000, y becomes 600 and the header
    // goes to 800 within the panel.
    frame.panel->SetLocalPosition({frame.panel->LocalPosition().x, centreY - height / 2.0f, 0.0f});
    frame.header->SetLocalPosition({0.0f, height, 0.0f});
}

}  // namespace vandor::keyfall::layout

/*
 * Stacks a full-colour star on a dimmed button of the same picture, so lighting a star only means
 * showing the upper image.
 */
#include "screens/popups/RateItemView.h"

#include <string>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

RateItemView::RateItemView(engine::UiSystem& ui, engine::Node& parent, engine::Vec2 position,
                           int index_)
    : index(index_) {
    engine::SpriteVisual dim = layout::Picture("Menu/star");
    dim.color = engine::Color::Rgb(0x6a7088, 0.55f);
    button_ =
        layout::Place(std::make_unique<engine::Button>(ui, "star" + std::to_string(index), dim),
                      parent, position, {kSize, kSize});
    starActive_ = layout::Box("starActive", *button_, {0.0f, 0.0f}, {kSize, kSize},
                              layout::Picture("Menu/star"));
    starActive_->SetActive(false);
    // The number is read from the member at the time of the tap, so renumbering a star after
    // construction changes what it reports.
    button_->AddOnClick([this] {
        if (onStarClick) {
            onStarClick(index);
        }
    });
}

}  // namespace vandor::keyfall

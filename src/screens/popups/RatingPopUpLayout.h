#pragma once

#include <array>
#include <memory>

#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "screens/LayoutKit.h"
#include "screens/popups/RateItemView.h"
#include "screens/popups/RatingOptionFeedbackItem.h"

namespace vandor::keyfall {

// The widgets of the rating popup: a panel with a title, five stars and their text, the
// rate button, and (revealed by the rate button) the feedback answers with the send button;
// a thank-you text replaces the answers once sent.
struct RatingPopUpLayout {
    static constexpr std::size_t kStarCount = 5;
    static constexpr std::size_t kOptionCount = 4;

    // The subtitle and the stars hang from the frame's header too.
    layout::PopupFrame frame;
    std::unique_ptr<engine::Label> lbSubtitle;
    std::unique_ptr<engine::Widget> stars;
    std::array<std::unique_ptr<RateItemView>, kStarCount> rateItem;
    std::unique_ptr<engine::Label> starLabel;
    std::unique_ptr<engine::Button> btnRate;
    std::unique_ptr<engine::Label> lbRate;
    // Hidden until revealed.
    std::unique_ptr<engine::Widget> feedbackOptions;
    std::unique_ptr<engine::Label> lbFeedbackTitle;
    // The last answer has a text field.
    std::array<std::unique_ptr<RatingOptionFeedbackItem>, kOptionCount> listRatingOption;
    std::unique_ptr<engine::Button> btnSendRating;
    std::unique_ptr<engine::Label> lbSendRating;
    std::unique_ptr<engine::Label> lbThanks;
};

// Builds the popup's widgets under the root; texts are set by the popup.
RatingPopUpLayout BuildRatingPopUpLayout(engine::GameContext& context, engine::Widget& root);
// The panel's height: compact, or tall enough for the feedback answers below the stars.
void SetRatingPanelHeight(RatingPopUpLayout& layout, bool withFeedback);

}  // namespace vandor::keyfall

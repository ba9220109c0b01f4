/*
 * Creates the widgets of the rating popup at fixed positions and switches its panel between two
 * heights. BuildRatingPopUpLayout makes the frame first, because every later widget hangs directly
 * or indirectly from its panel or header, and ends by setting the compact height through
 * SetRatingPanelHeight. The rate button, the answers and the thanks text share one area of the
 * panel, so whoever holds the layout has to choose which of them is visible.
 */
#include "screens/popups/RatingPopUpLayout.h"

#include <utility>

#include "engine/ui/UiSystem.h"
#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kPanelWidth = 940.0f;
constexpr float kPanelHeight = 1300.0f;
constexpr float kCentreY = 960.0f;
// Without the answers: the stars and the rate button.
constexpr float kCompactHeight = 830.0f;
constexpr float kInner = kPanelWidth - 100.0f;
const engine::Color kRateColor = engine::Color::Rgb(0xf5a623);
const engine::Color kSendColor = engine::Color::Rgb(0x2bb673);
const engine::Color kMuted = engine::Color::Rgb(0xb8bdd0);

}  // namespace

RatingPopUpLayout BuildRatingPopUpLayout(engine::GameContext& context, engine::Widget& root) {
    using namespace layout;
    engine::UiSystem& ui = context.Get<engine::UiSystem>();
    RatingPopUpLayout l;
    // Everything at the top hangs from the panel's top edge, so the panel can grow downwards.
    l.frame = Popup(ui, root, {kPanelWidth, kPanelHeight}, kCentreY);
    engine::Image& panel = *l.frame.panel;
    engine::Widget& header = *l.frame.header;
    l.lbSubtitle = Text("lbSubtitle", header, {50.0f, -230.0f}, {kInner, 60.0f}, 38.0f);
    l.lbSubtitle->Text()->color = kMuted;

    constexpr float starGap = 30.0f;
    // Five stars have four gaps, 4 * 30 = 120 units; half of what the 940 panel leaves over
    // becomes the left offset, which centres the row. The 5 and 4 are written out, so they must
    // change together with kStarCount.
    constexpr float starsWidth = RateItemView::kSize * 5.0f + starGap * 4.0f;
    l.stars = Group("stars", header, {(kPanelWidth - starsWidth) / 2.0f, -420.0f});
    for (std::size_t i = 0; i < RatingPopUpLayout::kStarCount; ++i) {
        // Views are numbered from one: rateItem[0] is star 1, which is why the controller's
        // Star(index) subtracts one.
        l.rateItem[i] = std::make_unique<RateItemView>(
            ui, *l.stars,
            engine::Vec2{static_cast<float>(i) * (RateItemView::kSize + starGap), 0.0f},
            static_cast<int>(i) + 1);
    }
    l.starLabel = Text("starLabel", header, {0.0f, -510.0f}, {kPanelWidth, 70.0f}, 44.0f,
                       engine::TextAlign::Center, true);
    l.starLabel->Text()->color = kRateColor;

    // Spans y 90 to 220 and so reaches into the answers' group, which begins at 170: the two must
    // not be shown together.
    LabelledButton rate = Button(ui, "btnRate", panel, {(kPanelWidth - 480.0f) / 2.0f, 90.0f},
                                 {480.0f, 130.0f}, kRateColor, 50.0f);
    l.btnRate = std::move(rate.button);
    l.lbRate = std::move(rate.label);

    // The answers take the place of the rate button.
    l.feedbackOptions = Group("feedbackOptions", panel, {50.0f, 170.0f}, {kInner, 560.0f});
    engine::Widget& options = *l.feedbackOptions;
    l.lbFeedbackTitle = Text("lbFeedbackTitle", options, {0.0f, 470.0f}, {kInner, 60.0f}, 40.0f,
                             engine::TextAlign::Left, true);
    for (std::size_t i = 0; i < RatingPopUpLayout::kOptionCount; ++i) {
        // Rows stack downwards: the first one's top edge is at 460 - 6 = 454, 16 below the title's
        // lower edge at 470, and each further row sits kHeight + 6 lower.
        const float y =
            460.0f - static_cast<float>(i + 1) * (RatingOptionFeedbackItem::kHeight + 6.0f);
        const bool last = i + 1 == RatingPopUpLayout::kOptionCount;
        l.listRatingOption[i] = std::make_unique<RatingOptionFeedbackItem>(
            context, options, engine::Vec2{0.0f, y}, kInner, last);
    }
    // On the panel, so that it fades on its own when the answers go.
    LabelledButton send = Button(ui, "btnSendRating", panel, {kPanelWidth - 350.0f, 40.0f},
                                 {300.0f, 100.0f}, kSendColor, 42.0f);
    l.btnSendRating = std::move(send.button);
    l.lbSendRating = std::move(send.label);
    l.lbThanks = Text("lbThanks", panel, {50.0f, 360.0f}, {kInner, 200.0f}, 48.0f,
                      engine::TextAlign::Center, true);
    SetRatingPanelHeight(l, false);
    return l;
}

// Changes the height only, 830 or 1300 units; showing or hiding the answers is a separate step for
// the caller.
void SetRatingPanelHeight(RatingPopUpLayout& layout, bool withFeedback) {
    const float height = withFeedback ? kPanelHeight : kCompactHeight;
    layout::ResizePopup(layout.frame, height, kCentreY);
}

}  // namespace vandor::keyfall

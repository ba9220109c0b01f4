/*
 * Checks how the message box builds its buttons from a model, places them in rows and runs their
 * actions. A button with an empty label is left out, and the rest are laid out in order, a pair
 * side by side and a single one centred. A click runs the button's action at once, and a frame
 * later the box is off the stack. Without a model the box shows two localized buttons.
 */
#include "core/navigation/MessageBoxPopupController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

using L = MessageBoxLayout;

struct MessageBoxTest : ScreensFixture {
    MessageBoxTest() {
        stack.Register<MessageBoxPopupController>("MessageBoxPopup");
        scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    }
    MessageBoxPopupController& Open(MessageBoxDataModel model) {
        scenes.OpenPopup(Scenes::MessageBoxPopup, std::move(model));
        host.StepFrames(2);
        auto* box = stack.FindAs<MessageBoxPopupController>("MessageBoxPopup");
        EXPECT_NE(box, nullptr);
        return *box;
    }
    // The shown buttons' labels and lower-left corners in the panel, in order.
    struct Placed {
        std::string label;
        float x;
        float y;
        // Compares the floats exactly, so expected and placed positions must come out of
        // equivalent arithmetic.
        bool operator==(const Placed&) const = default;
    };
    // Indices count hidden buttons too: 0 is the yes button, 1 the no button, and moreButtons
    // follow from 2.
    static std::vector<Placed> Shown(MessageBoxPopupController& box) {
        std::vector<Placed> shown;
        for (std::size_t i = 0; i < box.ButtonCount(); ++i) {
            engine::Button& button = box.ButtonAt(i);
            if (button.ActiveSelf()) {
                shown.push_back({box.ButtonLabel(i).GetText(), button.LocalPosition().x,
                                 button.LocalPosition().y});
            }
        }
        return shown;
    }
    static constexpr float kCentred = (L::kPanelWidth - L::kButtonWidth) / 2.0f;
    // Two buttons and one gap, centred: with a panel of 1000, buttons of 400 and a gap of 40, the
    // left one would start at 80 and the right one at 520.
    static constexpr float kPairLeft =
        (L::kPanelWidth - 2.0f * L::kButtonWidth - L::kButtonGap) / 2.0f;
    static constexpr float kPairRight = kPairLeft + L::kButtonWidth + L::kButtonGap;
    static constexpr float kRowStep = L::kButtonHeight + L::kRowGap;
};

TEST_F(MessageBoxTest, AFirstButtonAloneSitsInTheMiddleOfItsRow) {
    // The action captures this vector by reference, so it has to outlive the click that runs it.
    std::vector<std::string> ran;
    MessageBoxDataModel model(
        "Saved", "OK", [&ran] { ran.push_back("ok"); }, "", nullptr);
    MessageBoxPopupController& box = Open(model);
    EXPECT_EQ(box.Message().GetText(), "Saved");
    EXPECT_EQ(Shown(box), (std::vector<Placed>{{"OK", kCentred, L::kButtonRowY}}));
    EXPECT_EQ(box.RowCount(), 1u);
    EXPECT_FLOAT_EQ(box.Panel().Size().y, L::kPanelHeight);

    box.YesButton().Click();
    EXPECT_EQ(ran, (std::vector<std::string>{"ok"}));
    host.StepFrames(1);
    EXPECT_FALSE(stack.IsOpen("MessageBoxPopup"));
    EXPECT_EQ(stack.CurrentScreen(), "DailyMissionsUI");
}

TEST_F(MessageBoxTest, ThreeButtonsTakeTwoRowsAndTheBoxReArrangesForFewer) {
    std::vector<std::string> ran;
    MessageBoxDataModel model(
        "Leave the song?", "Stay", [&ran] { ran.push_back("stay"); }, "Leave",
        [&ran] { ran.push_back("leave"); });
    model.moreButtons.push_back({"Restart", [&ran] { ran.push_back("restart"); }});
    MessageBoxPopupController& box = Open(model);
    // The last row keeps kButtonRowY and the pair moves up by kRowStep, because y counts from the
    // panel's bottom edge; the panel grows by the same step.
    EXPECT_EQ(Shown(box), (std::vector<Placed>{{"Stay", kPairLeft, L::kButtonRowY + kRowStep},
                                               {"Leave", kPairRight, L::kButtonRowY + kRowStep},
                                               {"Restart", kCentred, L::kButtonRowY}}));
    EXPECT_EQ(box.RowCount(), 2u);
    EXPECT_FLOAT_EQ(box.Panel().Size().y, L::kPanelHeight + kRowStep);
    EXPECT_FLOAT_EQ(box.Message().LocalPosition().y, L::kPanelHeight + kRowStep - 290.0f)
        << "the text stays at the top of the taller panel";

    box.ButtonAt(2).Click();
    EXPECT_EQ(ran, (std::vector<std::string>{"restart"}));
    host.StepFrames(1);
    EXPECT_FALSE(stack.IsOpen("MessageBoxPopup"));

    // The same box reused with one button less: the third goes and the row closes up.
    MessageBoxPopupController& again =
        Open(MessageBoxDataModel("Quit?", "", nullptr, "Quit", [&ran] { ran.push_back("quit"); }));
    // The empty first label hides the yes button, and the no button takes the centre although its
    // index is 1.
    EXPECT_EQ(Shown(again), (std::vector<Placed>{{"Quit", kCentred, L::kButtonRowY}}));
    EXPECT_FLOAT_EQ(again.Panel().Size().y, L::kPanelHeight);
    again.NoButton().Click();
    // "restart" is left from the first opening and appears once, so the reused box did not run the
    // old action again.
    EXPECT_EQ(ran, (std::vector<std::string>{"restart", "quit"}));
}

TEST_F(MessageBoxTest, WithoutDataTheBoxKeepsItsDesignedButtons) {
    host.Context().Get<engine::Localization>().Load(
        {{"Key", "English"}, {"pu_msgbox_btn_ok", "OK"}, {"pu_msgbox_btn_cancel", "Cancel"}});
    scenes.OpenPopup(Scenes::MessageBoxPopup);
    host.StepFrames(2);
    auto* box = stack.FindAs<MessageBoxPopupController>("MessageBoxPopup");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->YesButton().ActiveSelf());
    EXPECT_TRUE(box->NoButton().ActiveSelf());
    EXPECT_EQ(box->ButtonLabel(0).GetText(), "OK");
    EXPECT_EQ(box->ButtonLabel(1).GetText(), "Cancel");
    EXPECT_EQ(box->RowCount(), 1u);
    // This button was given no action, yet its click still closes the box.
    box->NoButton().Click();
    host.StepFrames(1);
    EXPECT_FALSE(stack.IsOpen("MessageBoxPopup"));
}

}  // namespace
}  // namespace vandor::keyfall

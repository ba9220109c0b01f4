/*
 * Runs the feedback popup over an open DailyMissionsUI screen and checks its input rules, its
 * confirmation and its closing. The fixture registers the controller and loads the texts before a
 * test opens the popup, then the tests step time by hand. A valid submit marks the popup as
 * closing at once, changes the button text twice and then leaves the stack, while an invalid one
 * recolours the hints and stays. One test reads the controller after the close, so it has to
 * outlive its closing.
 */
#include "screens/popups/FeedbackPopupController.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

struct FeedbackPopupTest : ScreensFixture {
    FeedbackPopupTest() {
        stack.Register<FeedbackPopupController>("FeedbackPopup");
        // The first row names the columns, so the strings the tests expect are the English column,
        // not the keys.
        host.Context().Get<engine::Localization>().Load({
            {"Key", "English"},
            {"pu_requestsong_message_hint", "Your song"},
            {"pu_requestsong_email_hint", "Your e-mail"},
            {"pu_requestsong_megss", "Write more"},
            {"pu_requestsong_email_megss", "Check the e-mail"},
            {"pu_requestsong_btn_submit", "Sending"},
            {"pu_requestsong_btn_done", "Done"},
        });
        scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    }
    FeedbackPopupController& Open(engine::SceneData data = {}) {
        scenes.OpenPopup(Scenes::FeedbackPopup, std::move(data));
        host.StepFrames(2);
        auto* popup = stack.FindAs<FeedbackPopupController>("FeedbackPopup");
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    static bool IsRed(engine::InputField& field) {
        return field.Placeholder().Text()->color == FeedbackPopupController::kErrorColor;
    }
};

TEST_F(FeedbackPopupTest, AShortMessageOrAnAddressWithoutAtSignTurnsOnlyItsHintRed) {
    struct Case {
        const char* message;
        const char* email;
        bool messageRed;
        bool emailRed;
    };
    // The address check is loose: "@.ab" passes, "a.b" fails. The first case leaves the message
    // hint red and the second expects it normal, so the order also checks that reopening resets
    // it.
    const Case cases[] = {
        {"Hello", "me@example.org", true, false},
        {"Hello there", "abc", false, true},
        {"Hi", "a.b", true, true},
        // Characters, not bytes: five letters of Japanese are still too short.
        {"こんにちは", "me@x.jp", true, false},
        {"Clair de Lune", "@.ab", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " / " + c.email);
        FeedbackPopupController& popup = Open();
        popup.Message().SetText(c.message);
        popup.Email().SetText(c.email);
        popup.SubmitButton().Click();
        const bool valid = !c.messageRed && !c.emailRed;
        EXPECT_EQ(IsRed(popup.Message()), c.messageRed);
        EXPECT_EQ(popup.Message().Placeholder().GetText(),
                  c.messageRed ? "Write more" : "Your song");
        EXPECT_EQ(IsRed(popup.Email()), c.emailRed);
        EXPECT_EQ(popup.Email().Placeholder().GetText(),
                  c.emailRed ? "Check the e-mail" : "Your e-mail");
        // The click itself flags the closing, before a frame runs, although the popup stays open
        // for the confirmation.
        EXPECT_EQ(popup.IsClosing(), valid);
        Seconds(2.0f);
        EXPECT_EQ(stack.IsOpen("FeedbackPopup"), !valid) << "a failed check keeps the popup open";
        // A rejected popup has to be closed by hand before the next case opens it again; an
        // accepted one has gone by itself within the two seconds.
        if (!valid) {
            stack.Close();
            host.StepFrames(1);
        }
    }
}

TEST_F(FeedbackPopupTest, AValidRequestConfirmsOnTheButtonThenCloses) {
    FeedbackPopupController& popup =
        Open(FeedbackDataModel{"Request", "Which song?", "Ask", "request_song"});
    EXPECT_EQ(popup.Widgets().frame.lbTitle->GetText(), "Request");
    EXPECT_EQ(popup.Widgets().subTitle->GetText(), "Which song?");
    EXPECT_EQ(popup.Widgets().lbSubmitButton->GetText(), "Ask");
    popup.Message().SetText("Gymnopedie No. 1");
    popup.Email().SetText("me@example.org");
    popup.OnSubmitButtonClicked();
    // Disabled within the same call, so a second tap during "Sending" cannot submit again.
    EXPECT_FALSE(popup.SubmitButton().Interactable());
    EXPECT_EQ(popup.Widgets().lbSubmitButton->GetText(), "Sending");
    Seconds(1.0f);
    EXPECT_EQ(popup.Widgets().lbSubmitButton->GetText(), "Done");
    EXPECT_TRUE(stack.IsOpen("FeedbackPopup"));
    // "Done" is showing 1.0 s after the submit and the popup is gone by 1.3 s.
    Seconds(0.3f);
    EXPECT_FALSE(stack.IsOpen("FeedbackPopup"));
    EXPECT_EQ(stack.CurrentScreen(), "DailyMissionsUI");

    FeedbackPopupController& again = Open(FeedbackDataModel{"Request", "", "Ask", ""});
    EXPECT_EQ(again.Message().GetText(), "") << "a new request starts empty";
    EXPECT_TRUE(again.SubmitButton().Interactable());
}

TEST_F(FeedbackPopupTest, ClosingStopsTheConfirmation) {
    FeedbackPopupController& popup = Open();
    popup.Message().SetText("Moonlight Sonata");
    popup.Email().SetText("me@example.org");
    popup.OnSubmitButtonClicked();
    popup.Widgets().frame.btnClose->Click();
    // Runs past the 1.3 s by which an undisturbed confirmation has closed the popup, so a timer
    // left over would have had its chance to act.
    Seconds(2.0f);
    EXPECT_FALSE(stack.IsOpen("FeedbackPopup"));
    EXPECT_EQ(stack.CurrentScreen(), "DailyMissionsUI") << "the screen under it stays";
    EXPECT_FALSE(popup.IsClosing());
}

}  // namespace
}  // namespace vandor::keyfall

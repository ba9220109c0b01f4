// Text fields: typing within the limit, the placeholder, and the keyboard focus.

#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"

namespace vandor::engine {
namespace {

// The order of the members matters: the field is built on the UI system, which comes from the
// host. Destruction runs the other way, so the field goes while both still exist.
struct InputFieldFixture : ::testing::Test {
    backends::headless::HeadlessHost host;
    UiSystem& ui = host.Context().Get<UiSystem>();
    InputField field{ui, "email"};
};

TEST_F(InputFieldFixture, TypedTextKeepsToTheLimitInCharactersAndHidesThePlaceholder) {
    std::vector<std::string> changes;
    field.ValueChanged().Subscribe([&](const std::string& text) { changes.push_back(text); });
    field.SetCharacterLimit(5);
    EXPECT_TRUE(field.Placeholder().ActiveSelf());

    struct Step {
        const char* typed;  // nullptr: the erase key
        const char* text;
    };
    // The steps build on each other. "Ré" plus "sumé!" would be seven characters and keeps five,
    // "Résum". Each erase then takes one character, and the last one meets an empty field, which
    // is why the expected changes end with a single empty text.
    for (const Step& step : {
             Step{"Ré", "Ré"},        // two characters, three bytes
             Step{"\n\t", "Ré"},      // control characters are dropped
             Step{"sumé!", "Résum"},  // cut at five characters
             Step{nullptr, "Résu"},
             Step{nullptr, "Rés"},
             Step{nullptr, "Ré"},
             Step{nullptr, "R"},  // the whole two-byte character went
             Step{nullptr, ""},
             Step{nullptr, ""},
         }) {
        if (step.typed != nullptr) {
            field.Type(step.typed);
        } else {
            field.EraseBack();
        }
        EXPECT_EQ(field.GetText(), step.text) << (step.typed ? step.typed : "erase");
        EXPECT_EQ(field.Placeholder().ActiveSelf(), field.GetText().empty());
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"Ré", "Résum", "Résu", "Rés", "Ré", "R", ""}))
        << "raised only when the text changed";

    changes.clear();
    field.SetText("déjà vu");
    EXPECT_EQ(field.GetText(), "déjà ") << "the game's own text is cut too";
    // Lowering the limit cuts the text already in the field, from "déjà " to "dé". A limit of 0
    // means no limit, so typing can then bring it to seven characters.
    field.SetCharacterLimit(2);
    EXPECT_EQ(field.GetText(), "dé");
    field.SetCharacterLimit(0);
    field.Type("jà vu");
    EXPECT_EQ(field.GetText(), "déjà vu");
    EXPECT_EQ(changes, (std::vector<std::string>{"déjà vu"})) << "setting the text raises nothing";
}

TEST_F(InputFieldFixture, TheKeyboardGoesToTheFocusedFieldOnly) {
    InputField comment(ui, "comment");
    std::vector<std::string> ended;
    field.EditEnded().Subscribe([&](const std::string& text) { ended.push_back(text); });

    ui.TypeText("lost");
    EXPECT_EQ(field.GetText(), "") << "nothing has the focus";
    field.Focus();
    ui.TypeText("a@b.c");
    ui.EraseBack();
    // Moving the focus ends the edit in the first field. Its listener gets the text as it stood
    // then, "a@b." after the erase, and gets it once.
    comment.Focus();
    ui.TypeText("hi");
    EXPECT_EQ(field.GetText(), "a@b.");
    EXPECT_EQ(comment.GetText(), "hi");
    EXPECT_EQ(ended, (std::vector<std::string>{"a@b."}));

    // Disabling the field that has the focus takes the focus away at once, and asking for it again
    // while disabled changes nothing.
    comment.SetInteractable(false);
    EXPECT_EQ(ui.Focused(), nullptr);
    comment.Focus();
    EXPECT_EQ(ui.Focused(), nullptr) << "a disabled field takes no focus";

    field.Focus();
    // Hiding the focused field counts as the end of its edit too, which makes this the second
    // entry in ended although no text was typed since.
    field.SetActive(false);
    ui.TypeText("x");
    EXPECT_EQ(field.GetText(), "a@b.") << "a hidden field takes no keys";
    EXPECT_EQ(ui.Focused(), nullptr);
    EXPECT_EQ(ended.size(), 2u);

    auto doomed = std::make_unique<InputField>(ui, "doomed");
    doomed->Focus();
    // Destroying the focused field must clear the focus, or the text typed next would go to an
    // object that is gone.
    doomed.reset();
    EXPECT_EQ(ui.Focused(), nullptr);
    ui.TypeText("after");  // must not reach the destroyed field
}

}  // namespace
}  // namespace vandor::engine

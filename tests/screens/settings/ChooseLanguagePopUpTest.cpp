/*
 * Checks the language popup: which language it marks, what a choice changes and what it leaves
 * behind when closed. A tap sets the language in the shared Localization at once, while the mark
 * and the font follow through messages on later frames, so the tests step the host before they
 * look at those. Each test loads its own texts before Open, because the popup compares its fixed
 * items with the languages those texts contain.
 */
#include "screens/settings/ChooseLanguagePopUp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game/GameManagerSettings.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

struct ChooseLanguageTest : ScreensFixture {
    ChooseLanguageTest() {
        stack.Register<ChooseLanguagePopUp>("ChooseLanguagePopUp");
        // A screen is opened first, so that the popup has something to lie on.
        scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    }
    ChooseLanguagePopUp& Open() {
        scenes.OpenPopup(Scenes::ChooseLanguagePopUp);
        host.StepFrames(2);
        auto* popup = stack.FindAs<ChooseLanguagePopUp>("ChooseLanguagePopUp");
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Returns all marked items rather than the first, so a mark left on the old language shows up
    // as a second entry. The names are the items' own spelling, not that of the texts.
    static std::vector<std::string> Selected(ChooseLanguagePopUp& popup) {
        std::vector<std::string> selected;
        for (ChooseLanguageItemView* item : popup.Languages()) {
            if (item->IsSelected()) {
                selected.push_back(item->language);
            }
        }
        return selected;
    }
    engine::Localization& Texts() { return host.Context().Get<engine::Localization>(); }
    // A missing item fails the test but does not stop it, so the first item is returned to keep
    // the reference valid. This relies on the popup having at least one item.
    ChooseLanguageItemView& Item(ChooseLanguagePopUp& popup, const std::string& language) {
        for (ChooseLanguageItemView* item : popup.Languages()) {
            if (item->language == language) {
                return *item;
            }
        }
        ADD_FAILURE() << "no item " << language;
        return *popup.Languages().front();
    }
};

TEST_F(ChooseLanguageTest, TheMarkAndTheChoiceIgnoreTheLetterCase) {
    // The texts spell two of the languages in their own way.
    Texts().Load({{"Key", "english", "JAPANESE", "Vietnamese"}, {"pu_language_title", "Language"}});
    ASSERT_EQ(Texts().CurrentLanguage(), "english");
    std::vector<std::string> announced;
    engine::EventToken token = Texts().LanguageChanged().Subscribe(
        [&announced](const std::string& language) { announced.push_back(language); });

    ChooseLanguagePopUp& popup = Open();
    EXPECT_EQ(Selected(popup), (std::vector<std::string>{"English"}));
    EXPECT_EQ(Item(popup, "English").Label().GetText(), "English");

    Item(popup, "Japanese").Root().Click();
    // The language takes the spelling of the loaded texts, "JAPANESE", and not the item's
    // "Japanese"; a name in the wrong case would not match the column header exactly.
    EXPECT_EQ(Texts().CurrentLanguage(), "JAPANESE");
    EXPECT_EQ(announced, (std::vector<std::string>{"JAPANESE"}));
    host.StepFrames(3);
    EXPECT_EQ(Selected(popup), (std::vector<std::string>{"Japanese"})) << "the bus moved the mark";

    Item(popup, "Vietnamese").Root().Click();
    host.StepFrames(3);
    EXPECT_EQ(Texts().CurrentLanguage(), "Vietnamese");
    EXPECT_EQ(Selected(popup), (std::vector<std::string>{"Vietnamese"}));
    // The handler holds a reference to a local list, so it has to go before the test returns.
    Texts().LanguageChanged().Unsubscribe(token);
}

TEST_F(ChooseLanguageTest, AChosenLanguageBringsItsFont) {
    // Packaged files stand in for the fonts: the chooser only decides which face is asked for.
    GameManagerSettings& settings = host.Context().Get<GameManagerSettings>();
    settings.defaultFont = {"localization.csv", 0};
    settings.japaneseFont = {"store.csv", 0};
    std::vector<std::string> fonts;
    GameManager& manager = host.Context().Get<GameManager>();
    // Subscribed before the popup opens, so a font requested by the opening itself would be
    // recorded too and break the comparison of the list below.
    engine::EventToken token = manager.ReferenceFontAtlas().Changed().Subscribe(
        [&fonts](const GameFont& font) { fonts.push_back(font.file.resource); });
    Texts().Load({{"Key", "English", "Japanese"}, {"pu_language_title", "Language"}});

    ChooseLanguagePopUp& popup = Open();
    Item(popup, "Japanese").Root().Click();
    host.StepFrames(3);
    Item(popup, "English").Root().Click();
    host.StepFrames(3);
    // Japanese asks for its own face and English goes back to the default one, each exactly once.
    EXPECT_EQ(fonts, (std::vector<std::string>{"store.csv", "localization.csv"}));
    manager.ReferenceFontAtlas().Changed().Unsubscribe(token);
}

TEST_F(ChooseLanguageTest, ALanguageTheTextsLackIsHiddenAndClosedItStopsListening) {
    Texts().Load({{"Key", "English"}, {"pu_language_title", "Language"}});
    ChooseLanguagePopUp& popup = Open();
    EXPECT_FALSE(Item(popup, "Japanese").Root().ActiveSelf());
    EXPECT_TRUE(Item(popup, "English").Root().ActiveSelf());
    // Calls the handler directly, since the hidden item is not there to tap. The choice itself
    // must refuse a language that the texts lack, and leave both language and mark alone.
    popup.ChooseLanguageClick("Japanese");
    host.StepFrames(3);
    EXPECT_EQ(Texts().CurrentLanguage(), "English");
    EXPECT_EQ(Selected(popup), (std::vector<std::string>{"English"}));

    popup.ClosePopUp();
    host.StepFrames(1);
    EXPECT_FALSE(stack.IsOpen("ChooseLanguagePopUp"));
    // Checks the whole bus, so a subscription left over from the popup would keep the count above
    // 0.
    EXPECT_EQ(host.Context().Get<MessageBus>().HandlerCount(MessageBusType::LanguageChanged), 0u);
}

}  // namespace
}  // namespace vandor::keyfall

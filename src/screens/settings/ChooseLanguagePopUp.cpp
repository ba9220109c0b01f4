/*
 * Switches the game's language from a list and refreshes itself by way of the message bus, not
 * directly from the click. A click sets the language in Localization and announces it; the popup's
 * own handler for that message then updates the font, the title and the marks, so a change
 * announced elsewhere is followed too. The subscription runs from activation to deactivation, with
 * the destructor as a second chance to end it.
 */
#include "screens/settings/ChooseLanguagePopUp.h"

#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"

namespace vandor::keyfall {

ChooseLanguagePopUp::ChooseLanguagePopUp(engine::GameContext& context) : SceneController(context) {}

ChooseLanguagePopUp::~ChooseLanguagePopUp() {
    // Has no effect if OnDeactivate already ended the subscription; otherwise it keeps the bus
    // from calling a destroyed popup.
    Unsubscribe();
}

void ChooseLanguagePopUp::OnCreate() {
    layout_ = BuildChooseLanguageLayout(Context().Get<engine::UiSystem>(), Root());
    for (const auto& item : layout_.listLanguage) {
        // The plain pointer, kept in the list and in the click handler, stays valid because
        // layout_ owns the item on the heap. Building layout_ a second time would leave both
        // dangling.
        ChooseLanguageItemView* view = item.get();
        listLanguage_.push_back(view);
        view->Root().AddOnClick([this, view] { ChooseLanguageClick(view->language); });
    }
    layout_.frame.btnClose->AddOnClick([this] { ClosePopUp(); });
}

void ChooseLanguagePopUp::OnActivate() {
    SceneController::OnActivate();
    // Keeps a repeated activation from subscribing the handler twice.
    if (!subscribed_) {
        subscribed_ = true;
        Context()
            .Get<MessageBus>()
            .Subscribe<MessageBusType::LanguageChanged, &ChooseLanguagePopUp::OnLanguageChanged>(
                *this);
    }
    InitItems(Context().Get<engine::Localization>().CurrentLanguage());
}

void ChooseLanguagePopUp::OnDeactivate() {
    Unsubscribe();
}

void ChooseLanguagePopUp::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    // Find may yield null, as when the bus is gone by the time the destructor runs; then there is
    // nothing to leave.
    if (auto* bus = Context().Find<MessageBus>()) {
        bus->Unsubscribe<MessageBusType::LanguageChanged, &ChooseLanguagePopUp::OnLanguageChanged>(
            *this);
    }
}

void ChooseLanguagePopUp::InitItems(const std::string& current) {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    layout_.frame.lbTitle->SetText(texts.Get("pu_language_title"));
    for (ChooseLanguageItemView* item : listLanguage_) {
        item->Init(current);
        // A language the texts do not have could not be chosen.
        item->Root().SetActive(!KnownLanguage(item->language).empty());
    }
}

std::string ChooseLanguagePopUp::KnownLanguage(const std::string& language) {
    for (const std::string& candidate : Context().Get<engine::Localization>().Languages()) {
        if (EqualsIgnoringCase(candidate, language)) {
            return candidate;
        }
    }
    return {};
}

void ChooseLanguagePopUp::ChooseLanguageClick(const std::string& language) {
    engine::Localization& texts = Context().Get<engine::Localization>();
    // The texts may spell the language in another letter case.
    const std::string known = KnownLanguage(language);
    texts.SetLanguage(known.empty() ? language : known);
    // Announces the language the texts now report, not the one asked for, so listeners get the
    // spelling the texts use.
    MessageBus::Annouce<MessageBusType::LanguageChanged>(texts.CurrentLanguage());
}

void ChooseLanguagePopUp::OnLanguageChanged(const std::string& language) {
    Context().Get<GameManager>().SetupGameFont(language);
    InitItems(language);
}

void ChooseLanguagePopUp::ClosePopUp() {
    Context().Get<SceneManager>().CloseScene();
}

}  // namespace vandor::keyfall

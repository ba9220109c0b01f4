#pragma once

#include <string>
#include <vector>

#include "engine/screens/SceneController.h"
#include "screens/settings/ChooseLanguageLayout.h"

namespace vandor::keyfall {

// The language chooser ("ChooseLanguagePopUp"): a tap on a language makes it the current
// one (found in the texts whatever its letter case) and announces LanguageChanged; on
// hearing it the font follows the language and the marks move.
class ChooseLanguagePopUp : public engine::SceneController {
  public:
    explicit ChooseLanguagePopUp(engine::GameContext& context);
    ~ChooseLanguagePopUp() override;

    void ChooseLanguageClick(const std::string& language);
    void OnLanguageChanged(const std::string& language);
    void ClosePopUp();

    const std::vector<ChooseLanguageItemView*>& Languages() const { return listLanguage_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

  private:
    void InitItems(const std::string& current);
    // The texts' spelling of the language; empty when they lack it.
    std::string KnownLanguage(const std::string& language);
    void Unsubscribe();

    ChooseLanguageLayout layout_;
    std::vector<ChooseLanguageItemView*> listLanguage_;
    bool subscribed_ = false;
};

}  // namespace vandor::keyfall

#pragma once

#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// One skin of the skins screen: a preview of its board, its name, and one of three groups
// by the player's hold on it: locked (price and trial buttons), owned (a use button) and in
// use. The buttons' actions are bound by the screen.
class SkinGameItem {
  public:
    static constexpr float kWidth = 480.0f;
    static constexpr float kHeight = 700.0f;

    // Skins 2 and 3 are the dearer ones.
    static int Price(int skinId) { return skinId == 2 || skinId == 3 ? 199 : 99; }

    // Shows the board pictures of the skin with that number and its price.
    SkinGameItem(engine::UiSystem& ui, int designedSkin, std::string name);
    SkinGameItem(const SkinGameItem&) = delete;
    SkinGameItem& operator=(const SkinGameItem&) = delete;

    engine::Image& Root() { return *card_; }

    // Exactly one group shows: in use, owned, or locked.
    void CheckUnlockSkin(bool isUnlocked, bool isSelected);
    void SetTexts(const std::string& skinName, const std::string& tryText,
                  const std::string& useText, const std::string& inUseText);

    int skinId = 0;

    const engine::Widget& LockedGroup() const { return *goLocked_; }
    const engine::Widget& UnlockedGroup() const { return *goUnlocked_; }
    const engine::Widget& SelectedGroup() const { return *goSelected_; }
    const engine::Label& PriceLabel() const { return *lbPrice_; }
    const engine::Label& NameLabel() const { return *lbName_; }
    engine::Button& TryButton() { return *btnTry_; }
    engine::Button& BuyButton() { return *btnBuy_; }
    engine::Button& UseNowButton() { return *btnUseNow_; }

  private:
    std::unique_ptr<engine::Image> card_;
    std::unique_ptr<engine::Image> preview_;
    std::unique_ptr<engine::Image> previewTile_;
    std::unique_ptr<engine::Image> previewLongTile_;
    std::unique_ptr<engine::Image> previewFrame_;
    std::unique_ptr<engine::Label> lbName_;
    std::unique_ptr<engine::Widget> goLocked_;
    std::unique_ptr<engine::Button> btnBuy_;
    std::unique_ptr<engine::Image> imgGem_;
    std::unique_ptr<engine::Label> lbPrice_;
    std::unique_ptr<engine::Button> btnTry_;
    std::unique_ptr<engine::Label> lbTry_;
    std::unique_ptr<engine::Widget> goUnlocked_;
    std::unique_ptr<engine::Button> btnUseNow_;
    std::unique_ptr<engine::Label> lbUseNow_;
    std::unique_ptr<engine::Widget> goSelected_;
    std::unique_ptr<engine::Image> selectedBadge_;
    std::unique_ptr<engine::Label> lbInUse_;
};

}  // namespace vandor::keyfall

/*
 * Builds the shop card of one skin: a small preview of the board, the skin's name and a strip of
 * controls below. The strip has three groups laid over each other at the same spot, for a locked,
 * an unlocked and a selected skin, and CheckUnlockSkin shows the one that applies. The constructor
 * sets only the price; the other labels wait for SetTexts, which can be called again after a
 * language change. The card is given no parent here, so the caller has to place it.
 */
#include "screens/skins/SkinGameItem.h"

#include <utility>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kPreviewWidth = 300.0f;
constexpr float kPreviewHeight = 420.0f;
constexpr float kPreviewY = 200.0f;
constexpr float kButtonHeight = 100.0f;
constexpr float kButtonY = 30.0f;
const engine::Color kCardColor = engine::Color::Rgb(0x232838);
const engine::Color kBuyColor = engine::Color::Rgb(0x2bb673);
const engine::Color kTryColor = engine::Color::Rgb(0x4a5068);
const engine::Color kUseColor = engine::Color::Rgb(0x3a6fd8);
const engine::Color kInUseColor = engine::Color::Rgb(0xf5c03a);
const engine::Color kInUseText = engine::Color::Rgb(0x1b2030);

}  // namespace

SkinGameItem::SkinGameItem(engine::UiSystem& ui, int designedSkin, std::string name)
    : skinId(designedSkin) {
    using namespace layout;
    card_ = std::make_unique<engine::Image>(std::move(name), Fill(kCardColor, 36.0f));
    card_->SetSize({kWidth, kHeight});
    engine::Image& card = *card_;
    // Each skin has its own picture folder: skin 2 reads its background from
    // "InGame/Skin2/ingame_bg".
    const std::string folder = "InGame/Skin" + std::to_string(designedSkin) + "/";
    const float previewX = (kWidth - kPreviewWidth) / 2.0f;
    preview_ = Box("preview", card, {previewX, kPreviewY}, {kPreviewWidth, kPreviewHeight},
                   Picture(folder + "ingame_bg"));
    // A tap tile in the second column and a long one in the fourth, as on the board.
    const float column = kPreviewWidth / 4.0f;
    // With columns of 300 / 4 = 75, the tap tile starts at x = 75 and the long one at x = 225.
    // Sizes are shares of the preview, so the tiles scale with it.
    previewTile_ = Box("previewTile", *preview_, {column, kPreviewHeight * 0.55f},
                       {column, kPreviewHeight * 0.25f}, Picture(folder + "NormalNote"));
    previewLongTile_ = Box("previewLongTile", *preview_, {column * 3.0f, kPreviewHeight * 0.08f},
                           {column, kPreviewHeight * 0.5f}, Picture(folder + "LongNote"));
    // Sits 10 above the preview's top edge, at y = 200 + 420 + 10 = 630.
    lbName_ = Text("lbName", card, {0.0f, kPreviewY + kPreviewHeight + 10.0f}, {kWidth, 60.0f},
                   44.0f, engine::TextAlign::Center, true);

    const float fullWidth = kWidth - 60.0f;
    goLocked_ = Group("goLocked", card, {30.0f, kButtonY});
    // Two halves and a gap of 20 fill the full width, so the buy and try buttons together are as
    // wide as the single button or badge of the other groups.
    const float half = (fullWidth - 20.0f) / 2.0f;
    LabelledButton buy =
        Button(ui, "btnBuy", *goLocked_, {0.0f, 0.0f}, {half, kButtonHeight}, kBuyColor, 42.0f);
    // The button and its label are moved into members because the local pair is destroyed when the
    // constructor ends.
    btnBuy_ = std::move(buy.button);
    lbPrice_ = std::move(buy.label);
    // Makes room for the gem, which spans 22 to 74: the price starts at 80 and, being 100 narrower
    // than the button, ends 20 before its right edge.
    lbPrice_->SetLocalPosition({80.0f, 0.0f, 0.0f});
    lbPrice_->SetSize({half - 100.0f, kButtonHeight});
    lbPrice_->SetText(std::to_string(Price(designedSkin)));
    imgGem_ = Box("imgGem", *btnBuy_, {22.0f, (kButtonHeight - 52.0f) / 2.0f}, {52.0f, 52.0f},
                  Picture("InGame/diamond"));
    LabelledButton tryButton = Button(ui, "btnTry", *goLocked_, {half + 20.0f, 0.0f},
                                      {half, kButtonHeight}, kTryColor, 38.0f);
    btnTry_ = std::move(tryButton.button);
    lbTry_ = std::move(tryButton.label);

    // Uses the same position as goLocked_; the groups would cover each other if more than one were
    // active.
    goUnlocked_ = Group("goUnlocked", card, {30.0f, kButtonY});
    LabelledButton use = Button(ui, "btnUseNow", *goUnlocked_, {0.0f, 0.0f},
                                {fullWidth, kButtonHeight}, kUseColor, 44.0f);
    btnUseNow_ = std::move(use.button);
    lbUseNow_ = std::move(use.label);

    goSelected_ = Group("goSelected", card, {30.0f, kButtonY});
    selectedBadge_ = Box("selectedBadge", *goSelected_, {0.0f, 0.0f}, {fullWidth, kButtonHeight},
                         Fill(kInUseColor, kButtonHeight * 0.3f));
    lbInUse_ = Text("lbInUse", *selectedBadge_, {0.0f, 0.0f}, {fullWidth, kButtonHeight}, 44.0f,
                    engine::TextAlign::Center, true);
    lbInUse_->Text()->color = kInUseText;
    // The frame around the preview marks the skin in use as well.
    previewFrame_ = Box("previewFrame", card, {previewX - 8.0f, kPreviewY - 8.0f},
                        {kPreviewWidth + 16.0f, kPreviewHeight + 16.0f}, Fill(kInUseColor, 14.0f));
    // The frame is a filled box, 8 larger than the preview on each side and created after it. The
    // lower sort order puts it behind, so only the rim shows; without it the preview would be
    // covered.
    previewFrame_->SetSortOrder(-1);
    // Starts as locked, so the groups never show together before the real state is passed in.
    CheckUnlockSkin(false, false);
}

void SkinGameItem::SetTexts(const std::string& skinName, const std::string& tryText,
                            const std::string& useText, const std::string& inUseText) {
    lbName_->SetText(skinName);
    lbTry_->SetText(tryText);
    lbUseNow_->SetText(useText);
    lbInUse_->SetText(inUseText);
}

void SkinGameItem::CheckUnlockSkin(bool isUnlocked, bool isSelected) {
    // The three conditions exclude each other and cover every case, so exactly one group is
    // active. A locked skin stays on the buy and try buttons even if isSelected is true.
    goLocked_->SetActive(!isUnlocked);
    goUnlocked_->SetActive(isUnlocked && !isSelected);
    goSelected_->SetActive(isUnlocked && isSelected);
    // Must use the same condition as goSelected_, so that the frame and the badge appear together.
    previewFrame_->SetActive(isUnlocked && isSelected);
}

}  // namespace vandor::keyfall

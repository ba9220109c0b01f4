/*
 * Builds a card with a song title, a caption and a best score, all laid out once in the
 * constructor. The labels are members attached to the widget as children, and SetSongInfo later
 * replaces only the title and the score text.
 */
#include "gameplay/hud/InfoTile.h"

namespace vandor::keyfall {

namespace {

engine::TextVisual TextLook(float fontSize, bool bold,
                            engine::Color color = engine::Color::Rgb(0xffffff)) {
    engine::TextVisual visual;
    visual.fontSize = fontSize;
    visual.bold = bold;
    visual.color = color;
    return visual;
}

}  // namespace

// If each y is read as a label's lower edge, the score fills 22 to 92, the caption 92 to 132 and
// the title 140 to 230 of the 240 units of height. Changing one height means moving the rows above
// it.
InfoTile::InfoTile(std::string name)
    : engine::Widget(std::move(name)),
      lbSongTitle_("lbSongTitle", TextLook(64.0f, true)),
      lbBestCaption_("lbBestCaption", TextLook(30.0f, true, engine::Color::Rgb(0xffffff, 0.65f))),
      lbHighScore_("lbHighScore", TextLook(48.0f, false)) {
    SetSize({800.0f, 240.0f});
    // A translucent card keeps the white text readable on light and dark skins alike.
    engine::SpriteVisual card;
    // Copies the widget's size, so SetSize has to come first.
    card.size = Size();
    card.color = engine::Color::Rgb(0x000000, 0.35f);
    card.cornerRadius = 36.0f;
    AddSprite(card);
    lbSongTitle_.SetParent(this);
    lbSongTitle_.SetSize({800.0f, 90.0f});
    lbSongTitle_.SetLocalPosition({0.0f, 140.0f, 0.0f});
    lbBestCaption_.SetParent(this);
    lbBestCaption_.SetSize({800.0f, 40.0f});
    lbBestCaption_.SetLocalPosition({0.0f, 92.0f, 0.0f});
    lbBestCaption_.SetText("BEST");
    lbHighScore_.SetParent(this);
    lbHighScore_.SetSize({800.0f, 70.0f});
    lbHighScore_.SetLocalPosition({0.0f, 22.0f, 0.0f});
    // Shown until SetSongInfo supplies the real score.
    lbHighScore_.SetText("0");
}

void InfoTile::SetSongInfo(const std::string& title, int highScore) {
    lbSongTitle_.SetText(title);
    lbHighScore_.SetText(std::to_string(highScore));
}

}  // namespace vandor::keyfall

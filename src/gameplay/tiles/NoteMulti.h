#pragma once

#include <array>
#include <string>

#include "gameplay/tiles/NoteSimple.h"

namespace vandor::keyfall {

// A long tile: pressed like a tap tile, then held while the board scrolls; its
// fill follows the scroll and completing it earns the rest of its points.
class NoteMulti : public NoteSimple {
  public:
    NoteMulti(InGameUIController& controller, std::string name);

    void Press(const TouchCover* touch) override;
    void OnReleaseTouch() override;
    void EffectWhenFinish() override;
    float GetDistanceAcceptPass() const override { return 700.0f; }

    void Setup(const TileData& tile, engine::Vec3 spawnPos, int index, int column,
               int tileHeight) override;

    // The fill starts where the finger touched (board position `touch`), plus 160,
    // and at least 320 up from the tile's bottom edge.
    void OnShowUIWhenPress(engine::Vec3 touch);
    void SetupActiveHeight();
    // The board scrolled `addY` world units while the tile was held.
    void IncreaseActiveHeight(float addY);
    // The finger left the tile.
    void OnKeepTouchEnd();
    // Images: the skin's long tile, and the one for wide screens.
    void SetImages(const std::string& image, const std::string& wideImage);

    engine::Node& HeadNode() { return head_; }
    engine::Node& TailNode() { return tail_; }
    engine::Node& BackgroundNode() { return background_; }
    engine::Node& ActiveIndicator() { return objActive_; }
    engine::Node& BlinkNode() { return blink_; }
    engine::Node& ScoreLabel() { return label_; }
    const engine::Node& ScoreLabel() const { return label_; }
    bool BlinkPlaying() const { return blinkPlaying_; }

    // Which of the two head looks shows: 0 not yet held to the end, 1 held to the end.
    int headImage = 0;
    std::array<engine::Color, 2> spriteHead{engine::Color::Rgb(0xffffff),
                                            engine::Color::Rgb(0xffd54a)};
    float cacheYHeight = 0.0f;
    bool isMoveComplete = false;
    bool isActiveAuto = false;
    // Vertical scale factor of the fill, in hundredths of 4.8 units.
    float tailScaleFactor = 0.0f;

  private:
    void StartBlink();
    void StopBlink();
    void BlinkStep(bool dim);

    std::string image_;
    std::string wideImage_;
    int labelScore_ = -1;
    bool blinkPlaying_ = false;
    engine::Node background_;
    engine::Node objActive_;
    engine::Node tail_;
    engine::Node head_;
    engine::Node blink_;
    engine::Node label_;
};

}  // namespace vandor::keyfall

#pragma once

#include <optional>
#include <string>

#include "engine/scene/HitTester.h"
#include "engine/scene/Node.h"
#include "gameplay/tiles/TouchCover.h"
#include "records/TileData.h"

namespace vandor::keyfall {

class InGameUIController;

// A tap tile on the board, and the base of every other tile: where it sits, its
// hit area, and what a press does. Its position is its lower-left corner in
// board units under the controller's line root.
class NoteSimple : public engine::Node {
  public:
    static constexpr int kHitLayer = 11;

    NoteSimple(InGameUIController& controller, std::string name);
    ~NoteSimple() override;

    virtual void Reset();
    virtual void Press(const TouchCover* touch);
    virtual void OnKeepTouch() {}
    virtual void OnReleaseTouch() {}
    virtual void EffectWhenFinish();
    virtual float GetDistanceAcceptPass() const { return 480.0f; }

    bool IsClickable() const { return isClickable; }
    bool GetFinish() const { return isFinish; }
    void ResetClickable() { isClickable = true; }
    // Board y the screen's bottom edge may reach before the unplayed tile counts as missed
    // (in listen mode: before it plays itself).
    float GetTopHeightForPass() const;
    // Board y the screen's bottom edge must pass before the played tile is recycled.
    float GetTopHeightForReset() const;

    virtual void Setup(const TileData& tile, engine::Vec3 spawnPos, int index, int column,
                       int tileHeight);
    void SetupInPool(engine::Node& root);

    float BoardX() const { return LocalPosition().x; }
    float BoardY() const { return LocalPosition().y; }
    const TileData& Data() const { return *data; }
    bool HasData() const { return data != nullptr; }
    engine::HitArea& Box() { return box_; }
    const engine::HitArea& Box() const { return box_; }
    engine::Node& SpriteNode() { return sprite_; }
    const engine::Node& SpriteNode() const { return sprite_; }
    // The image of the tile's body (the skin's template image).
    void SetImage(const std::string& image);

    bool isLongNote = false;
    bool isBonus = false;
    engine::Node* poolRoot = nullptr;
    // Points into the run's tile list, which does not change while tiles are on the board.
    const TileData* data = nullptr;
    int indexColumn = 0;
    int height = 480;
    bool isClickable = true;
    std::optional<TouchCover> touchCover;
    bool isFinish = false;
    engine::Vec2 colliderOffset{136.0f, 240.0f};
    int tileIndex = 0;

  protected:
    // Data, index and column from the arguments; parent, scale and position on the board.
    void PlaceOnBoard(const TileData& tile, engine::Vec3 spawnPos, int index, int column);
    // The press every tile kind shares: plays the notes, counts the tile and its point.
    void PlayAndCount();
    void StopSpriteAnimations();

    InGameUIController& controller_;
    engine::Node sprite_;
    engine::HitArea box_;
};

}  // namespace vandor::keyfall

#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"

namespace vandor::keyfall {

class NoteSimple;

// One finger glow shown under a held long tile. Its "show" flag is what an
// animator would hold: the glow appears when it is set and fades away when it
// is cleared.
class NoteTouchEffect : public engine::Node {
  public:
    NoteTouchEffect(engine::GameContext& context, std::string name);

    void OnTouchDown(engine::Vec3 worldPosition);
    void OnTouchUp();
    bool ShowFlag() const { return show_; }
    bool SpriteShown() const { return Sprite()->visible; }
    // The skin's glow picture, or a flat light disc when there is none.
    void SetImage(const std::string& image);
    // A copy with the same name under the same parent.
    std::unique_ptr<NoteTouchEffect> Instantiate() const;

  private:
    engine::GameContext& context_;
    bool show_ = false;
};

// The pool of finger glows: idle glows wait in a queue, glows in use are kept
// per tile.
class NoteTouchEffectManagement {
  public:
    // The template glow is the first idle glow.
    NoteTouchEffectManagement(engine::Camera& noteCamera, NoteTouchEffect& baseEffect);

    void OnTouchDown(const NoteSimple& tile, engine::Vec3 worldPosition);
    void OnTouchUp(const NoteSimple& tile);
    // Parks every idle glow out of view, left of the camera.
    void OnGameReset();
    // Every glow, idle or lit, takes this picture (see NoteTouchEffect::SetImage).
    void SetGlowImage(const std::string& image);

    std::size_t IdleCount() const { return queEffect_.size(); }
    std::size_t InUseCount() const { return dicEffect_.size(); }
    const NoteTouchEffect* EffectOf(const NoteSimple& tile) const;

  private:
    engine::Camera& noteCamera_;
    NoteTouchEffect& baseEffect_;
    std::deque<NoteTouchEffect*> queEffect_;
    std::unordered_map<const NoteSimple*, NoteTouchEffect*> dicEffect_;
    std::vector<std::unique_ptr<NoteTouchEffect>> copies_;
};

}  // namespace vandor::keyfall

#pragma once

#include <vector>

#include "engine/core/GameContext.h"
#include "engine/scene/Node.h"

namespace vandor::keyfall {

// The flying diamond of a picked diamond tile: an idle diamond image flies to
// the diamond counter while the counter pops. Only an effect: no balance changes.
class DiamondEffectController : public engine::Singleton<DiamondEffectController> {
  public:
    static constexpr float kFlightSeconds = 0.8f;

    explicit DiamondEffectController(engine::GameContext& context) : context_(context) {}

    // The game screen's images, where they fly to, and the node that pops on
    // each pick-up. The caller keeps them alive until Unbind.
    void Bind(std::vector<engine::Node*> images, engine::Node* target, engine::Node* anmTop);
    void Unbind();

    // `position` (where the tile was) is not used: every diamond flies from
    // the images' resting place.
    void PlayEffect(engine::Vec3 position);
    int FlyingCount() const;

  private:
    engine::GameContext& context_;
    std::vector<engine::Node*> listDiamondIMG_;
    engine::Node* tagetTranform_ = nullptr;
    engine::Node* anmTop_ = nullptr;
};

}  // namespace vandor::keyfall

/*
 * Flies a diamond image to the counter for each pick-up and makes the counter pop. The bound
 * images form a small pool in which the active flag is the only bookkeeping: inactive means free,
 * active means in flight. PlayEffect takes the first free image, and the end of its flight makes
 * it free again. Images should therefore be inactive when bound, or they count as flying and are
 * never picked.
 */
#include "gameplay/hud/DiamondEffectController.h"

#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

void DiamondEffectController::Bind(std::vector<engine::Node*> images, engine::Node* target,
                                   engine::Node* anmTop) {
    listDiamondIMG_ = std::move(images);
    tagetTranform_ = target;
    anmTop_ = anmTop;
}

void DiamondEffectController::Unbind() {
    listDiamondIMG_.clear();
    tagetTranform_ = nullptr;
    anmTop_ = nullptr;
}

void DiamondEffectController::PlayEffect(engine::Vec3 /*position*/) {
    if (tagetTranform_ == nullptr) {
        return;
    }
    engine::Node* image = nullptr;
    for (engine::Node* candidate : listDiamondIMG_) {
        if (!candidate->ActiveSelf()) {
            image = candidate;
            break;
        }
    }
    // With three images, a fourth pick-up while all three are flying shows neither a flight nor a
    // pop.
    if (image == nullptr) {
        return;
    }
    auto& tweens = context_.Get<engine::TweenManager>();
    image->SetActive(true);
    if (anmTop_ != nullptr) {
        // The previous pop is ended first, or it would keep changing the scale that is set here.
        tweens.KillTweensOf(*anmTop_);
        anmTop_->SetLocalScale({1.3f, 1.3f, 1.0f});
        tweens.ScaleTo(*anmTop_, {1.0f, 1.0f, 1.0f},
                       {.duration = 0.25f, .ease = engine::Ease::OutQuad});
    }
    // MoveLocal works in the parent's space, so the target's world position is converted; without
    // a parent the two spaces are the same.
    const engine::Vec3 destination =
        image->Parent() != nullptr
            ? image->Parent()->InverseTransformPoint(tagetTranform_->WorldPosition())
            : tagetTranform_->WorldPosition();
    // The callback keeps a plain pointer, so the image must live until the flight ends.
    tweens.MoveLocal(*image, destination,
                     {.duration = kFlightSeconds, .ease = engine::Ease::InOutQuad}, [image] {
                         image->SetActive(false);
                         image->SetLocalPosition({1.0f, 1.0f, 1.0f});
                     });
}

int DiamondEffectController::FlyingCount() const {
    int flying = 0;
    for (const engine::Node* image : listDiamondIMG_) {
        flying += image->ActiveSelf() ? 1 : 0;
    }
    return flying;
}

}  // namespace vandor::keyfall

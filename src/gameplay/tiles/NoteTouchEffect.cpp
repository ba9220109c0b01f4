/*
 * Lights a round glow where a tile is touched and fades it on release, reusing glow nodes instead
 * of making one per touch. The management lends the front glow of its queue, or a copy of the
 * template when the queue is empty, files it under the tile's address and queues it again on touch
 * up. A queued glow may still be fading, so the show flag and the stopping of old tweens keep an
 * earlier release from hiding a newer touch.
 */
#include "gameplay/tiles/NoteTouchEffect.h"

#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

namespace {

constexpr float kShownAlpha = 0.7f;
constexpr float kDiscSize = 220.0f;
// A soft glow fades out well inside its picture, so it is drawn larger than the disc.
constexpr float kGlowSize = 340.0f;
constexpr unsigned kDiscColor = 0xbfe9ff;

}  // namespace

NoteTouchEffect::NoteTouchEffect(engine::GameContext& context, std::string name)
    : engine::Node(std::move(name)), context_(context) {
    engine::SpriteVisual glow;
    glow.pivot = {0.5f, 0.5f};
    glow.visible = false;
    AddSprite(glow);
    // The sprite has to be added first, because SetImage dereferences it.
    SetImage({});
}

void NoteTouchEffect::SetImage(const std::string& image) {
    engine::SpriteVisual& glow = *Sprite();
    // A visible glow keeps its current alpha, so changing the picture during a fade causes no jump
    // in brightness.
    const float alpha = glow.visible ? glow.color.a : kShownAlpha;
    glow.image = image;
    // A picture keeps its own colours; the disc is tinted light blue.
    glow.color = image.empty() ? engine::Color::Rgb(kDiscColor, alpha)
                               : engine::Color{1.0f, 1.0f, 1.0f, alpha};
    const float size = image.empty() ? kDiscSize : kGlowSize;
    glow.size = {size, size};
    // Half the side turns the square into a circle: 220 gives a radius of 110.
    glow.cornerRadius = size * 0.5f;
}

void NoteTouchEffect::OnTouchDown(engine::Vec3 worldPosition) {
    SetWorldPosition(worldPosition);
    show_ = true;
    auto& tweens = context_.Get<engine::TweenManager>();
    // A reused glow may still be fading; left running, that tween would pull the alpha set below
    // back towards 0.
    tweens.KillTweensOf(*this);
    Sprite()->visible = true;
    Sprite()->color.a = kShownAlpha;
}

void NoteTouchEffect::OnTouchUp() {
    show_ = false;
    // The hide animation ends by hiding the sprite.
    context_.Get<engine::TweenManager>().FadeSprite(*this, 0.0f, {.duration = 0.15f}, [this] {
        // A touch during the fade sets the flag again, and the sprite must then stay visible.
        if (!show_) {
            Sprite()->visible = false;
        }
    });
}

std::unique_ptr<NoteTouchEffect> NoteTouchEffect::Instantiate() const {
    auto copy = std::make_unique<NoteTouchEffect>(context_, Name());
    copy->SetParent(Parent());
    copy->SetLocalPosition(LocalPosition());
    copy->SetLocalScale(LocalScale());
    *copy->Sprite() = *Sprite();
    // The template can be lit when it is copied, since copies are made while no glow is idle.
    copy->Sprite()->visible = false;
    return copy;
}

NoteTouchEffectManagement::NoteTouchEffectManagement(engine::Camera& noteCamera,
                                                     NoteTouchEffect& baseEffect)
    : noteCamera_(noteCamera), baseEffect_(baseEffect) {
    queEffect_.push_back(&baseEffect_);
}

void NoteTouchEffectManagement::OnTouchDown(const NoteSimple& tile, engine::Vec3 worldPosition) {
    NoteTouchEffect* glow = nullptr;
    if (!queEffect_.empty()) {
        // The front glow was returned longest ago, so its fade has had the most time to finish.
        glow = queEffect_.front();
        queEffect_.pop_front();
    } else {
        // The vector holds pointers, so its growth leaves the glows in place and the raw pointers
        // in the queue and map valid.
        copies_.push_back(baseEffect_.Instantiate());
        glow = copies_.back().get();
    }
    glow->OnTouchDown(worldPosition);
    // A tile that already has a glow keeps it; the new one stays lit until the
    // next reset parks it.
    dicEffect_.try_emplace(&tile, glow);
}

void NoteTouchEffectManagement::OnTouchUp(const NoteSimple& tile) {
    auto found = dicEffect_.find(&tile);
    if (found == dicEffect_.end()) {
        return;
    }
    NoteTouchEffect* glow = found->second;
    glow->OnTouchUp();
    dicEffect_.erase(found);
    queEffect_.push_back(glow);
}

void NoteTouchEffectManagement::OnGameReset() {
    const engine::Vec3 camera = noteCamera_.WorldPosition();
    // A template of world scale 1 gives 101 units to the left of the camera.
    const float aside = baseEffect_.WorldScale().x + 100.0f;
    for (NoteTouchEffect* glow : queEffect_) {
        glow->SetWorldPosition({camera.x - aside, camera.y, 0.0f});
    }
}

void NoteTouchEffectManagement::SetGlowImage(const std::string& image) {
    baseEffect_.SetImage(image);
    for (auto& copy : copies_) {
        copy->SetImage(image);
    }
}

const NoteTouchEffect* NoteTouchEffectManagement::EffectOf(const NoteSimple& tile) const {
    auto found = dicEffect_.find(&tile);
    return found == dicEffect_.end() ? nullptr : found->second;
}

}  // namespace vandor::keyfall

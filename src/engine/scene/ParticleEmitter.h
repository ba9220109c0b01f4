#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace vandor::engine {

// A particle effect as data: what it emits, how many particles at most, and
// whether it is playing. The renderer animates the particles; game code only
// shows, starts, stops and caps it.
class ParticleEmitter : public Node {
  public:
    explicit ParticleEmitter(std::string name = {}, std::string image = {}, Vec2 area = {})
        : Node(std::move(name)), image_(std::move(image)), area_(area) {}

    const std::string& Image() const { return image_; }
    // Particles are born inside this rectangle, from the node's position.
    Vec2 Area() const { return area_; }

    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count) { maxParticles_ = count < 0 ? 0 : count; }

    bool IsPlaying() const { return playing_; }
    void Play() { playing_ = true; }
    // Stopping keeps the particles already born; they fade out in the renderer.
    void Stop() { playing_ = false; }

  private:
    std::string image_;
    Vec2 area_;
    int maxParticles_ = 0;
    bool playing_ = false;
};

}  // namespace vandor::engine

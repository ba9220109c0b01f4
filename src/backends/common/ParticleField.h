#pragma once

#include <random>
#include <unordered_map>
#include <vector>

#include "backends/common/SkinDescription.h"
#include "engine/scene/ParticleEmitter.h"

namespace vandor::backends {

// One particle, in its emitter's local units (from the emitter's position).
struct Particle {
    engine::Vec2 position;
    float speed = 0.0f;
    float size = 0.0f;
    float age = 0.0f;
    float phase = 0.0f;  // where in its sway the particle is
    float opacity = 0.0f;
};

// The moving particles of every snow and bubble effect on screen. Purely a
// picture: the emitters say whether they play and how many particles they may
// have, and nothing here is read back by the game.
class ParticleField {
  public:
    // Advances the emitter's particles by dt seconds and returns them.
    const std::vector<Particle>& Advance(const engine::ParticleEmitter& emitter,
                                         const ParticleStyle& style, float dt);
    // Forgets the emitters that were not advanced since the last call.
    void EndFrame();

  private:
    struct Swarm {
        engine::NodeRef emitter;
        std::vector<Particle> particles;
        float spawnCredit = 0.0f;
        bool seen = false;
    };

    Particle Spawn(const engine::ParticleEmitter& emitter, const ParticleStyle& style,
                   bool anywhere);

    std::unordered_map<const engine::Node*, Swarm> swarms_;
    std::mt19937 random_{20240601u};
};

}  // namespace vandor::backends

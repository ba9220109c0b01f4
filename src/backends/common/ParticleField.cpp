/*
 * Moves, fades, removes and spawns the particles of each emitter. Call Advance once a frame for
 * each emitter drawn and EndFrame after them all: Advance marks a swarm as seen, EndFrame drops
 * the unmarked ones and clears the mark on the rest. All swarms share one random generator, so
 * their particles depend on the order of the Advance calls.
 */
#include "backends/common/ParticleField.h"

#include <algorithm>
#include <cmath>

#include "engine/math/RandomDraw.h"

namespace vandor::backends {

namespace {
// Used at both ends of a particle's life; with a lifetime under 1.2 s it never becomes fully
// opaque.
constexpr float kFadeSeconds = 0.6f;
}  // namespace

Particle ParticleField::Spawn(const engine::ParticleEmitter& emitter, const ParticleStyle& style,
                              bool anywhere) {
    // Our own draw: the same particles in the window and in the browser.
    const auto unit = [](std::mt19937& generator) {
        return engine::DrawFloat(generator, 0.0f, 1.0f);
    };
    const engine::Vec2 area = emitter.Area();
    Particle particle;
    // The order of these draws is part of the result: swapping or adding one changes the particles
    // that follow.
    particle.speed = style.minSpeed + unit(random_) * (style.maxSpeed - style.minSpeed);
    particle.size = style.minSize + unit(random_) * (style.maxSize - style.minSize);
    particle.phase = unit(random_) * 6.2831853f;
    const float x = unit(random_) * area.x;
    // A fresh effect starts already spread over its area instead of as one row.
    float y = style.motion == ParticleStyle::Motion::Fall ? area.y : 0.0f;
    if (anywhere) {
        y = unit(random_) * area.y;
        // Mixed ages keep the first batch from fading out all at once.
        particle.age = unit(random_) * style.lifetime * 0.5f;
    }
    particle.position = {x, y};
    return particle;
}

const std::vector<Particle>& ParticleField::Advance(const engine::ParticleEmitter& emitter,
                                                    const ParticleStyle& style, float dt) {
    Swarm& swarm = swarms_[&emitter];
    // The map is keyed by address, which a new emitter may get after an old one is destroyed. If
    // the stored reference does not lead to this emitter, the swarm starts over.
    if (swarm.emitter.Get() != &emitter) {
        swarm = Swarm{emitter.Ref(), {}, 0.0f, false};
    }
    swarm.seen = true;
    const engine::Vec2 area = emitter.Area();
    const float direction = style.motion == ParticleStyle::Motion::Fall ? -1.0f : 1.0f;
    for (Particle& p : swarm.particles) {
        p.age += dt;
        p.position.y += direction * p.speed * dt;
        // Sway is a sideways speed, so the path swings by about sway / 1.3 to either side: 13
        // gives roughly 10 units.
        p.position.x += std::cos(p.phase + p.age * 1.3f) * style.sway * dt;
        const float fadeIn = std::min(1.0f, p.age / kFadeSeconds);
        const float fadeOut = std::clamp((style.lifetime - p.age) / kFadeSeconds, 0.0f, 1.0f);
        p.opacity = std::min(fadeIn, fadeOut);
    }
    std::erase_if(swarm.particles, [&](const Particle& p) {
        // Going one size past the edge keeps a particle from vanishing while still partly in view.
        return p.age >= style.lifetime || p.position.y < -p.size || p.position.y > area.y + p.size;
    });

    const std::size_t cap = static_cast<std::size_t>(emitter.MaxParticles());
    // A stopped effect lets its living particles finish. Zero credit lets the first fill below run
    // again, but only once they are all gone.
    if (!emitter.IsPlaying() || cap == 0) {
        swarm.spawnCredit = 0.0f;
        return swarm.particles;
    }
    if (swarm.particles.empty() && swarm.spawnCredit == 0.0f) {
        // Starting: fill part of the cap at once so the effect is visible right away.
        const std::size_t initial = std::max<std::size_t>(1, cap / 2);
        while (swarm.particles.size() < initial) {
            swarm.particles.push_back(Spawn(emitter, style, true));
        }
    }
    swarm.spawnCredit += style.spawnPerSecond * dt;
    // Credit carries fractions between frames: 20 a second at 0.016 s adds 0.32, so a particle
    // comes every third or fourth frame. Credit that falls due at the cap is spent without a
    // spawn, so no burst follows when room appears.
    while (swarm.spawnCredit >= 1.0f) {
        swarm.spawnCredit -= 1.0f;
        if (swarm.particles.size() < cap) {
            swarm.particles.push_back(Spawn(emitter, style, false));
        }
    }
    // Keep the credit non-zero so a playing effect is not seen as just started.
    swarm.spawnCredit = std::max(swarm.spawnCredit, 1.0e-6f);
    return swarm.particles;
}

void ParticleField::EndFrame() {
    for (auto it = swarms_.begin(); it != swarms_.end();) {
        if (!it->second.seen || !it->second.emitter) {
            it = swarms_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

}  // namespace vandor::backends

/*
 * Steps a ParticleField by hand with fixed frame times and looks at the particles each Advance
 * returns. The emitter holds the playing state and the cap, the style sets rate, lifetime and
 * motion, and the field carries the particles from one call to the next.
 */
#include "backends/common/ParticleField.h"

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

TEST(ParticleFieldTest, PlayingEmitterFillsUpToItsCapAndStoppedOneRunsDry) {
    engine::ParticleEmitter emitter("snow", "InGame/snow", {1080.0f, 1920.0f});
    emitter.SetMaxParticles(10);
    ParticleStyle style;
    // 50 a second living 2 seconds would level off near 100 particles, so the cap of 10 is what
    // limits them.
    style.spawnPerSecond = 50.0f;
    style.lifetime = 2.0f;
    ParticleField field;
    EXPECT_TRUE(field.Advance(emitter, style, 0.1f).empty());  // not playing yet
    emitter.Play();
    std::size_t most = 0;
    for (int frame = 0; frame < 120; ++frame) {
        most = std::max(most, field.Advance(emitter, style, 1.0f / 60.0f).size());
        field.EndFrame();
    }
    EXPECT_EQ(most, 10u);
    emitter.Stop();
    // 180 frames are 3 seconds, longer than the 2 second lifetime, so the last particle has
    // expired.
    for (int frame = 0; frame < 180; ++frame) {
        field.Advance(emitter, style, 1.0f / 60.0f);
    }
    EXPECT_TRUE(field.Advance(emitter, style, 1.0f / 60.0f).empty());
}

TEST(ParticleFieldTest, SnowFallsAndBubblesRise) {
    for (const auto motion : {ParticleStyle::Motion::Fall, ParticleStyle::Motion::Rise}) {
        engine::ParticleEmitter emitter("fx", {}, {100.0f, 1000.0f});
        emitter.SetMaxParticles(1);
        emitter.Play();
        ParticleStyle style;
        style.motion = motion;
        style.sway = 0.0f;
        // One particle that outlives the test keeps index 0 the same particle in both readings.
        style.lifetime = 100.0f;
        style.minSpeed = style.maxSpeed = 10.0f;
        ParticleField field;
        const float before = field.Advance(emitter, style, 0.0f).at(0).position.y;
        const float after = field.Advance(emitter, style, 0.5f).at(0).position.y;
        if (motion == ParticleStyle::Motion::Fall) {
            EXPECT_LT(after, before);
        } else {
            EXPECT_GT(after, before);
        }
    }
}

}  // namespace
}  // namespace vandor::backends::desktop

#pragma once

#include <cstdint>
#include <random>

#include "engine/core/GameContext.h"
#include "engine/math/RandomDraw.h"

namespace vandor::keyfall {

// The draws of the song screens (a random opened song, the home screen's tip), one
// generator per game so a test can seed it.
class SongRandom : public engine::Singleton<SongRandom> {
  public:
    explicit SongRandom(engine::GameContext& /*context*/) : random_(std::random_device{}()) {}

    void Seed(std::uint32_t seed) { random_.seed(seed); }
    // Uniform in [0, count); 0 for an empty range.
    int Index(int count) {
        if (count <= 1) {
            return 0;
        }
        return engine::DrawInt(random_, 0, count - 1);
    }

  private:
    std::mt19937 random_;
};

}  // namespace vandor::keyfall

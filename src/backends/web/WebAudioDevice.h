#pragma once

#include <vector>

#include "engine/audio/Mixer.h"

namespace vandor::backends::web {

// The page's sound: a Web Audio script processor at the mixer's rate pulls the mixer's
// frames on the page's thread. Browsers keep a page silent until the player touches it;
// the context is resumed on the first touch, click or key. Without Web Audio the game
// goes on silently after one warning.
class WebAudioDevice {
  public:
    // 1024 frames (21 ms) keep the processor fed while a frame of the game runs on the
    // same thread; smaller buffers crackle on phones.
    static constexpr int kBufferFrames = 1024;

    explicit WebAudioDevice(engine::audio::Mixer& mixer);
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    bool IsOpen() const { return open_; }
    bool Running() const;
    // Seconds from a mixed frame to the speaker, as the browser reports it; -1 when silent.
    double LatencySeconds() const;

  private:
    static void Pull(void* self, int frames);

    engine::audio::Mixer& mixer_;
    std::vector<float> buffer_;
    bool open_ = false;
};

}  // namespace vandor::backends::web

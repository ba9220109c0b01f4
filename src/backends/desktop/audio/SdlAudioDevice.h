#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/Mixer.h"

namespace vandor::backends::desktop {

// The sound card: SDL audio at 48 kHz, stereo float, fed by the mixer from SDL's
// audio thread, in buffers of 128 frames where the device grants them and 256
// otherwise. When no device opens the game goes on silently after one warning.
class SdlAudioDevice {
  public:
    static constexpr int kPreferredBufferFrames = 128;
    static constexpr int kFallbackBufferFrames = 256;

    explicit SdlAudioDevice(engine::audio::Mixer& mixer);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool IsOpen() const { return device_ != 0; }
    // The buffer size the device granted (0 when silent).
    int BufferFrames() const { return bufferFrames_; }
    double BufferSeconds() const;

  private:
    // The device id, or 0; `allowedChanges` as SDL_OpenAudioDevice takes them.
    std::uint32_t Open(int frames, int allowedChanges, int& grantedFrames);
    static void Callback(void* user, std::uint8_t* stream, int length);

    engine::audio::Mixer& mixer_;
    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
    bool subsystemStarted_ = false;
};

}  // namespace vandor::backends::desktop

#include "backends/desktop/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace vandor::backends::desktop {

namespace audio = engine::audio;

SdlAudioDevice::SdlAudioDevice(audio::Mixer& mixer) : mixer_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning("Audio: no sound device ({}); the game goes on without sound",
                             SDL_GetError());
        return;
    }
    subsystemStarted_ = true;
    // Short buffers when the device takes them as they are; otherwise 256, which SDL
    // holds to for the callback whatever the device does underneath.
    int granted = 0;
    device_ = Open(kPreferredBufferFrames, SDL_AUDIO_ALLOW_SAMPLES_CHANGE, granted);
    if (device_ != 0 && granted != kPreferredBufferFrames) {
        engine::Log::Info("Audio: the device offers {} frames a buffer, not {}; asking for {}",
                          granted, kPreferredBufferFrames, kFallbackBufferFrames);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (device_ == 0) {
        device_ = Open(kFallbackBufferFrames, 0, granted);
    }
    if (device_ == 0) {
        engine::Log::Warning("Audio: no sound device ({}); the game goes on without sound",
                             SDL_GetError());
        return;
    }
    bufferFrames_ = granted;
    const char* driver = SDL_GetCurrentAudioDriver();
    engine::Log::Info("Audio: {} frames a buffer ({:.2f} ms) at {} Hz, driver {}", bufferFrames_,
                      BufferSeconds() * 1000.0, audio::kSampleRate,
                      driver != nullptr ? driver : "unknown");
    SDL_PauseAudioDevice(device_, 0);
}

std::uint32_t SdlAudioDevice::Open(int frames, int allowedChanges, int& grantedFrames) {
    SDL_AudioSpec wanted{};
    wanted.freq = audio::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(audio::kChannels);
    wanted.samples = static_cast<Uint16>(frames);
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec granted{};
    // Only the buffer size may change: SDL converts rate and format for us, so the
    // callback always sees the mixer's.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, allowedChanges);
    grantedFrames = device != 0 ? granted.samples : 0;
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        // Waits for a running callback, so the mixer's samples may go after this.
        SDL_CloseAudioDevice(device_);
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double SdlAudioDevice::BufferSeconds() const {
    return static_cast<double>(bufferFrames_) / audio::kSampleRate;
}

void SdlAudioDevice::Callback(void* user, std::uint8_t* stream, int length) {
    auto& device = *static_cast<SdlAudioDevice*>(user);
    const int frames = length / static_cast<int>(sizeof(float) * audio::kChannels);
    device.mixer_.Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace vandor::backends::desktop

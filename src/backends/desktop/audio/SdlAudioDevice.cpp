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
    SDL_AudioSpec wanted{};
    wanted.freq = audio::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(audio::kChannels);
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec granted{};
    // No changes allowed: SDL converts for us if the card wants otherwise, and
    // the callback always sees our format and buffer size.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, 0);
    if (device_ == 0) {
        engine::Log::Warning("Audio: no sound device ({}); the game goes on without sound",
                             SDL_GetError());
        return;
    }
    bufferFrames_ = granted.samples;
    SDL_PauseAudioDevice(device_, 0);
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

/*
 * Builds a text report by questioning SDL about its drivers and outputs, then opening the default
 * output with each of the two buffer sizes the game uses. A failed question becomes a line of the
 * report, and only a sound system that does not start ends it early. The audio subsystem is
 * started at the top and given back at the end.
 */
#include "backends/desktop/audio/AudioInfo.h"

#include <SDL.h>
#include <spdlog/fmt/fmt.h>

#include "backends/desktop/audio/SdlAudioDevice.h"
#include "engine/audio/AudioFormat.h"

namespace vandor::backends::desktop {

namespace {

std::string SpecText(const SDL_AudioSpec& spec) {
    // Buffer length is frames over rate: 256 frames at 48000 Hz last 5.33 ms. A rate of 0 gives 0
    // ms instead of a division by zero.
    const double ms = spec.freq > 0 ? 1000.0 * spec.samples / spec.freq : 0.0;
    return fmt::format("{} Hz, {} channels, {} frames a buffer ({:.2f} ms)", spec.freq,
                       static_cast<int>(spec.channels), spec.samples, ms);
}

// Opens the default output as the game would ask for `frames`, and says what came.
std::string TryOpen(int frames, int allowedChanges) {
    // No callback is set, and SDL opens devices paused, so the trial plays nothing.
    SDL_AudioSpec wanted{};
    wanted.freq = engine::audio::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(engine::audio::kChannels);
    wanted.samples = static_cast<Uint16>(frames);
    SDL_AudioSpec granted{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, allowedChanges);
    // SDL numbers opened devices from 2 up, so 0 can only mean failure.
    if (device == 0) {
        return fmt::format("refused ({})", SDL_GetError());
    }
    SDL_CloseAudioDevice(device);
    return SpecText(granted);
}

}  // namespace

std::string DescribeAudioDevices() {
    std::string out;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fmt::format("audio: no sound system ({})\n", SDL_GetError());
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    out += fmt::format("audio driver: {}\n", driver != nullptr ? driver : "none");
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        drivers += (drivers.empty() ? "" : ", ") + std::string(SDL_GetAudioDriver(i));
    }
    out += fmt::format("drivers in this SDL: {}\n", drivers);
    char* name = nullptr;
    SDL_AudioSpec spec{};
    // On success SDL allocates the name and the caller must release it, hence the SDL_free below.
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0) {
        out += fmt::format("default output: {}: {}\n", name != nullptr ? name : "(unnamed)",
                           SpecText(spec));
        SDL_free(name);
    } else {
        out += fmt::format("default output: not told ({})\n", SDL_GetError());
    }
    // SDL returns -1 when it cannot list the devices; the loop then does not run.
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* device = SDL_GetAudioDeviceName(i, 0);
        SDL_AudioSpec deviceSpec{};
        // A rate of 0 counts as unknown, and the line then shows the name alone.
        const bool told = SDL_GetAudioDeviceSpec(i, 0, &deviceSpec) == 0 && deviceSpec.freq > 0;
        out += fmt::format("output {}: {}{}\n", i, device != nullptr ? device : "(unnamed)",
                           told ? ": " + SpecText(deviceSpec) : std::string());
    }
    // The same requests SdlAudioDevice makes, in its order: first a size the device may change,
    // then one where SDL must deliver exactly what was asked.
    out += fmt::format(
        "asked for {} frames, the device may change it: {}\n",
        SdlAudioDevice::kPreferredBufferFrames,
        TryOpen(SdlAudioDevice::kPreferredBufferFrames, SDL_AUDIO_ALLOW_SAMPLES_CHANGE));
    out += fmt::format("asked for {} frames, SDL holds to it: {}\n",
                       SdlAudioDevice::kFallbackBufferFrames,
                       TryOpen(SdlAudioDevice::kFallbackBufferFrames, 0));
    out +=
        "not told by SDL: the device's own play-out buffer, the system mixer's delay and the "
        "input device's; they come on top of `keyfall-cli latency`.\n";
    // SDL counts the starts of a subsystem, so this undoes only the one above and leaves a game's
    // open audio running.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return out;
}

}  // namespace vandor::backends::desktop

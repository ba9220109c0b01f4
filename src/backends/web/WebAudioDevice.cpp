/*
 * Connects the mixer to the page's audio: the constructor gives the page a callback and a buffer,
 * and each pull renders the next frames into that buffer. The page keeps both addresses, so the
 * device must stay in place and buffer_ must not be resized.
 */
#include "backends/web/WebAudioDevice.h"

#include <algorithm>

#include "backends/web/BrowserCalls.h"
#include "engine/audio/AudioFormat.h"
#include "engine/core/Log.h"

namespace vandor::backends::web {

WebAudioDevice::WebAudioDevice(engine::audio::Mixer& mixer)
    : mixer_(mixer),
      buffer_(static_cast<std::size_t>(kBufferFrames) * engine::audio::kChannels, 0.0f) {
    open_ = kf_audio_open(engine::audio::kSampleRate, kBufferFrames, &WebAudioDevice::Pull, this,
                          buffer_.data()) != 0;
    if (!open_) {
        engine::Log::Warning("The page has no Web Audio; the game plays silently");
    } else {
        engine::Log::Info("Sound: Web Audio at {} Hz, {} frames a buffer",
                          engine::audio::kSampleRate, kBufferFrames);
    }
}

bool WebAudioDevice::Running() const {
    return open_ && kf_audio_running() != 0;
}

double WebAudioDevice::LatencySeconds() const {
    return open_ ? kf_audio_latency() : -1.0;
}

void WebAudioDevice::Pull(void* self, int frames) {
    auto& device = *static_cast<WebAudioDevice*>(self);
    // The buffer holds kBufferFrames frames, so a request for 2048 renders 1024 and a negative one
    // renders none.
    const int count = std::clamp(frames, 0, kBufferFrames);
    device.mixer_.Render(device.buffer_.data(), count);
}

}  // namespace vandor::backends::web

/*
 * Mixes a fixed set of tagged voices into an interleaved stereo float buffer. The game-thread
 * methods only queue commands; nothing changes until Render pops them, applies them to the voices,
 * adds each sounding voice into a cleared buffer and runs the limiter. Voices and limiter are
 * touched by the audio thread alone, so they need no lock, and atomics carry the counters back. A
 * cut voice loses its tag at once but sounds on for a short fade, so a new play on that tag takes
 * another voice.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace vandor::engine::audio {

namespace {
// Maps 16-bit samples to floats: -32768 becomes -1.0 and 16384 becomes 0.5.
constexpr float kInt16Scale = 1.0f / 32768.0f;
}

Mixer::Mixer() : limiter_(kSampleRate) {}

bool Mixer::Submit(const MixerCommand& command) {
    return queue_.Push(command);
}

bool Mixer::Play(int tag, const Sample& sample, float gainLeft, float gainRight, float rate,
                 int loop) {
    return Submit({MixerCommand::Kind::Play, tag, &sample, gainLeft, gainRight, rate, loop});
}

bool Mixer::Stop(int tag) {
    return Submit({MixerCommand::Kind::Stop, tag});
}

bool Mixer::SetGain(int tag, float gainLeft, float gainRight) {
    return Submit({MixerCommand::Kind::SetGain, tag, nullptr, gainLeft, gainRight});
}

bool Mixer::StopAll() {
    return Submit({MixerCommand::Kind::StopAll});
}

// A fade already running is not restarted, so releasing twice does not prolong it. Clearing the
// tag keeps later Stop and SetGain commands for it away from the dying voice.
void Mixer::Release(Voice& voice) {
    if (voice.sample != nullptr && voice.fadeLeft == 0) {
        voice.fadeLeft = kFadeFrames;
    }
    voice.tag = -1;
}

// Prefers an empty voice, then the fade with the fewest frames left, since it is the quietest to
// cut: with 4 of 64 left it plays at 1/16 gain. Null when every voice plays and none fades.
Mixer::Voice* Mixer::FreeVoice() {
    Voice* fading = nullptr;
    for (auto& voice : voices_) {
        if (voice.sample == nullptr) {
            return &voice;
        }
        if (voice.fadeLeft > 0 && (fading == nullptr || voice.fadeLeft < fading->fadeLeft)) {
            fading = &voice;
        }
    }
    // All busy: the fade closest to its end goes; the tags never outnumber the voices.
    return fading;
}

void Mixer::Apply(const MixerCommand& command) {
    switch (command.kind) {
        case MixerCommand::Kind::Play: {
            // Runs before the sample is checked, so a play without usable data still stops what
            // the tag was playing.
            for (auto& voice : voices_) {
                if (voice.tag == command.tag) {
                    Release(voice);
                }
            }
            // An empty sample must not reach a voice: with endless looping, MixOnGrid would get
            // runs of zero frames and never return.
            if (command.sample == nullptr || command.sample->FrameCount() == 0) {
                return;
            }
            Voice* voice = FreeVoice();
            if (voice == nullptr) {
                refusedPlays_.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            *voice = Voice{command.sample,
                           command.tag,
                           0.0,
                           std::clamp(static_cast<double>(command.rate), 0.125, 8.0),
                           command.gainLeft,
                           command.gainRight,
                           command.loop,
                           0};
            return;
        }
        case MixerCommand::Kind::Stop:
            for (auto& voice : voices_) {
                if (voice.tag == command.tag) {
                    Release(voice);
                }
            }
            return;
        case MixerCommand::Kind::SetGain:
            for (auto& voice : voices_) {
                if (voice.tag == command.tag) {
                    voice.gainLeft = command.gainLeft;
                    voice.gainRight = command.gainRight;
                }
            }
            return;
        case MixerCommand::Kind::StopAll:
            for (auto& voice : voices_) {
                Release(voice);
            }
            return;
    }
}

// Works in runs that end at the buffer's or the sample's end, so the inner loop needs no checks.
// With 100 frames of sample, position 90, one repeat and 30 frames wanted, it mixes 10, wraps,
// then mixes 20.
bool Mixer::MixOnGrid(Voice& voice, float* out, int frames) {
    const std::int16_t* data = voice.sample->data.data();
    const int length = voice.sample->FrameCount();
    const float left = voice.gainLeft * kInt16Scale;
    const float right = voice.gainRight * kInt16Scale;
    int done = 0;
    while (done < frames) {
        // Checked before mixing, so a voice that ends exactly with the buffer is freed by the next
        // Render and still counts as active until then.
        if (voice.position >= length) {
            if (voice.loopsLeft == 0) {
                voice.sample = nullptr;
                voice.tag = -1;
                return false;
            }
            // -1 is never counted down, which makes it repeat forever.
            if (voice.loopsLeft > 0) {
                --voice.loopsLeft;
            }
            voice.position -= length;
        }
        const int from = static_cast<int>(voice.position);
        const int count = std::min(frames - done, length - from);
        const std::int16_t* source = data + 2 * from;
        float* target = out + 2 * done;
        for (int i = 0; i < count; ++i) {
            target[2 * i] += static_cast<float>(source[2 * i]) * left;
            target[2 * i + 1] += static_cast<float>(source[2 * i + 1]) * right;
        }
        done += count;
        voice.position += count;
    }
    return true;
}

void Mixer::MixVoice(Voice& voice, float* out, int frames) {
    // The common case, a whole sample at its own rate, gets a loop without branches.
    if (voice.step == 1.0 && voice.fadeLeft == 0) {
        MixOnGrid(voice, out, frames);
        return;
    }
    const std::int16_t* data = voice.sample->data.data();
    const int length = voice.sample->FrameCount();
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= length) {
            if (voice.loopsLeft == 0) {
                voice.sample = nullptr;
                voice.tag = -1;
                voice.fadeLeft = 0;
                return;
            }
            if (voice.loopsLeft > 0) {
                --voice.loopsLeft;
            }
            // Subtracting instead of zeroing keeps the fraction: with 100 frames, position 100.5
            // continues at 0.5, so a loop at another rate stays in time.
            voice.position -= length;
        }
        // Falls in a straight line from 64/64 on the first fading frame to 1/64 on the last.
        const float gain =
            voice.fadeLeft > 0 ? static_cast<float>(voice.fadeLeft) / kFadeFrames : 1.0f;
        const int index = static_cast<int>(voice.position);
        float left = data[2 * index] * kInt16Scale;
        float right = data[2 * index + 1] * kInt16Scale;
        const float fraction = static_cast<float>(voice.position - index);
        // At position 10.25, with 0.4 in frame 10 and 0.8 in frame 11, the result is 0.5. After
        // the last frame the neighbour is frame 0 if a repeat follows, otherwise the last frame
        // itself.
        if (fraction > 0.0f) {
            // Off the sample grid (rate != 1): straight-line interpolation.
            const int next = index + 1 < length ? index + 1 : (voice.loopsLeft != 0 ? 0 : index);
            left += (data[2 * next] * kInt16Scale - left) * fraction;
            right += (data[2 * next + 1] * kInt16Scale - right) * fraction;
        }
        out[2 * i] += left * voice.gainLeft * gain;
        out[2 * i + 1] += right * voice.gainRight * gain;
        voice.position += voice.step;
        // Release has already cleared the tag, so dropping the sample is enough to free the voice.
        if (voice.fadeLeft > 0 && --voice.fadeLeft == 0) {
            voice.sample = nullptr;
            return;
        }
    }
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) {
        return;
    }
    // At most one queue's worth: a producer that keeps pushing must not hold the
    // callback in this loop.
    MixerCommand command;
    // The count is tested before Pop, so no command is taken and then lost at the limit; the rest
    // wait for the next Render.
    for (std::size_t taken = 0; taken < kQueueCapacity && queue_.Pop(command); ++taken) {
        Apply(command);
    }
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
    int active = 0;
    for (auto& voice : voices_) {
        if (voice.sample != nullptr) {
            MixVoice(voice, out, frames);
            // Looks again because MixVoice may just have ended the voice.
            active += voice.sample != nullptr ? 1 : 0;
        }
    }
    limiter_.Process(out, frames);
    activeVoices_.store(active, std::memory_order_relaxed);
    // Updated last: a thread that sees the new total through FramesRendered also sees the voice
    // count stored before it.
    framesRendered_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_acq_rel);
}

}  // namespace vandor::engine::audio

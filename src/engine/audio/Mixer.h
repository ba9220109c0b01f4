#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/Sample.h"
#include "engine/audio/SoftLimiter.h"
#include "engine/audio/SpscQueue.h"

namespace vandor::engine::audio {

// What the game thread asks of the mixer. A tag names a playback slot of the
// caller (a pool stream or an engine voice); a new play on a tag replaces
// what the tag played.
struct MixerCommand {
    enum class Kind : std::uint8_t { Play, Stop, SetGain, StopAll };

    Kind kind = Kind::Stop;
    int tag = -1;
    const Sample* sample = nullptr;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    float rate = 1.0f;
    int loop = 0;  // extra repeats; -1 forever
};

// 48 kHz stereo float mixer with a fixed voice array and a soft limiter. The
// game thread submits commands; Render, called from the audio callback,
// takes them over and mixes without allocating, locking or touching files.
// Samples handed over must outlive their play (SampleBank keeps them).
class Mixer {
  public:
    // Physical voices: every tag the callers use, plus room for the short
    // fade-outs of cut voices.
    static constexpr int kVoiceCount = 48;
    static constexpr std::size_t kQueueCapacity = 1024;
    // A cut voice fades over this many frames instead of clicking.
    static constexpr int kFadeFrames = 64;

    Mixer();

    // Game thread. False when the queue is full (the command is dropped).
    bool Submit(const MixerCommand& command);
    bool Play(int tag, const Sample& sample, float gainLeft, float gainRight, float rate = 1.0f,
              int loop = 0);
    bool Stop(int tag);
    bool SetGain(int tag, float gainLeft, float gainRight);
    bool StopAll();

    // Audio thread: mixes `frames` interleaved stereo frames into `out`.
    void Render(float* out, int frames);

    // Frames rendered so far: the mixer's own clock, readable from any thread.
    std::uint64_t FramesRendered() const { return framesRendered_.load(std::memory_order_acquire); }
    double SecondsRendered() const { return static_cast<double>(FramesRendered()) / kSampleRate; }
    // Voices sounding after the last Render (for tests and meters).
    int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
    // Plays that found every voice busy and none fading, so they never started; the
    // audio thread only counts them (it may not log), the game thread reports them.
    std::uint64_t RefusedPlays() const { return refusedPlays_.load(std::memory_order_relaxed); }

  private:
    struct Voice {
        const Sample* sample = nullptr;
        int tag = -1;
        double position = 0.0;
        double step = 1.0;
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
        int loopsLeft = 0;
        int fadeLeft = 0;  // > 0: fading out, tag already released
    };

    void Apply(const MixerCommand& command);
    void Release(Voice& voice);
    Voice* FreeVoice();
    static void MixVoice(Voice& voice, float* out, int frames);
    // Rate 1, no fade: false once the voice ended.
    static bool MixOnGrid(Voice& voice, float* out, int frames);

    SpscQueue<MixerCommand, kQueueCapacity> queue_;
    std::array<Voice, kVoiceCount> voices_{};
    SoftLimiter limiter_;
    std::atomic<std::uint64_t> framesRendered_{0};
    std::atomic<int> activeVoices_{0};
    std::atomic<std::uint64_t> refusedPlays_{0};
};

}  // namespace vandor::engine::audio

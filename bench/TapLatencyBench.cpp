// Tap to sound inside the game, on simulated time with the real pieces: the
// frame scheduler, MidiPlayer, AudioManager, the pool bridge, MixerSoundOutput
// and the Mixer, fed by a simulated audio device that asks for 256 frames
// every 5.33 ms. The display's frame clock (59.94 Hz) and the audio clock are
// unrelated, as on a real device, so taps land at every phase of the audio
// buffer. Measured: from the touch being handled (inside a frame's update) to
// the note's first sample leaving the mixer (the Render that produces it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "audio/MidiPlayer.h"
#include "backends/common/DiskFileSystem.h"
#include "backends/common/DiskResources.h"
#include "backends/headless/FixedScreen.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/ManualClock.h"
#include "backends/headless/MemoryPreferences.h"
#include "backends/headless/RecordingClipboard.h"
#include "backends/headless/ScriptedInput.h"
#include "backends/headless/ScriptedWebRequests.h"
#include "engine/audio/MixerSoundOutput.h"
#include "engine/core/GameContext.h"
#include "engine/core/Log.h"

namespace {

using namespace vandor;
namespace audio = engine::audio;

constexpr double kFrameSeconds = 1.0 / 59.94;
constexpr int kBufferFrames = 256;
constexpr double kBufferSeconds = static_cast<double>(kBufferFrames) / audio::kSampleRate;

struct TapFigures {
    std::vector<double> total;      // touch handled -> first sample rendered
    std::vector<double> frameWait;  // touch handled -> the frame whose scheduler plays it
    std::vector<double> handOver;   // that frame -> the next audio callback
};

// One simulated device running many taps.
class TapRig {
  public:
    TapRig()
        : clock_(static_cast<float>(kFrameSeconds)),
          files_((std::filesystem::temp_directory_path() / "keyfall-tap-latency").string()),
          resources_(backends::DefaultAssetsDirectory()),
          sound_(resources_, mixer_),
          context_(engine::PlatformServices{clock_, files_, resources_, preferences_, sound_,
                                            input_, screen_, device_, web_, clipboard_}),
          scope_(context_) {
        keyfall::MidiPlayer::Instance().Initialize();
        context_.AddUpdate([this] { HandleTouch(); });
    }

    bool Ready() const { return keyfall::MidiPlayer::Instance().IsInitialized(); }

    TapFigures Run(int taps, unsigned seed) {
        TapFigures figures;
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> gap(1, 4);
        std::vector<float> buffer(kBufferFrames * audio::kChannels);
        for (int tap = 0; tap < taps; ++tap) {
            for (int idle = gap(random); idle > 0; --idle) {
                Frame(buffer);
            }
            tapNow_ = true;
            handledAt_ = -1.0;
            playedAt_ = -1.0;
            heardAt_ = -1.0;
            while (heardAt_ < 0.0) {
                Frame(buffer);
            }
            figures.total.push_back(heardAt_ - handledAt_);
            figures.frameWait.push_back(playedAt_ - handledAt_);
            figures.handOver.push_back(heardAt_ - playedAt_);
            // Quiet again before the next tap, so its first sample stands out.
            mixer_.StopAll();
            while (mixer_.ActiveVoices() > 0 || !Silent(buffer)) {
                Callback(buffer);
            }
        }
        return figures;
    }

  private:
    void HandleTouch() {
        if (!tapNow_) {
            return;
        }
        tapNow_ = false;
        handledAt_ = frameTime_;
        keyfall::NoteData note;
        note.nodeID = 60;
        note.volume = 0.8f;
        keyfall::MidiPlayer::Instance().PlayPianoNotes({note}, 1.0f, true, 0.0f);
    }

    // The callbacks due before the next frame starts, then the frame itself.
    void Frame(std::vector<float>& buffer) {
        const double next = frameTime_ + kFrameSeconds;
        while (nextCallback_ < next) {
            Callback(buffer);
        }
        frameTime_ = next;
        clock_.Advance();
        const std::size_t pending = context_.Routines().RunningCount();
        context_.Tick();
        if (handledAt_ >= 0.0 && playedAt_ < 0.0 && pending > 0 &&
            context_.Routines().RunningCount() == 0) {
            playedAt_ = frameTime_;
        }
    }

    void Callback(std::vector<float>& buffer) {
        const double at = nextCallback_;
        nextCallback_ += kBufferSeconds;
        mixer_.Render(buffer.data(), kBufferFrames);
        if (playedAt_ >= 0.0 && heardAt_ < 0.0) {
            for (int i = 0; i < kBufferFrames; ++i) {
                if (buffer[static_cast<std::size_t>(2 * i)] != 0.0f) {
                    heardAt_ = at + static_cast<double>(i) / audio::kSampleRate;
                    break;
                }
            }
        }
    }

    static bool Silent(const std::vector<float>& buffer) {
        return std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == 0.0f; });
    }

    backends::headless::ManualClock clock_;
    backends::DiskFileSystem files_;
    backends::DiskResources resources_;
    backends::headless::MemoryPreferences preferences_;
    audio::Mixer mixer_;
    audio::MixerSoundOutput sound_;
    backends::headless::ScriptedInput input_;
    backends::headless::FixedScreen screen_;
    backends::headless::HeadlessDevice device_;
    backends::headless::RecordingClipboard clipboard_;
    backends::headless::ScriptedWebRequests web_{clock_};
    engine::GameContext context_;
    engine::GameContext::Scope scope_;

    double frameTime_ = 0.0;
    double nextCallback_ = 0.0;
    bool tapNow_ = false;
    double handledAt_ = -1.0;
    double playedAt_ = -1.0;
    double heardAt_ = -1.0;
};

double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

double Min(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void BM_TapToFirstSample(benchmark::State& state) {
    TapRig rig;
    if (!rig.Ready()) {
        state.SkipWithError("the piano samples did not load");
        return;
    }
    TapFigures figures;
    for (auto _ : state) {
        figures = rig.Run(2000, 7);
    }
    if (std::any_of(figures.total.begin(), figures.total.end(), [](double v) { return v < 0.0; })) {
        state.SkipWithError("a tap was measured before it was handled");
        return;
    }
    auto ms = [](double seconds) { return seconds * 1000.0; };
    state.counters["taps"] = static_cast<double>(figures.total.size());
    state.counters["total_min_ms"] = ms(Min(figures.total));
    state.counters["total_mean_ms"] = ms(Mean(figures.total));
    state.counters["total_max_ms"] = ms(Max(figures.total));
    state.counters["frame_wait_max_ms"] = ms(Max(figures.frameWait));
    state.counters["handover_mean_ms"] = ms(Mean(figures.handOver));
    state.counters["handover_max_ms"] = ms(Max(figures.handOver));
    state.counters["bound_ms"] = ms(kFrameSeconds + kBufferSeconds);
    state.counters["device_buffer_ms"] = ms(kBufferSeconds);
}

}  // namespace

BENCHMARK(BM_TapToFirstSample)->Iterations(1)->Unit(benchmark::kMillisecond);

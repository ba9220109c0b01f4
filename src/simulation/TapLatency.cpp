/*
 * Measures how long a simulated tap takes to become sound, using two independent clocks: one for
 * logic frames, one for the sound card's callbacks. MeasureTapLatency checks the options, builds a
 * TapRig and lets it run the taps; for every tap the rig handles whichever comes first, the touch,
 * the next frame or the next callback, until a sample is heard. A touch passes through three
 * moments, handled, played and heard, which the frame and callback steps fill in and which become
 * the figures. Summarize reduces one list of figures to milliseconds.
 */
#include "simulation/TapLatency.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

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
#include "platform/AdNetwork.h"
#include "platform/AnalyticsSink.h"

namespace vandor::keyfall {

namespace {

namespace audio = engine::audio;

// Taps come up to this long after the previous note fell silent.
constexpr double kTapSpreadSeconds = 0.02;
// A note that has not sounded after this long never will.
constexpr double kGiveUpSeconds = 2.0;

// One simulated device: a game context on a manual clock, and a sound card
// whose callbacks come on a clock of their own.
class TapRig {
  public:
    explicit TapRig(const TapLatencyOptions& options)
        : framePeriod_(1.0 / options.logicHz),
          bufferFrames_(options.bufferFrames),
          bufferPeriod_(static_cast<double>(options.bufferFrames) / audio::kSampleRate),
          clock_(static_cast<float>(framePeriod_)),
          files_((std::filesystem::temp_directory_path() / "keyfall-tap-latency").string()),
          resources_(backends::DefaultAssetsDirectory()),
          sound_(resources_, mixer_),
          context_(engine::PlatformServices{clock_, files_, resources_, preferences_, sound_,
                                            input_, screen_, device_, web_, clipboard_, ads_, ads_,
                                            analytics_}),
          scope_(context_),
          buffer_(static_cast<std::size_t>(options.bufferFrames * audio::kChannels)) {
        MidiPlayer::Instance().Initialize();
        context_.AddUpdate([this] { HandleTouch(); });
    }

    bool Ready() const { return MidiPlayer::Instance().IsInitialized(); }

    bool Run(const TapLatencyOptions& options, TapLatencyFigures& figures) {
        std::mt19937 random(options.seed);
        std::uniform_real_distribution<double> spread(0.0, kTapSpreadSeconds);
        // The card's clock starts at any phase of the frames'.
        callbackOrigin_ = std::uniform_real_distribution<double>(0.0, bufferPeriod_)(random);
        for (int tap = 0; tap < options.taps; ++tap) {
            // Starting from the later of the two next events keeps the touch from falling in the
            // past of either clock. The random part then moves it by up to 20 ms, so it meets
            // different phases of both.
            const double touchAt = std::max(NextFrameTime(), NextCallbackTime()) + spread(random);
            if (!MeasureOne(touchAt, figures)) {
                return false;
            }
            // Quiet again before the next tap, so its first sample stands out.
            mixer_.StopAll();
            // Both conditions matter: the voices may have ended while the last rendered buffer
            // still holds their tail. Draining moves the card's clock but no frames, and
            // MeasureOne lets the frames catch up in time order.
            while (mixer_.ActiveVoices() > 0 || !Silent()) {
                Callback();
            }
        }
        return true;
    }

  private:
    bool MeasureOne(double touchAt, TapLatencyFigures& figures) {
        touched_ = false;
        handledAt_ = playedAt_ = heardAt_ = -1.0;
        while (heardAt_ < 0.0) {
            const double frame = NextFrameTime();
            const double callback = NextCallbackTime();
            // Judged on frame time, so a lost note ends the measurement after about two simulated
            // seconds.
            if (frame - touchAt > kGiveUpSeconds) {
                return false;
            }
            // On a tie the touch goes first, so one landing exactly on a frame is read by that
            // frame with an input wait of 0. Taking the touch advances neither clock; the loop
            // just looks again.
            if (!touched_ && touchAt <= frame && touchAt <= callback) {
                touched_ = true;
            } else if (frame <= callback) {
                Frame();
            } else {
                Callback();
            }
        }
        figures.total.push_back(heardAt_ - touchAt);
        // These three parts meet end to end, so for every tap they add up to the total.
        figures.inputWait.push_back(handledAt_ - touchAt);
        figures.frameWait.push_back(playedAt_ - handledAt_);
        figures.handOver.push_back(heardAt_ - playedAt_);
        return true;
    }

    // Whole periods from the start, so the clocks never drift over many taps.
    double NextFrameTime() const { return static_cast<double>(frames_ + 1) * framePeriod_; }
    // The first callback comes at the origin itself and the next one buffer period later, whereas
    // the first logic frame comes one full period after zero.
    double NextCallbackTime() const {
        return callbackOrigin_ + static_cast<double>(callbacks_) * bufferPeriod_;
    }

    void HandleTouch() {
        // Runs on every frame, so it must ignore frames without a touch and those after the touch
        // was handled, or the note would be played again.
        if (!touched_ || handledAt_ >= 0.0) {
            return;
        }
        // Frame has already counted the current frame, so this is the time of the frame now
        // running.
        handledAt_ = static_cast<double>(frames_) * framePeriod_;
        NoteData note;
        note.nodeID = 60;
        note.volume = 0.8f;
        MidiPlayer::Instance().PlayPianoNotes({note}, 1.0f, true, 0.0f);
    }

    void Frame() {
        ++frames_;
        clock_.Advance();
        // The start of the note is seen from outside, as the tick in which the running routines
        // drop to none. Counting before the tick makes sure some were waiting; any other routine
        // still running would hide the moment.
        const std::size_t pending = context_.Routines().RunningCount();
        context_.Tick();
        if (handledAt_ >= 0.0 && playedAt_ < 0.0 && pending > 0 &&
            context_.Routines().RunningCount() == 0) {
            playedAt_ = static_cast<double>(frames_) * framePeriod_;
        }
    }

    void Callback() {
        // Read before the counter moves on, since this is the time at which the buffer's first
        // sample leaves.
        const double at = NextCallbackTime();
        ++callbacks_;
        mixer_.Render(buffer_.data(), bufferFrames_);
        // The buffer is rendered in any case to keep the mixer in step with the card; its samples
        // are searched just between the start of the note and its first sound.
        if (playedAt_ < 0.0 || heardAt_ >= 0.0) {
            return;
        }
        for (int i = 0; i < bufferFrames_; ++i) {
            // The samples are interleaved, so this looks at the first channel of each frame. A hit
            // at frame 64 of a 128-frame buffer counts as half a buffer period after the callback.
            if (buffer_[static_cast<std::size_t>(audio::kChannels * i)] != 0.0f) {
                heardAt_ = at + static_cast<double>(i) / audio::kSampleRate;
                return;
            }
        }
    }

    bool Silent() const {
        return std::all_of(buffer_.begin(), buffer_.end(), [](float v) { return v == 0.0f; });
    }

    // Members are built in this order: the context takes references to the services above it, and
    // the scope needs the context, so both must stay below what they use.
    double framePeriod_;
    int bufferFrames_;
    double bufferPeriod_;
    backends::headless::ManualClock clock_;
    backends::DiskFileSystem files_;
    backends::DiskResources resources_;
    backends::headless::MemoryPreferences preferences_;
    audio::Mixer mixer_;
    audio::MixerSoundOutput sound_;
    backends::headless::ScriptedInput input_;
    backends::headless::FixedScreen screen_;
    backends::headless::HeadlessDevice device_;
    backends::headless::ScriptedWebRequests web_{clock_};
    backends::headless::RecordingClipboard clipboard_;
    platform::NoAdNetwork ads_;
    platform::NoAnalyticsSink analytics_;
    engine::GameContext context_;
    engine::GameContext::Scope scope_;
    std::vector<float> buffer_;

    double callbackOrigin_ = 0.0;
    long long frames_ = 0;
    long long callbacks_ = 0;
    bool touched_ = false;
    double handledAt_ = -1.0;
    double playedAt_ = -1.0;
    double heardAt_ = -1.0;
};

}  // namespace

std::optional<TapLatencyFigures> MeasureTapLatency(const TapLatencyOptions& options,
                                                   std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<TapLatencyFigures> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    if (options.logicHz < kMinLogicHz || options.logicHz > kMaxLogicHz) {
        return fail("the logic rate must be " + std::to_string(kMinLogicHz) + " to " +
                    std::to_string(kMaxLogicHz) + " Hz");
    }
    if (options.bufferFrames < kMinBufferFrames || options.bufferFrames > kMaxBufferFrames) {
        return fail("the buffer must be " + std::to_string(kMinBufferFrames) + " to " +
                    std::to_string(kMaxBufferFrames) + " frames");
    }
    if (options.taps <= 0) {
        return fail("at least one tap is needed");
    }
    auto rig = std::make_unique<TapRig>(options);
    if (!rig->Ready()) {
        return fail("the piano samples did not load");
    }
    TapLatencyFigures figures;
    // One silent tap discards the figures gathered so far, so a caller never gets lists shorter
    // than the number of taps it asked for.
    if (!rig->Run(options, figures)) {
        return fail("a tapped note never sounded");
    }
    return figures;
}

TapLatencySummary Summarize(const std::vector<double>& seconds) {
    TapLatencySummary summary;
    // No values give zeros, which also avoids taking the minimum of an empty range and dividing by
    // zero. For 0.001 and 0.003 s the result is 1, 2 and 3 ms as minimum, mean and maximum.
    if (seconds.empty()) {
        return summary;
    }
    double sum = 0.0;
    for (double v : seconds) {
        sum += v;
    }
    summary.minMs = *std::min_element(seconds.begin(), seconds.end()) * 1000.0;
    summary.maxMs = *std::max_element(seconds.begin(), seconds.end()) * 1000.0;
    summary.meanMs = sum / static_cast<double>(seconds.size()) * 1000.0;
    return summary;
}

}  // namespace vandor::keyfall

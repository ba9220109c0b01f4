/*
 * Logs sound calls with their game time and can later play the log through the real mixer. Two
 * records are kept: plays_ and stopped_ for inspection, and operations_ for replay, which relies
 * on call order. Ids are handed out here without a real output, so an operation stores the id it
 * returned and Replay maps it to the real one. Voice state is worked out from the clock and the
 * clip lengths.
 */
#include "backends/headless/RecordingSoundOutput.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/Mixer.h"
#include "engine/audio/MixerSoundOutput.h"
#include "engine/audio/SampleDecoder.h"

namespace vandor::backends::headless {

namespace audio = engine::audio;

// Stamps the current game time. The meaning of the three numbers depends on the kind, and
// Replay::Apply must read them in the same way.
RecordingSoundOutput::Operation RecordingSoundOutput::Op(Operation::Kind kind, int first,
                                                         int second, int third) const {
    Operation op;
    op.kind = kind;
    op.time = clock_.Time();
    op.first = first;
    op.second = second;
    op.third = third;
    return op;
}

bool RecordingSoundOutput::IsMissing(const std::string& name) const {
    return std::find(missing.begin(), missing.end(), name) != missing.end();
}

// An existing pool is released first, so the log shows ReleasePool before the new MakePool and
// sound ids start again at 1.
void RecordingSoundOutput::MakePool(int maxStreams) {
    ReleasePool();
    hasPool_ = true;
    maxStreams_ = maxStreams;
    Record(Op(Operation::Kind::MakePool, maxStreams));
}

void RecordingSoundOutput::ReleasePool() {
    // Releasing without a pool leaves no operation, so a repeated release does not clutter the
    // log.
    if (hasPool_) {
        Record(Op(Operation::Kind::ReleasePool));
    }
    hasPool_ = false;
    names_.clear();
}

// shrink_to_fit asks for the memory back, as clear() alone keeps the capacity. Loaded names and
// voice state stay, so ids already handed out still work live. In a later mix they map to -1,
// since their load operations are gone.
void RecordingSoundOutput::ForgetHistory() {
    plays_.clear();
    plays_.shrink_to_fit();
    stopped_.clear();
    stopped_.shrink_to_fit();
    operations_.clear();
    operations_.shrink_to_fit();
}

int RecordingSoundOutput::Load(const std::string& resourceName, int priority) {
    // Called before the checks and before the time is taken, so it runs for missing names too, and
    // can still change `missing` for this very load.
    if (onLoad) {
        onLoad(resourceName);
    }
    // A failed load uses up no id and leaves no operation.
    if (!hasPool_ || IsMissing(resourceName)) {
        return -1;
    }
    // Loading a name twice adds it twice, giving two ids.
    names_.push_back(resourceName);
    // Sound pools hand out ids from 1.
    const int id = static_cast<int>(names_.size());
    Operation op = Op(Operation::Kind::Load, priority);
    op.name = resourceName;
    op.result = id;
    Record(std::move(op));
    return id;
}

int RecordingSoundOutput::Play(int soundId, float leftVolume, float rightVolume, int priority,
                               int loop, float rate) {
    std::string name;
    // Ids are one-based and the list zero-based: id 3 reads names_[2]. For an id outside the range
    // the name stays empty.
    if (hasPool_ && soundId >= 1 && soundId <= static_cast<int>(names_.size())) {
        name = names_[static_cast<std::size_t>(soundId - 1)];
    }
    // A negative right volume means "same as left": 0.8 and -1 are listed as 0.8 and 0.8. The
    // operation below keeps the raw -1 and passes it on in the replay.
    plays_.push_back({clock_.Time(), soundId, leftVolume,
                      rightVolume < 0 ? leftVolume : rightVolume, priority, loop, rate, name});
    // A play of an unknown sound is still recorded but returns stream 0. Stream ids run on across
    // pools, so one id never names two streams.
    const int stream = name.empty() ? 0 : nextStream_++;
    Operation op = Op(Operation::Kind::Play, soundId, priority, loop);
    op.left = leftVolume;
    op.right = rightVolume;
    op.rate = rate;
    op.result = stream;
    Record(std::move(op));
    return stream;
}

void RecordingSoundOutput::Stop(int streamId) {
    stopped_.push_back(streamId);
    Record(Op(Operation::Kind::Stop, streamId));
}

// The name stays in the list, because removing it would shift the ids of later sounds. The result
// tells only whether the id is in range.
bool RecordingSoundOutput::Unload(int soundId) {
    Record(Op(Operation::Kind::Unload, soundId));
    return soundId >= 1 && soundId <= static_cast<int>(names_.size());
}

void RecordingSoundOutput::CreateVoices(int count) {
    DestroyVoices();
    // The table is held to the mixer output's slot limit, while the operation keeps the count as
    // asked.
    voices_.Reset(std::clamp(count, 0, audio::MixerSoundOutput::kMaxSlots));
    Record(Op(Operation::Kind::CreateVoices, count));
}

void RecordingSoundOutput::DestroyVoices() {
    if (voices_.Count() > 0) {
        Record(Op(Operation::Kind::DestroyVoices));
    }
    voices_.Reset(0);
}

int RecordingSoundOutput::LoadClip(const std::string& resourceName) {
    if (onLoad) {
        onLoad(resourceName);
    }
    if (IsMissing(resourceName)) {
        return -1;
    }
    // Clip handles are zero-based, unlike sound ids, and need no pool: the first clip is 0.
    clipNames_.push_back(resourceName);
    const int clip = static_cast<int>(clipNames_.size()) - 1;
    Operation op = Op(Operation::Kind::LoadClip);
    op.name = resourceName;
    op.result = clip;
    Record(std::move(op));
    return clip;
}

// Handles start again at 0 afterwards, so old ones must not be kept. Cached lengths are stored by
// name and survive.
void RecordingSoundOutput::ReleaseClips() {
    clipNames_.clear();
    Record(Op(Operation::Kind::ReleaseClips));
}

// The handle must be valid, as it is not checked here; PlayOnVoice checks it first.
double RecordingSoundOutput::ClipLength(int clip) const {
    const std::string& name = clipNames_[static_cast<std::size_t>(clip)];
    auto found = lengths_.find(name);
    if (found != lengths_.end()) {
        return found->second;
    }
    // Only the header is read; without the resources a clip counts as over at once.
    double length = 0.0;
    if (resources_ != nullptr) {
        if (auto bytes = resources_->LoadBytes(name)) {
            length = audio::ProbeDuration(*bytes).value_or(0.0);
        }
    }
    // A length of 0 after a failed read is cached as well, so the file is not tried again.
    lengths_.emplace(name, length);
    return length;
}

bool RecordingSoundOutput::IsVoicePlaying(int voice) const {
    return voices_.IsPlaying(voice, clock_.Time());
}

float RecordingSoundOutput::VoicePosition(int voice) const {
    return static_cast<float>(voices_.Position(voice, clock_.Time()));
}

void RecordingSoundOutput::PlayOnVoice(int voice, int clip, float volume) {
    // An invalid voice or clip is dropped before anything is recorded, unlike a pool play with an
    // unknown id.
    if (!voices_.IsValid(voice) || clip < 0 || clip >= static_cast<int>(clipNames_.size())) {
        return;
    }
    plays_.push_back({clock_.Time(), clip, volume, volume, 0, 0, 1.0f,
                      clipNames_[static_cast<std::size_t>(clip)], voice});
    // Starts the voice in the table with the clip's length, which lets the voice queries answer
    // from game time without audio running.
    voices_.Start(voice, 0, clip, ClipLength(clip), 0, clock_.Time());
    Operation op = Op(Operation::Kind::PlayOnVoice, voice, clip);
    op.left = volume;
    Record(std::move(op));
}

void RecordingSoundOutput::StopVoice(int voice) {
    voices_.Stop(voice);
    Record(Op(Operation::Kind::StopVoice, voice));
}

// Goes to the operation log only; the volume in plays_ remains the one the play began with.
void RecordingSoundOutput::SetVoiceVolume(int voice, float volume) {
    Operation op = Op(Operation::Kind::SetVoiceVolume, voice);
    op.left = volume;
    Record(std::move(op));
}

// Plays the recorded calls into a real output, translating the ids the
// recording handed out into the ones the real output hands out.
class RecordingSoundOutput::Replay {
  public:
    explicit Replay(audio::MixerSoundOutput& output) : output_(output) {}

    void Apply(const Operation& op) {
        using Kind = Operation::Kind;
        switch (op.kind) {
            case Kind::MakePool:
                output_.MakePool(op.first);
                // Sound ids restart with each pool, so old entries must go or a stale id could
                // reach a sound of the former pool.
                sounds_.clear();
                break;
            case Kind::ReleasePool:
                output_.ReleasePool();
                sounds_.clear();
                break;
            case Kind::Load:
                sounds_[op.result] = output_.Load(op.name, op.first);
                break;
            case Kind::Play:
                // The stream map is not cleared with the pool, since recorded stream ids do not
                // restart.
                streams_[op.result] = output_.Play(Map(sounds_, op.first), op.left, op.right,
                                                   op.second, op.third, op.rate);
                break;
            case Kind::Stop:
                output_.Stop(Map(streams_, op.first));
                break;
            case Kind::Unload:
                output_.Unload(Map(sounds_, op.first));
                break;
            case Kind::CreateVoices:
                output_.CreateVoices(op.first);
                break;
            case Kind::DestroyVoices:
                output_.DestroyVoices();
                break;
            case Kind::LoadClip:
                clips_[op.result] = output_.LoadClip(op.name);
                break;
            case Kind::ReleaseClips:
                output_.ReleaseClips();
                clips_.clear();
                break;
            case Kind::PlayOnVoice:
                output_.PlayOnVoice(op.first, Map(clips_, op.second), op.left);
                break;
            case Kind::StopVoice:
                output_.StopVoice(op.first);
                break;
            case Kind::SetVoiceVolume:
                output_.SetVoiceVolume(op.first, op.left);
                break;
        }
    }

  private:
    // An id without an entry becomes -1, so a play of an unknown sound is still passed on, as an
    // invalid id.
    static int Map(const std::unordered_map<int, int>& ids, int id) {
        auto found = ids.find(id);
        return found == ids.end() ? -1 : found->second;
    }

    audio::MixerSoundOutput& output_;
    std::unordered_map<int, int> sounds_;
    std::unordered_map<int, int> streams_;
    std::unordered_map<int, int> clips_;
};

// Alternates between rendering up to an operation's time and applying it, so a call affects only
// the samples after it. Operations at the same time render nothing between them and apply in
// recorded order.
std::vector<float> RecordingSoundOutput::MixOffline(const platform::Resources& samples,
                                                    float seconds) const {
    // Computed in double and rounded to whole frames; a negative length gives an empty result.
    const auto total =
        static_cast<std::size_t>(std::max(0.0, std::round(double(seconds) * audio::kSampleRate)));
    std::vector<float> out(total * audio::kChannels, 0.0f);
    audio::Mixer mixer;
    audio::MixerSoundOutput output(samples, mixer);
    Replay replay(output);
    std::size_t rendered = 0;
    auto renderTo = [&](std::size_t frame) {
        // In pieces no larger than a device buffer, as the callback would.
        constexpr std::size_t kPiece = 256;
        while (rendered < frame) {
            // A stretch of 600 frames is rendered as 256, 256 and 88. The offset counts floats,
            // not frames: with two channels, frame 256 begins at float 512.
            const std::size_t count = std::min(kPiece, frame - rendered);
            mixer.Render(out.data() + rendered * audio::kChannels, static_cast<int>(count));
            rendered += count;
        }
    };
    for (const auto& operation : operations_) {
        const double at = std::round(double(operation.time) * audio::kSampleRate);
        // Operations past the end are held to `total`; they are still applied but add no samples.
        renderTo(std::min(total, static_cast<std::size_t>(std::max(0.0, at))));
        replay.Apply(operation);
    }
    // Renders what still sounds after the last operation, up to the requested length.
    renderTo(total);
    return out;
}

std::vector<float> RecordingSoundOutput::MixOffline(float seconds) const {
    if (resources_ == nullptr) {
        throw std::logic_error("RecordingSoundOutput::MixOffline needs the packaged resources");
    }
    return MixOffline(*resources_, seconds);
}

}  // namespace vandor::backends::headless

/*
 * Plays pool streams and numbered voices through the mixer by turning both into tags: a stream
 * uses its slot number, a voice its index plus kVoiceTagBase. The mixer does not report when a
 * sound ends, so pool_ and voices_ keep their own account from start time, length and Now().
 * Decoded samples live in bank_, while poolSamples_ and clips_ hold only handles to them. MakePool
 * has to come before Load and Play, which refuse without a pool.
 */
#include "engine/audio/MixerSoundOutput.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"

namespace vandor::engine::audio {

MixerSoundOutput::MixerSoundOutput(const platform::Resources& resources, Mixer& mixer)
    : resources_(resources), mixer_(mixer) {}

MixerSoundOutput::~MixerSoundOutput() = default;

// Every command's result passes through here. The drop count rises each time, but only the first
// drop is logged, so a full queue cannot flood the log.
void MixerSoundOutput::Send(bool accepted) {
    if (!accepted && dropped_++ == 0) {
        Log::Warning("Sound: the mixer's command queue is full; sounds are dropped");
    }
    // Refusals happen on the audio thread; the first one seen is told here, once.
    if (!refusalLogged_ && mixer_.RefusedPlays() > 0) {
        refusalLogged_ = true;
        Log::Warning(
            "Sound: a sound did not start, every mixer voice was busy (counted from now on, "
            "not logged again)");
    }
}

// Releases the old pool first, so sound ids from before the call no longer hold.
void MixerSoundOutput::MakePool(int maxStreams) {
    ReleasePool();
    hasPool_ = true;
    pool_.Reset(std::clamp(maxStreams, 1, kMaxSlots));
}

// The stops go out before Reset, which discards the record of which slots were started. A stop for
// a sound that has already ended finds no voice with its tag and does nothing.
void MixerSoundOutput::ReleasePool() {
    for (int slot = 0; slot < pool_.Count(); ++slot) {
        if (pool_.At(slot).started) {
            Send(mixer_.Stop(slot));
        }
    }
    pool_.Reset(0);
    poolSamples_.clear();
    hasPool_ = false;
}

// The id is the list position plus one, so the first sound gets 1. Loading a name twice gives two
// ids.
int MixerSoundOutput::Load(const std::string& resourceName, int /*priority*/) {
    if (!hasPool_) {
        return -1;
    }
    const int handle = bank_.Load(resources_, resourceName);
    if (handle < 0) {
        return -1;
    }
    poolSamples_.push_back(handle);
    return static_cast<int>(poolSamples_.size());
}

// Gives -1 for an id out of range and also for an unloaded one, whose entry holds -1.
int MixerSoundOutput::PoolHandle(int soundId) const {
    if (soundId < 1 || soundId > static_cast<int>(poolSamples_.size())) {
        return -1;
    }
    return poolSamples_[static_cast<std::size_t>(soundId - 1)];
}

const Sample* MixerSoundOutput::Playable(int bankHandle) {
    const Sample* sample = bank_.Get(bankHandle);
    if (sample == nullptr && bank_.Decoding(bankHandle) && undecodedPlays_++ == 0) {
        Log::Warning("Sound: a sample still decoding was not played (counted, not logged again)");
    }
    return sample;
}

// Returns the new stream's id, or 0 when nothing was started: no pool, no decoded sample or no
// slot for this priority.
int MixerSoundOutput::Play(int soundId, float leftVolume, float rightVolume, int priority, int loop,
                           float rate) {
    const Sample* sample = hasPool_ ? Playable(PoolHandle(soundId)) : nullptr;
    if (sample == nullptr) {
        return 0;
    }
    const double now = Now();
    const int slot = pool_.ChooseForPool(priority, now);
    if (slot < 0) {
        return 0;
    }
    // A negative right volume means the same as the left.
    const float right = rightVolume < 0.0f ? leftVolume : rightVolume;
    const float clampedRate = std::clamp(rate, 0.5f, 2.0f);
    // Must use the clamped rate the mixer gets, or the slot's end would be misjudged: 3 seconds at
    // rate 1.5 with one repeat last 3 / 1.5 * 2 = 4 seconds.
    const double length = loop < 0 ? std::numeric_limits<double>::infinity()
                                   : sample->Duration() / clampedRate * (loop + 1);
    Send(mixer_.Play(slot, *sample, leftVolume, right, clampedRate, loop));
    ++plays_;
    const int stream = nextStream_++;
    pool_.Start(slot, stream, soundId, length, priority, now);
    return stream;
}

void MixerSoundOutput::Stop(int streamId) {
    const int slot = pool_.FindStream(streamId);
    if (slot >= 0) {
        Send(mixer_.Stop(slot));
        pool_.Stop(slot);
    }
}

// The entry is overwritten and not erased, because erasing would shift the ids of the sounds
// loaded after it. A second Unload of the same id returns false.
bool MixerSoundOutput::Unload(int soundId) {
    if (PoolHandle(soundId) < 0) {
        return false;
    }
    // The decoded data stays in the bank; a stream of it may still be sounding.
    poolSamples_[static_cast<std::size_t>(soundId - 1)] = -1;
    return true;
}

void MixerSoundOutput::CreateVoices(int count) {
    DestroyVoices();
    voices_.Reset(std::clamp(count, 0, kMaxSlots));
}

void MixerSoundOutput::DestroyVoices() {
    for (int voice = 0; voice < voices_.Count(); ++voice) {
        if (voices_.At(voice).started) {
            Send(mixer_.Stop(kVoiceTagBase + voice));
        }
    }
    voices_.Reset(0);
}

// Clips are numbered from 0, unlike pool sounds, and need no pool.
int MixerSoundOutput::LoadClip(const std::string& resourceName) {
    const int handle = bank_.Load(resources_, resourceName);
    if (handle < 0) {
        return -1;
    }
    clips_.push_back(handle);
    return static_cast<int>(clips_.size()) - 1;
}

// Forgets the handles only; a voice playing a clip sounds on. The next LoadClip starts at 0 again.
void MixerSoundOutput::ReleaseClips() {
    clips_.clear();
}

bool MixerSoundOutput::IsVoicePlaying(int voice) const {
    return voices_.IsPlaying(voice, Now());
}

float MixerSoundOutput::VoicePosition(int voice) const {
    return static_cast<float>(voices_.Position(voice, Now()));
}

// An unknown voice or clip, or a sample not ready, returns before any command is sent, so the
// voice keeps what it was playing. Rate and loop stay at their defaults, which is why the plain
// duration is the right length.
void MixerSoundOutput::PlayOnVoice(int voice, int clip, float volume) {
    if (!voices_.IsValid(voice) || clip < 0 || clip >= static_cast<int>(clips_.size())) {
        return;
    }
    const Sample* sample = Playable(clips_[static_cast<std::size_t>(clip)]);
    if (sample == nullptr) {
        return;
    }
    Send(mixer_.Play(kVoiceTagBase + voice, *sample, volume, volume));
    ++plays_;
    voices_.Start(voice, 0, clip, sample->Duration(), 0, Now());
}

void MixerSoundOutput::StopVoice(int voice) {
    if (voices_.IsValid(voice)) {
        Send(mixer_.Stop(kVoiceTagBase + voice));
        voices_.Stop(voice);
    }
}

// The volume goes to the mixer and is not remembered here; the next PlayOnVoice brings its own.
void MixerSoundOutput::SetVoiceVolume(int voice, float volume) {
    if (voices_.IsValid(voice)) {
        Send(mixer_.SetGain(kVoiceTagBase + voice, volume, volume));
    }
}

}  // namespace vandor::engine::audio

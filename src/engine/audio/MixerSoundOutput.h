#pragma once

#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SampleBank.h"
#include "engine/audio/StreamTable.h"
#include "platform/Resources.h"
#include "platform/SoundOutput.h"

namespace vandor::engine::audio {

// The device's sound output on our own mixer: pool streams and engine voices
// are tagged slots of one Mixer. Samples are decoded at load; every play only
// hands a command to the mixer. All calls come from the game thread; "now" is
// the mixer's own clock (frames rendered), so whoever drives Render - an
// audio device or an offline renderer - drives the slots' time too. The
// device that calls Render must stop before this output goes: it owns the
// samples the mixer reads.
class MixerSoundOutput : public platform::SoundOutput {
  public:
    // Each kind of slot is capped so tags and fades fit the mixer's voices.
    static constexpr int kMaxSlots = 16;

    MixerSoundOutput(const platform::Resources& resources, Mixer& mixer);
    ~MixerSoundOutput() override;

    void MakePool(int maxStreams) override;
    void ReleasePool() override;
    bool HasPool() const override { return hasPool_; }
    int Load(const std::string& resourceName, int priority) override;
    int Play(int soundId, float leftVolume, float rightVolume, int priority, int loop,
             float rate) override;
    void Stop(int streamId) override;
    bool Unload(int soundId) override;

    void CreateVoices(int count) override;
    void DestroyVoices() override;
    int VoiceCount() const override { return voices_.Count(); }
    int LoadClip(const std::string& resourceName) override;
    void ReleaseClips() override;
    bool IsVoicePlaying(int voice) const override;
    float VoicePosition(int voice) const override;
    void PlayOnVoice(int voice, int clip, float volume) override;
    void StopVoice(int voice) override;
    void SetVoiceVolume(int voice, float volume) override;

    Mixer& GetMixer() { return mixer_; }
    // No sound card: every load finds its resource but decodes nothing, plays are silent.
    void SetSilent(bool silent) { bank_.SetDecoding(!silent); }
    // Loads return at once and decode on a thread; a play of a sample still decoding is
    // skipped (logged once), for the game thread never waits on a decode.
    void DecodeInBackground(bool background) { bank_.SetDecodeInBackground(background); }
    void WaitUntilDecoded() { bank_.WaitUntilDecoded(); }
    bool Decoding() const override { return bank_.Waiting() > 0; }
    // Plays handed to the mixer, and those skipped because their sample was still decoding.
    int Plays() const { return plays_; }
    int UndecodedPlays() const { return undecodedPlays_; }
    const SampleBank& Bank() const { return bank_; }
    // Commands the mixer could not take (its queue was full).
    int DroppedCommands() const { return dropped_; }
    // Plays the mixer could not start for want of a free voice.
    std::uint64_t RefusedPlays() const { return mixer_.RefusedPlays(); }

  private:
    static constexpr int kVoiceTagBase = kMaxSlots;

    double Now() const { return mixer_.SecondsRendered(); }
    void Send(bool accepted);
    // The bank handle of a pool sound id; -1 for an unknown or unloaded one.
    int PoolHandle(int soundId) const;
    // The bank's sample, or nothing (counted when it is still decoding).
    const Sample* Playable(int bankHandle);

    const platform::Resources& resources_;
    Mixer& mixer_;
    SampleBank bank_;
    bool hasPool_ = false;
    std::vector<int> poolSamples_;  // sound id - 1 -> bank handle, -1 once unloaded
    StreamTable pool_;
    int nextStream_ = 1;
    std::vector<int> clips_;  // clip handle -> bank handle
    StreamTable voices_;
    int dropped_ = 0;
    bool refusalLogged_ = false;
    int plays_ = 0;
    int undecodedPlays_ = 0;
};

}  // namespace vandor::engine::audio

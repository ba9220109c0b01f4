#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/StreamTable.h"
#include "platform/Clock.h"
#include "platform/Resources.h"
#include "platform/SoundOutput.h"

namespace vandor::backends::headless {

// A sound output that plays nothing live: it records every load and play with
// the game time it happened at, and can afterwards mix what it recorded
// offline through the real mixer with the real samples.
class RecordingSoundOutput : public platform::SoundOutput {
  public:
    struct PlayRecord {
        float time;
        int soundId;  // pool sound id, or the clip handle of a voice play
        float leftVolume;
        float rightVolume;
        int priority;
        int loop;
        float rate;
        std::string name;
        int voice = -1;  // the engine voice, -1 for a pool play
    };

    explicit RecordingSoundOutput(const platform::Clock& clock) : clock_(clock) {}
    // With the packaged resources, clip lengths are known (voice queries) and
    // MixOffline() needs no argument.
    RecordingSoundOutput(const platform::Clock& clock, const platform::Resources& resources)
        : clock_(clock), resources_(&resources) {}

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
    bool Decoding() const override { return decoding && decoding(); }

    const std::vector<PlayRecord>& Plays() const { return plays_; }
    const std::vector<std::string>& Loaded() const { return names_; }
    const std::vector<std::string>& LoadedClips() const { return clipNames_; }
    const std::vector<int>& Stopped() const { return stopped_; }
    int MaxStreams() const { return maxStreams_; }
    void ClearPlays() { plays_.clear(); }
    // Drops the plays, stops and operations recorded so far, keeping what is loaded: a long
    // session that never mixes would otherwise grow with every note it plays. A later
    // MixOffline then lacks what came before.
    void ForgetHistory();
    // Names that fail to load (to test the -1 path).
    std::vector<std::string> missing;
    // Called on every pool or clip load, e.g. to let real time pass.
    std::function<void(const std::string&)> onLoad;
    // Whether loads are still decoding, as an output that decodes beside the game says;
    // unset, never (this output decodes nothing).
    std::function<bool()> decoding;

    // Everything recorded since construction, replayed at its game times
    // through a fresh mixer over `samples`: interleaved stereo float at the
    // mixer's rate, `seconds` long.
    std::vector<float> MixOffline(const platform::Resources& samples, float seconds) const;
    std::vector<float> MixOffline(float seconds) const;

  private:
    struct Operation {
        enum class Kind {
            MakePool,
            ReleasePool,
            Load,
            Play,
            Stop,
            Unload,
            CreateVoices,
            DestroyVoices,
            LoadClip,
            ReleaseClips,
            PlayOnVoice,
            StopVoice,
            SetVoiceVolume
        };
        Kind kind = Kind::Stop;
        float time = 0.0f;
        int first = 0;   // count, id, stream or voice
        int second = 0;  // priority, loop or clip
        int third = 0;
        float left = 0.0f;
        float right = 0.0f;
        float rate = 1.0f;
        std::string name;
        int result = 0;  // the id the call returned
    };
    class Replay;

    Operation Op(Operation::Kind kind, int first = 0, int second = 0, int third = 0) const;
    bool IsMissing(const std::string& name) const;
    void Record(Operation operation) { operations_.push_back(std::move(operation)); }
    double ClipLength(int clip) const;

    const platform::Clock& clock_;
    const platform::Resources* resources_ = nullptr;
    bool hasPool_ = false;
    int maxStreams_ = 0;
    int nextStream_ = 1;
    std::vector<std::string> names_;
    std::vector<std::string> clipNames_;
    engine::audio::StreamTable voices_;
    mutable std::unordered_map<std::string, double> lengths_;
    std::vector<PlayRecord> plays_;
    std::vector<int> stopped_;
    std::vector<Operation> operations_;
};

}  // namespace vandor::backends::headless

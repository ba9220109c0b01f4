#pragma once

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/SoundOutput.h"

namespace vandor::backends::headless {

// A sound output that plays nothing and records every load and play with the
// game time it happened at.
class RecordingSoundOutput : public platform::SoundOutput {
public:
    struct PlayRecord {
        float time;
        int soundId;
        float leftVolume;
        float rightVolume;
        int priority;
        int loop;
        float rate;
        std::string name;
    };

    explicit RecordingSoundOutput(const platform::Clock& clock) : clock_(clock) {}

    void MakePool(int maxStreams) override;
    void ReleasePool() override;
    bool HasPool() const override { return hasPool_; }
    int Load(const std::string& resourceName, int priority) override;
    int Play(int soundId, float leftVolume, float rightVolume, int priority, int loop, float rate) override;
    void Stop(int streamId) override { stopped_.push_back(streamId); }
    bool Unload(int soundId) override;

    const std::vector<PlayRecord>& Plays() const { return plays_; }
    const std::vector<std::string>& Loaded() const { return names_; }
    int MaxStreams() const { return maxStreams_; }
    void ClearPlays() { plays_.clear(); }
    // Names that fail to load (to test the -1 path).
    std::vector<std::string> missing;

private:
    const platform::Clock& clock_;
    bool hasPool_ = false;
    int maxStreams_ = 0;
    int nextStream_ = 1;
    std::vector<std::string> names_;
    std::vector<PlayRecord> plays_;
    std::vector<int> stopped_;
};

}  // namespace vandor::backends::headless

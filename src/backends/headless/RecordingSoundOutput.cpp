#include "backends/headless/RecordingSoundOutput.h"

#include <algorithm>

namespace vandor::backends::headless {

void RecordingSoundOutput::MakePool(int maxStreams) {
    ReleasePool();
    hasPool_ = true;
    maxStreams_ = maxStreams;
}

void RecordingSoundOutput::ReleasePool() {
    hasPool_ = false;
    names_.clear();
}

int RecordingSoundOutput::Load(const std::string& resourceName, int /*priority*/) {
    if (!hasPool_ || std::find(missing.begin(), missing.end(), resourceName) != missing.end()) {
        return -1;
    }
    names_.push_back(resourceName);
    // Sound pools hand out ids from 1.
    return static_cast<int>(names_.size());
}

int RecordingSoundOutput::Play(int soundId, float leftVolume, float rightVolume, int priority, int loop,
                               float rate) {
    std::string name;
    if (soundId >= 1 && soundId <= static_cast<int>(names_.size())) {
        name = names_[static_cast<std::size_t>(soundId - 1)];
    }
    plays_.push_back({clock_.Time(), soundId, leftVolume, rightVolume < 0 ? leftVolume : rightVolume, priority,
                      loop, rate, name});
    return name.empty() ? 0 : nextStream_++;
}

bool RecordingSoundOutput::Unload(int soundId) {
    return soundId >= 1 && soundId <= static_cast<int>(names_.size());
}

}  // namespace vandor::backends::headless

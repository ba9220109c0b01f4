#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Sample.h"
#include "platform/Resources.h"

namespace vandor::engine::audio {

// Decoded samples by resource name. A name is decoded once; its sample stays
// at one address for the bank's whole life, so the audio thread may read it
// while the game thread reloads or forgets ids.
class SampleBank {
  public:
    // A handle >= 0, or -1 (logged) when the resource is missing or unreadable.
    int Load(const platform::Resources& resources, const std::string& name);
    const Sample* Get(int handle) const;
    // Off: a found resource gets a handle to an empty sample, decoded never (a game
    // without a sound card has nothing to hear and no time to lose on it).
    void SetDecoding(bool decoding) { decoding_ = decoding; }
    int Count() const { return static_cast<int>(samples_.size()); }

  private:
    std::vector<std::unique_ptr<Sample>> samples_;
    std::unordered_map<std::string, int> byName_;
    bool decoding_ = true;
};

}  // namespace vandor::engine::audio

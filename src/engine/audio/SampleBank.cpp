#include "engine/audio/SampleBank.h"

#include "engine/audio/SampleDecoder.h"
#include "engine/core/Log.h"

namespace vandor::engine::audio {

int SampleBank::Load(const platform::Resources& resources, const std::string& name) {
    if (auto found = byName_.find(name); found != byName_.end()) {
        return found->second;
    }
    if (!decoding_) {
        if (!resources.Exists(name)) {
            Log::Warning("Sound: sample \"{}\" not found", name);
            return -1;
        }
        samples_.push_back(std::make_unique<Sample>());
        const int handle = Count() - 1;
        byName_.emplace(name, handle);
        return handle;
    }
    auto bytes = resources.LoadBytes(name);
    if (!bytes) {
        Log::Warning("Sound: sample \"{}\" not found", name);
        return -1;
    }
    std::string error;
    auto sample = DecodeSample(*bytes, &error);
    if (!sample) {
        Log::Warning("Sound: sample \"{}\" cannot be decoded: {}", name, error);
        return -1;
    }
    samples_.push_back(std::make_unique<Sample>(std::move(*sample)));
    const int handle = Count() - 1;
    byName_.emplace(name, handle);
    return handle;
}

const Sample* SampleBank::Get(int handle) const {
    if (handle < 0 || handle >= Count()) {
        return nullptr;
    }
    return samples_[static_cast<std::size_t>(handle)].get();
}

}  // namespace vandor::engine::audio

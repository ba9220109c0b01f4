#include "engine/audio/WavFile.h"

#include <optional>

#include <sndfile.h>

#include "engine/audio/AudioFormat.h"
#include "engine/core/AtomicFile.h"

namespace vandor::engine::audio {

bool WriteWav16(const std::string& path, const std::vector<float>& interleaved, int sampleRate,
                std::string* error) {
    // Into a temporary beside the target first: a render killed halfway leaves no broken file.
    std::optional<AtomicFile> out = AtomicFile::Begin(path, error);
    if (!out) {
        return false;
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_fd(out->Descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (file == nullptr) {
        if (error) {
            *error = sf_strerror(nullptr);
        }
        return false;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<sf_count_t>(interleaved.size() / kChannels);
    const bool written = sf_writef_float(file, interleaved.data(), frames) == frames;
    if (!written && error) {
        *error = sf_strerror(file);
    }
    const bool closed = sf_close(file) == 0;
    return written && closed && out->Commit(error);
}

}  // namespace vandor::engine::audio

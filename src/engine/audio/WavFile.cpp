/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, and passes it to
 * AtomicFile in one call, so nothing touches the disk until the size has been checked.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/audio/AudioFormat.h"
#include "engine/core/AtomicFile.h"

namespace vandor::engine::audio {

namespace {

// Lowest byte first: 0x1234 in 2 bytes goes out as 34 12. `bytes` must not exceed 4, since a shift
// by 32 is undefined.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

// NaN passes through clamp unchanged and has no defined rounding, so it becomes silence. Full
// scale is 32767 both ways: -1 gives -32767, and 0.5 gives 16383.5, rounded to 16384.
std::int16_t ToPcm16(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

bool WriteWav16(const std::string& path, const std::vector<float>& interleaved, int sampleRate,
                std::string* error) {
    constexpr std::uint32_t kBytesPerFrame = kChannels * 2;
    // Dividing first drops an incomplete last frame: 5 stereo samples make 2 frames, 8 bytes.
    const std::size_t dataBytes = interleaved.size() / kChannels * kBytesPerFrame;
    // The RIFF size field counts the 36 header bytes after it plus the data, and must fit in 32
    // bits.
    if (sampleRate <= 0 || dataBytes > std::numeric_limits<std::uint32_t>::max() - 36) {
        if (error) {
            *error = "a WAV file cannot hold this sound";
        }
        return false;
    }
    std::vector<std::uint8_t> file;
    file.reserve(44 + dataBytes);
    PutTag(file, "RIFF");
    PutLittleEndian(file, static_cast<std::uint32_t>(36 + dataBytes), 4);
    PutTag(file, "WAVE");
    PutTag(file, "fmt ");
    PutLittleEndian(file, 16, 4);
    PutLittleEndian(file, 1, 2);  // integer PCM
    PutLittleEndian(file, kChannels, 2);
    PutLittleEndian(file, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(sampleRate) * kBytesPerFrame, 4);
    PutLittleEndian(file, kBytesPerFrame, 2);
    PutLittleEndian(file, 16, 2);
    PutTag(file, "data");
    PutLittleEndian(file, static_cast<std::uint32_t>(dataBytes), 4);
    for (std::size_t i = 0; i < dataBytes / 2; ++i) {
        PutLittleEndian(file, static_cast<std::uint16_t>(ToPcm16(interleaved[i])), 2);
    }
    // Into a temporary beside the target first: a render killed halfway leaves no broken file.
    return AtomicFile::WriteAll(path, file, error);
}

}  // namespace vandor::engine::audio

// Sound files in the browser build, which has no sound-file library: Ogg Vorbis only (the
// packaged piano samples), read with the Vorbis decoder compiled beside the build.
#ifdef __EMSCRIPTEN__

#include <climits>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/audio/SoundFileReader.h"

namespace vandor::engine::audio {

namespace {

// Closes the decoder on each return path; unique_ptr skips the call for a null handle.
struct Closer {
    void operator()(stb_vorbis* file) const { stb_vorbis_close(file); }
};
using VorbisHandle = std::unique_ptr<stb_vorbis, Closer>;

// The decoder reads straight from `bytes`, so they must stay alive as long as the handle. Null
// means the data could not be opened.
VorbisHandle Open(std::span<const std::uint8_t> bytes) {
    // The decoder takes the length as an int, so a larger size would not survive the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    int error = 0;
    return VorbisHandle(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
}

}  // namespace

std::optional<DecodedAudio> ReadSoundFile(std::span<const std::uint8_t> bytes, std::string* error) {
    VorbisHandle file = Open(bytes);
    if (!file) {
        if (error) {
            *error = "not an Ogg Vorbis file";
        }
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(file.get());
    // The rate is unsigned here and an int in DecodedAudio; the upper bound keeps the cast below
    // from turning it negative.
    if (info.channels <= 0 || info.sample_rate == 0 || info.sample_rate > INT_MAX) {
        if (error) {
            *error = "no audio in the file";
        }
        return std::nullopt;
    }
    DecodedAudio audio;
    audio.sampleRate = static_cast<int>(info.sample_rate);
    audio.channels = info.channels;
    // Samples per channel, that is frames; a length of 0 skips the loop and gives empty audio.
    const auto frames = static_cast<std::size_t>(stb_vorbis_stream_length_in_samples(file.get()));
    audio.interleaved.resize(frames * static_cast<std::size_t>(info.channels));
    std::size_t read = 0;
    while (read < frames) {
        // One call may return less than asked for, so the loop carries on behind what it has. The
        // last argument counts floats but the result counts frames: with 1000 stereo frames and
        // 576 read, the next call writes at float 1152 and has room for 848.
        const int got = stb_vorbis_get_samples_float_interleaved(
            file.get(), info.channels,
            audio.interleaved.data() + read * static_cast<std::size_t>(info.channels),
            static_cast<int>((frames - read) * static_cast<std::size_t>(info.channels)));
        // Ends the loop when the data runs out before the stated length; otherwise it would spin
        // forever.
        if (got <= 0) {
            break;
        }
        read += static_cast<std::size_t>(got);
    }
    // Drops the part of the buffer that was not filled.
    audio.interleaved.resize(read * static_cast<std::size_t>(info.channels));
    return audio;
}

std::optional<double> ReadSoundFileDuration(std::span<const std::uint8_t> bytes) {
    VorbisHandle file = Open(bytes);
    if (!file) {
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(file.get());
    // Guards the division below.
    if (info.sample_rate == 0) {
        return std::nullopt;
    }
    return static_cast<double>(stb_vorbis_stream_length_in_samples(file.get())) / info.sample_rate;
}

}  // namespace vandor::engine::audio

#endif

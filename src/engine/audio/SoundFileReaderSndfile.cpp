// Sound files read with the system's sound-file library (Ogg Vorbis, WAV, FLAC, ...).
// The browser build has no such library and reads with SoundFileReaderVorbis.cpp.
#ifndef __EMSCRIPTEN__

#include <algorithm>
#include <cstring>
#include <memory>

#include <sndfile.h>

#include "engine/audio/SoundFileReader.h"

namespace vandor::engine::audio {

namespace {

// The sound-file library reads through these callbacks straight from memory.
struct MemoryFile {
    // A view, not a copy: the caller's bytes must outlive the open file.
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Moves the read position and returns the new one. Targets outside the file are pulled to its
// ends: in 100 bytes, SEEK_END with -10 gives 90 and with +10 gives 100.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) {
        target = file.position + offset;
    } else if (whence == SEEK_END) {
        target = size + offset;
    }
    file.position = std::clamp<sf_count_t>(target, 0, size);
    return file.position;
}

sf_count_t Read(void* destination, sf_count_t count, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    // Cut to what is left, so at position 90 of 100 a request for 32 bytes yields 10, and at the
    // end 0, which the library takes as end of file.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - file.position);
    if (n > 0) {
        std::memcpy(destination, file.bytes.data() + file.position, static_cast<std::size_t>(n));
    }
    file.position += n;
    return n;
}

// Required by the callback table; files are opened for reading, so nothing is written.
sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

struct Closer {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using FileHandle = std::unique_ptr<SNDFILE, Closer>;

// The library keeps the address of `memory` for its callbacks, so it must stay in place until the
// handle closes. Callers declare it before the handle, which makes it the last to be destroyed.
FileHandle Open(MemoryFile& memory, SF_INFO& info) {
    static SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    // The library expects the format field to be zero when it opens a file for reading.
    info = SF_INFO{};
    return FileHandle(sf_open_virtual(&io, SFM_READ, &info, &memory));
}

}  // namespace

std::optional<DecodedAudio> ReadSoundFile(std::span<const std::uint8_t> bytes, std::string* error) {
    MemoryFile memory{bytes};
    SF_INFO info;
    FileHandle file = Open(memory, info);
    if (!file) {
        // There is no handle to ask after a failed open; a null argument asks for the error of
        // that open.
        if (error) {
            *error = sf_strerror(nullptr);
        }
        return std::nullopt;
    }
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        if (error) {
            *error = "no audio in the file";
        }
        return std::nullopt;
    }
    DecodedAudio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.interleaved.resize(static_cast<std::size_t>(info.frames) *
                             static_cast<std::size_t>(info.channels));
    // Counts frames, not single values, so the buffer holds frames times channels floats.
    const sf_count_t read = sf_readf_float(file.get(), audio.interleaved.data(), info.frames);
    // The header may promise more frames than can be decoded; the unread tail is cut off so it
    // does not play as silence.
    audio.interleaved.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) *
                             static_cast<std::size_t>(info.channels));
    return audio;
}

std::optional<double> ReadSoundFileDuration(std::span<const std::uint8_t> bytes) {
    MemoryFile memory{bytes};
    SF_INFO info;
    FileHandle file = Open(memory, info);
    if (!file || info.samplerate <= 0 || info.frames < 0) {
        return std::nullopt;
    }
    // Taken from the header alone: 88200 frames at 44100 Hz give 2 seconds.
    return static_cast<double>(info.frames) / info.samplerate;
}

}  // namespace vandor::engine::audio

#endif

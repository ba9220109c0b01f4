/*
 * Renders one Ogg Vorbis sample per piano key by letting an external synthesizer play a soundfont.
 * RenderPianoSamples deals the keys into groups and, for each group in its own thread, writes a
 * MIDI file from KeySequenceMidi, runs the synthesizer and cuts the resulting WAV into stretches
 * that TrimAndFade shapes. Encoding starts only when all keys have sounded, because the shared
 * gain depends on the loudest of them. The cutting works only while the MIDI file and the
 * stretches use the same spacing.
 */
#include "PianoSampleRenderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include <sndfile.h>

#include "engine/core/AtomicFile.h"

namespace vandor::samples {

namespace fs = std::filesystem;

namespace {

constexpr int kChannels = 2;
constexpr int kDivision = 1000;          // ticks per quarter note
constexpr std::uint32_t kMpqn = 500000;  // 120 bpm: one tick is 0.5 ms
constexpr double kSpacingSeconds = 5.0;

// Seconds become microseconds, then quarter notes, then ticks: 5.0 s is 10 quarter notes, or 10000
// ticks.
std::uint32_t Ticks(double seconds) {
    return static_cast<std::uint32_t>(std::lround(seconds * 1e6 / kMpqn * kDivision));
}

// MIDI's variable-length number: seven bits a byte, highest group first, with the top bit set on
// all but the last byte. 10000 splits into 0x10 and 0x4E and is written as CE 10. Five groups are
// enough for 32 bits.
void AppendVarInt(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    // A do loop, because zero still has to produce one byte.
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count-- > 0) {
        out.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0x00)));
    }
}

// Writes the low `bytes` bytes, highest first: 500000 in three bytes is 07 A1 20. Bits above that
// are dropped.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Runs `work(i)` for i in [0, count) on up to `jobs` threads.
void Parallel(int count, int jobs, const std::function<void(int)>& work) {
    // The shared counter hands each index to exactly one thread, and a thread that finishes early
    // simply takes the next. `work` runs concurrently, so calls for different indices must not
    // write to the same data. The joins below keep the captured references valid.
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(1, std::min(jobs, count)); ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                work(i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

bool ReadWav(const std::string& path, int expectedRate, std::vector<float>& frames) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "keyfall-samples: cannot read %s: %s\n", path.c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    // The later cutting and fading count in stereo frames at the requested rate, so a file with
    // another layout is refused and not converted.
    bool ok = info.channels == kChannels && info.samplerate == expectedRate;
    if (ok) {
        frames.resize(static_cast<std::size_t>(info.frames) * kChannels);
        const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
        // Shrinks the buffer to the frames that were really read, so a short read leaves no zeros
        // at the end. A negative count becomes 0.
        frames.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) * kChannels);
    } else {
        std::fprintf(stderr, "keyfall-samples: %s is not %d Hz stereo\n", path.c_str(),
                     expectedRate);
    }
    sf_close(file);
    return ok;
}

bool WriteOgg(const std::string& path, const std::vector<float>& frames, int rate, double quality) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = kChannels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    // A build stopped halfway must not leave a sample that looks finished.
    std::string error;
    std::optional<vandor::engine::AtomicFile> out = vandor::engine::AtomicFile::Begin(path, &error);
    // SF_FALSE leaves the descriptor open when libsndfile closes its handle, since the AtomicFile
    // still needs it for the commit.
    SNDFILE* file = out ? sf_open_fd(out->Descriptor(), SFM_WRITE, &info, SF_FALSE) : nullptr;
    if (file == nullptr) {
        std::fprintf(stderr, "keyfall-samples: cannot write %s: %s\n", path.c_str(),
                     out ? sf_strerror(nullptr) : error.c_str());
        return false;
    }
    // Has to come before the first frames are written, as the encoder is set up with this quality.
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    const auto count = static_cast<sf_count_t>(frames.size() / kChannels);
    const bool ok = sf_writef_float(file, frames.data(), count) == count;
    // Closing writes out the encoder's last data, so it must come before the commit, and its
    // result counts as much as that of the write.
    const bool closed = sf_close(file) == 0;
    if (ok && closed && !out->Commit(&error)) {
        std::fprintf(stderr, "keyfall-samples: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return ok && closed;
}

// The largest absolute sample of both channels. An empty buffer gives 0, which RenderPianoSamples
// reports as a silent key.
float Peak(const std::vector<float>& frames) {
    float peak = 0.0f;
    for (float value : frames) {
        peak = std::max(peak, std::fabs(value));
    }
    return peak;
}

}  // namespace

// Builds a one-track MIDI file in which each key takes exactly `spacingSeconds`, so key i starts
// at i times the spacing. With a spacing of 5 s and a hold of 2 s the waits are 4000, 4500 and
// 1500 ticks, together 10000.
std::vector<std::uint8_t> KeySequenceMidi(const std::vector<int>& keys, int velocity,
                                          double spacingSeconds, double holdSeconds) {
    std::vector<std::uint8_t> track;
    AppendVarInt(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    AppendBigEndian(track, kMpqn, 3);
    // Program 0: the acoustic grand piano.
    AppendVarInt(track, 0);
    track.insert(track.end(), {0xC0, 0x00});
    const std::uint32_t hold = Ticks(holdSeconds);
    // The hold must not be longer than the spacing: the subtraction is unsigned and would wrap to
    // a huge wait.
    const std::uint32_t rest = Ticks(spacingSeconds) - hold;
    for (int key : keys) {
        AppendVarInt(track, 0);
        track.insert(track.end(),
                     {0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity)});
        AppendVarInt(track, hold);
        track.insert(track.end(), {0x80, static_cast<std::uint8_t>(key), 0x40});
        // All sound off well before the next key, so no tail reaches its stretch.
        AppendVarInt(track, rest * 3 / 4);
        track.insert(track.end(), {0xB0, 120, 0x00});
        // The remainder is taken by subtraction, so no tick is lost to rounding: a rest of 6001
        // splits into 4500 and 1501. A plain quarter would give 1500, and the keys would drift
        // away from their stretches one by one.
        AppendVarInt(track, rest - rest * 3 / 4);
        track.insert(track.end(), {0xB0, 121, 0x00});
    }
    AppendVarInt(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    // The header says format 0, one track and kDivision ticks per quarter note. The track is built
    // first because its chunk must state its length in bytes.
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
    AppendBigEndian(file, 6, 4);
    AppendBigEndian(file, 0, 2);
    AppendBigEndian(file, 1, 2);
    AppendBigEndian(file, kDivision, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    AppendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// Cuts the silence before the attack, keeps at most hold plus fade, and fades the end. The onset
// threshold is relative to the key's own peak, so soft and loud keys are cut alike: -40 dB means a
// hundredth of the peak. A silent key has threshold 0, is skipped to its end and comes out empty.
void TrimAndFade(KeyAudio& key, const RenderSettings& settings) {
    auto& frames = key.frames;
    const float peak = Peak(frames);
    const float threshold = peak * std::pow(10.0f, settings.onsetDecibels / 20.0f);
    std::size_t start = 0;
    while (start < frames.size() && std::fabs(frames[start]) <= threshold) {
        ++start;
    }
    // Steps back to the left sample of the frame, for example from index 7 to 6. Starting on a
    // right sample would swap the channels.
    start -= start % kChannels;
    const auto hold = static_cast<std::size_t>(settings.holdSeconds * settings.sampleRate);
    const auto fade = static_cast<std::size_t>(settings.fadeSeconds * settings.sampleRate);
    const std::size_t available = (frames.size() - start) / kChannels;
    const std::size_t length = std::min(available, hold + fade);
    std::vector<float> shaped(
        frames.begin() + static_cast<std::ptrdiff_t>(start),
        frames.begin() + static_cast<std::ptrdiff_t>(start + length * kChannels));
    // Half a cosine: the gain is 1 at the start of the fade, 0.5 in the middle and close to 0 at
    // the end. The division by `fade` is never by zero, because `length` is at most hold + fade
    // and the loop is not entered when the fade is 0.
    for (std::size_t i = hold; i < length; ++i) {
        const double t = static_cast<double>(i - hold) / static_cast<double>(fade);
        const auto gain =
            static_cast<float>(0.5 * (1.0 + std::cos(std::numbers::pi * std::min(1.0, t))));
        shaped[i * kChannels] *= gain;
        shaped[i * kChannels + 1] *= gain;
    }
    frames = std::move(shaped);
    // Measured again after the shaping, since the common gain must fit what will be written.
    key.peak = Peak(frames);
}

bool RenderPianoSamples(const RenderSettings& settings) {
    const auto began = std::chrono::steady_clock::now();
    std::error_code error;
    fs::create_directories(settings.outputDirectory, error);
    fs::create_directories(settings.workDirectory, error);

    // Keys dealt round-robin, so each group gets low and high ones alike.
    const int groups = std::max(1, settings.jobs);
    std::vector<std::vector<int>> groupKeys(static_cast<std::size_t>(groups));
    for (int key = settings.firstKey; key <= settings.lastKey; ++key) {
        groupKeys[static_cast<std::size_t>((key - settings.firstKey) % groups)].push_back(key);
    }

    // Sized before the threads start, so each writes only the slots of its own keys and needs no
    // lock.
    std::vector<KeyAudio> keys(static_cast<std::size_t>(settings.lastKey - settings.firstKey + 1));
    std::atomic<bool> failed{false};
    Parallel(groups, groups, [&](int group) {
        const auto& members = groupKeys[static_cast<std::size_t>(group)];
        if (members.empty()) {
            return;
        }
        const std::string base =
            (fs::path(settings.workDirectory) / ("keys-" + std::to_string(group))).string();
        // The key is held half a second longer than the sample lasts. Trimming moves the sample's
        // start later by the onset delay, and this margin keeps the key's release out of the fade
        // for delays up to that length.
        const auto midi = KeySequenceMidi(members, settings.velocity, kSpacingSeconds,
                                          settings.holdSeconds + settings.fadeSeconds + 0.5);
        // The stream is a temporary that closes at the end of this statement, so the MIDI file is
        // flushed before the synthesizer opens it.
        std::ofstream(base + ".mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(midi.data()),
                   static_cast<std::streamsize>(midi.size()));
        // Reverb and chorus are switched off, so that the samples hold the dry instrument, and
        // float output keeps peaks above 1.0 from being clipped before the gain is applied. The
        // rate must match the one ReadWav expects.
        const std::string command = "\"" + settings.fluidsynth + "\" -ni -q -R 0 -C 0 -g 1.0 -r " +
                                    std::to_string(settings.sampleRate) + " -O float -T wav -F \"" +
                                    base + ".wav\" \"" + settings.soundfont + "\" \"" + base +
                                    ".mid\" > /dev/null 2>&1";
        std::vector<float> rendered;
        if (std::system(command.c_str()) != 0 ||
            !ReadWav(base + ".wav", settings.sampleRate, rendered)) {
            std::fprintf(stderr, "keyfall-samples: rendering failed: %s\n", command.c_str());
            failed = true;
            return;
        }
        fs::remove(base + ".wav", error);
        // Counted in single samples, both channels together: at 44100 Hz a stretch is 441000
        // values.
        const auto stretch =
            static_cast<std::size_t>(kSpacingSeconds * settings.sampleRate) * kChannels;
        for (std::size_t i = 0; i < members.size(); ++i) {
            KeyAudio& key = keys[static_cast<std::size_t>(members[i] - settings.firstKey)];
            key.key = members[i];
            // Both ends are held inside the recording, so a render that is too short gives its
            // last keys short or empty stretches. An empty one is caught later as a silent key.
            const std::size_t from = std::min(rendered.size(), i * stretch);
            const std::size_t to = std::min(rendered.size(), from + stretch);
            key.frames.assign(rendered.begin() + static_cast<std::ptrdiff_t>(from),
                              rendered.begin() + static_cast<std::ptrdiff_t>(to));
            TrimAndFade(key, settings);
        }
    });
    if (failed) {
        return false;
    }
    const auto rendered = std::chrono::steady_clock::now();

    float loudest = 0.0f;
    for (const auto& key : keys) {
        // One silent key ends the run before any sample is encoded. This also guarantees that
        // `loudest` is above zero when the gain is divided by it.
        if (key.peak <= 0.0f || key.frames.empty()) {
            std::fprintf(stderr, "keyfall-samples: key %d came out silent\n", key.key);
            return false;
        }
        loudest = std::max(loudest, key.peak);
    }
    // One gain for the whole keyboard keeps the soundfont's own balance between keys.
    const float gain = settings.targetPeak / loudest;
    // Each task scales and encodes one key. With a target of 0.9 and a loudest peak of 0.6 the
    // gain is 1.5, so a key peaking at 0.3 ends at 0.45. The thread count may be reported as 0
    // when it is unknown, hence the floor of 1.
    Parallel(
        static_cast<int>(keys.size()),
        std::max(1, static_cast<int>(std::thread::hardware_concurrency())), [&](int index) {
            auto& key = keys[static_cast<std::size_t>(index)];
            for (float& value : key.frames) {
                value *= gain;
            }
            const std::string path =
                (fs::path(settings.outputDirectory) / (std::to_string(key.key) + ".ogg")).string();
            // A failed file only sets the flag: the remaining keys are still encoded, and the
            // function returns false at the end.
            if (!WriteOgg(path, key.frames, settings.sampleRate, settings.oggQuality)) {
                failed = true;
            }
        });
    const auto written = std::chrono::steady_clock::now();
    auto ms = [](auto from, auto to) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
    };
    std::printf("keyfall-samples: %zu keys, gain %.3f, rendered in %ld ms, encoded in %ld ms\n",
                keys.size(), gain, ms(began, rendered), ms(rendered, written));
    return !failed;
}

}  // namespace vandor::samples

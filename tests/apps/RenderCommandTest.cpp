#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sndfile.h>
#include <unistd.h>

#include "CliTestSupport.h"
#include "PianoSamples.h"
#include "loading/MidiWriter.h"

namespace vandor::cli {
namespace {

namespace fs = std::filesystem;

struct RenderRun {
    int exitCode = -1;
    std::string output;
};

struct RenderFixture : CliFixture {
    RenderRun Render(const fs::path& song, const fs::path& wav) {
        const ToolRun run =
            RunCli("render " + Quoted(song) + " --tick-per-tile 480 -o " + Quoted(wav));
        return {run.exitCode, run.out + run.err};
    }
};

// Eight quarter notes of melody (the tiles) over a bass note on each beat.
std::vector<std::uint8_t> ShortSong() {
    keyfall::MidiTrackSpec accompaniment{{}, 500000, std::make_pair(4, 2)};
    keyfall::MidiTrackSpec melody;
    const int tune[] = {60, 62, 64, 65, 67, 65, 64, 62};
    for (std::uint32_t beat = 0; beat < 8; ++beat) {
        accompaniment.notes.push_back({beat * 480, 460, 48 + static_cast<int>(beat % 2) * 7, 80});
        accompaniment.notes.push_back({beat * 480, 460, tune[beat], 100});
        melody.notes.push_back({beat * 480, 460, tune[beat], 100});
    }
    return keyfall::WriteMidiFile({accompaniment, melody}, 480);
}

double Parse(const std::string& output, const std::string& label) {
    std::smatch match;
    const std::regex line(label + R"(:\s+([0-9.]+) s)");
    if (!std::regex_search(output, match, line)) {
        ADD_FAILURE() << "no \"" << label << "\" line in:\n" << output;
        return -1.0;
    }
    return std::stod(match[1].str());
}

TEST_F(RenderFixture, APerfectRunSoundsFromTheFirstTileTapOn) {
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    const fs::path wav = folder / "song.wav";
    const RenderRun run = Render(Write("song.mid", ShortSong()), wav);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Tap 1 is the start tile; tap 2 is the first tile with notes.
    const double firstTileTap = Parse(run.output, "tap 2");

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);

    long onset = -1;
    double energy = 0.0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        energy += frames[i] * frames[i];
        if (onset < 0 && std::fabs(frames[i]) > 1e-3f) {
            onset = static_cast<long>(i / 2);
        }
    }
    const double rms = std::sqrt(energy / static_cast<double>(frames.size()));
    EXPECT_GT(rms, 0.01) << "the render is (nearly) silent";
    ASSERT_GE(onset, 0);
    // The tile's first note is played by the scheduler on the next frame (1/60 s),
    // and the attack starts within a millisecond of the sample's start.
    const double onsetSeconds = static_cast<double>(onset) / 48000.0;
    EXPECT_GT(onsetSeconds, firstTileTap);
    EXPECT_LE(onsetSeconds, firstTileTap + 1.0 / 60.0 + 0.001);
    // Eight tiles sounded, and the file carries the ring-out after the last.
    EXPECT_GE(Parse(run.output, "first note"), firstTileTap);
    EXPECT_GT(static_cast<double>(info.frames) / 48000.0, 8 * 0.5);
}

TEST_F(RenderFixture, AFileThatIsNoSongFailsWithAClearMessage) {
    const fs::path wav = folder / "never.wav";
    const RenderRun run = Render(Write("broken.mid", {'M', 'T', 'h', 'x', 0, 0}), wav);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("is not a playable song"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(wav));
}

// Real files often keep track 0 for the tempo alone: the tiles of track 1 would sound nothing.
TEST_F(RenderFixture, ASongThatWouldRenderSilentSaysSoAndWritesNothing) {
    keyfall::MidiTrackSpec tempoOnly{{}, 500000, std::make_pair(4, 2)};
    keyfall::MidiTrackSpec melody;
    for (std::uint32_t beat = 0; beat < 8; ++beat) {
        melody.notes.push_back({beat * 480, 460, 60 + static_cast<int>(beat), 100});
    }
    const fs::path wav = folder / "silent.wav";
    const RenderRun run =
        Render(Write("tempo_track.mid", keyfall::WriteMidiFile({tempoOnly, melody}, 480)), wav);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("would render silent"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(wav));
}

}  // namespace
}  // namespace vandor::cli

/*
 * Writes a three-frame stereo WAV over a symbolic link and reads it back with libsndfile, checking
 * length, rate, clipping and what is left in the folder. The second test expects false and an
 * error text when the folder does not exist. The fixture's folder name holds the process id and
 * the test name, so tests running side by side do not share files.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sndfile.h>
#include <unistd.h>

namespace vandor::engine::audio {
namespace {

namespace fs = std::filesystem;

struct WavFileTest : ::testing::Test {
    fs::path folder = fs::temp_directory_path() /
                      ("keyfall-wav-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(WavFileTest, ReplacesAFileOrALinkWithAWholeWavAndNothingBeside) {
    const fs::path victim = folder / "victim.txt";
    std::ofstream(victim) << "precious";
    const fs::path wav = folder / "out.wav";
    fs::create_symlink(victim, wav);

    // Interleaved stereo, so six samples make three frames; 2.0 lies outside -1..1 and has to read
    // back as 1.0.
    const std::vector<float> frames = {0.5f, -0.5f, 2.0f, -2.0f, 0.0f, 0.25f};
    std::string error;
    ASSERT_TRUE(WriteWav16(wav.string(), frames, 48000, &error)) << error;
    EXPECT_FALSE(fs::is_symlink(wav));
    // Still the 8 bytes of "precious"; writing through the link would have changed the size.
    EXPECT_EQ(fs::file_size(victim), 8u);

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, 3);
    EXPECT_EQ(info.samplerate, 48000);
    std::vector<float> read(6);
    EXPECT_EQ(sf_readf_float(file, read.data(), 3), 3);
    sf_close(file);
    // One 16-bit step is about 0.00003, so the tolerance covers rounding but not a wrong scale.
    EXPECT_NEAR(read[0], 0.5f, 1e-3f);
    EXPECT_NEAR(read[2], 1.0f, 1e-3f) << "clipped";
    EXPECT_NEAR(read[5], 0.25f, 1e-3f);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "the WAV and the untouched victim, no temporary";
}

TEST_F(WavFileTest, AFolderThatIsNotThereIsAnError) {
    std::string error;
    EXPECT_FALSE(WriteWav16((folder / "none" / "out.wav").string(), {0.0f, 0.0f}, 48000, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vandor::engine::audio

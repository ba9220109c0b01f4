// keyfall-cli preview as an author runs it: the picture has the board's size and shows
// the song's tiles, dual rows and star marks.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <png.h>

#include "CliTestSupport.h"
#include "loading/MidiWriter.h"

namespace vandor::cli {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Pixels of about this colour.
    int Count(std::array<int, 3> colour) const {
        int count = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            bool near = true;
            for (std::size_t c = 0; c < 3; ++c) {
                near = near && std::abs(rgba[i + c] - colour[c]) <= 8;
            }
            count += near ? 1 : 0;
        }
        return count;
    }
};

std::optional<Picture> ReadPng(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    return picture;
}

// `beats` quarter-note tiles over a bass note each; every eighth beat a two-note chord
// (a dual row).
std::vector<std::uint8_t> Song(std::uint32_t beats) {
    keyfall::MidiTrackSpec accompaniment{{}, 500000, std::make_pair(4, 2)};
    keyfall::MidiTrackSpec melody;
    for (std::uint32_t beat = 0; beat < beats; ++beat) {
        const int key = 60 + static_cast<int>(beat % 7);
        accompaniment.notes.push_back({beat * 480, 460, 48, 80});
        melody.notes.push_back({beat * 480, 480, key, 100});
        if (beat % 8 == 7) {
            melody.notes.push_back({beat * 480, 480, key + 4, 100});
        }
    }
    return keyfall::WriteMidiFile({accompaniment, melody}, 480);
}

// The picture's colours as an author sees them: dark tiles, orange dual rows, gold stars.
constexpr std::array<int, 3> kTile{0x22, 0x25, 0x2c};
constexpr std::array<int, 3> kDualRow{0xe0, 0x7a, 0x1f};
constexpr std::array<int, 3> kStar{0xe8, 0xb2, 0x00};

using PreviewCommandTest = CliFixture;

TEST_F(PreviewCommandTest, DrawsTheBoardWithItsTilesDualRowsAndStars) {
    std::optional<Picture> shorter;
    for (const std::uint32_t beats : {40u, 200u}) {
        SCOPED_TRACE(beats);
        const fs::path song = Write("song.mid", Song(beats));
        const fs::path png = folder / "pictures" / "song.png";
        const ToolRun run =
            RunCli("preview " + Quoted(song) + " --tick-per-tile 480 -o " + Quoted(png));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::smatch size;
        ASSERT_TRUE(std::regex_search(run.out, size, std::regex(R"(: (\d+) x (\d+) pixels)")))
            << run.out;
        const std::optional<Picture> picture = ReadPng(png);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, std::stoi(size[1].str()));
        EXPECT_EQ(picture->height, std::stoi(size[2].str()));
        EXPECT_GT(picture->Count(kTile), 0);
        EXPECT_GT(picture->Count(kDualRow), 0);
        EXPECT_GT(picture->Count(kStar), 0);
        if (shorter) {
            // A longer song is more strips of the same board, side by side.
            EXPECT_EQ(picture->height, shorter->height);
            EXPECT_GT(picture->width, shorter->width);
            EXPECT_GT(picture->Count(kTile), shorter->Count(kTile));
        } else {
            shorter = picture;
        }
    }
}

TEST_F(PreviewCommandTest, ASongWithoutTilesWritesNoPicture) {
    keyfall::MidiTrackSpec accompaniment{{{0, 480, 48, 80}}, 500000, std::make_pair(4, 2)};
    keyfall::MidiTrackSpec melody{{{0, 480, 60, 100}}, std::nullopt, std::nullopt};
    // A tile of 7 quarter notes: the one short note makes no tile at that length.
    const fs::path song = Write("song.mid", keyfall::WriteMidiFile({accompaniment, melody}, 480));
    const ToolRun run = RunCli("preview " + Quoted(song) + " --tick-per-tile 3360 -o " +
                               Quoted(folder / "none.png"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("it has no tiles"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "none.png"));
}

}  // namespace
}  // namespace vandor::cli

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "loading/MidiWriter.h"
#include "records/RecordJson.h"
#include "simulation/RunReport.h"

namespace vandor::cli {
namespace {

using keyfall::simulation::RunReport;

// Twelve quarter notes at division 384 on both tracks.
std::vector<std::uint8_t> TwelveTaps() {
    keyfall::MidiTrackSpec playback{{}, 600000, std::make_pair(4, 2)};
    keyfall::MidiTrackSpec melody;
    for (std::uint32_t beat = 0; beat < 12; ++beat) {
        playback.notes.push_back({beat * 384, 384, 48, 80});
        melody.notes.push_back({beat * 384, 384, 60 + static_cast<int>(beat % 5), 100});
    }
    return keyfall::WriteMidiFile({playback, melody}, 384);
}

// The line is the report's own text, as its writer gives it back: a time printed at double
// width (19.499866485595703 for the float 19.499866) would not be.
TEST_F(CliFixture, SimulateJsonIsOneLineOfSingleWidthNumbers) {
    const ToolRun run = RunCli("simulate " + Quoted(Write("song.mid", TwelveTaps())) +
                               " --tick-per-tile 384 --json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string error;
    const std::optional<RunReport> report = keyfall::ReadRecord<RunReport>(run.out, &error);
    ASSERT_TRUE(report.has_value()) << error << "\n" << run.out;
    EXPECT_EQ(keyfall::WriteRecord(*report) + "\n", run.out);
    EXPECT_EQ(report->result, "win");
    EXPECT_GT(report->tilesPlayed, 0);
    EXPECT_GT(report->seconds, 0.0f);
    EXPECT_GT(report->finalSpeed, 0.0f);
}

}  // namespace
}  // namespace vandor::cli

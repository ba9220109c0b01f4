/*
 * Checks tempo numbers and note counts against SongLimits and reports by text: the first failed
 * check returns its message, and an empty string means that all passed. Levels and bundles both go
 * through CheckTempoLimits, so they meet the same tempo ranges. The bounds themselves are
 * accepted.
 */
#include "loading/SongLimits.h"

#include <spdlog/fmt/fmt.h>

namespace vandor::keyfall {

std::string CheckTempoLimits(float bpm, int denominator, int tickPerQuarterNote) {
    // Written so that NaN fails too.
    if (!(bpm >= SongLimits::kMinBpm && bpm <= SongLimits::kMaxBpm)) {
        return fmt::format("BPM {} is outside {} to {}", bpm, SongLimits::kMinBpm,
                           SongLimits::kMaxBpm);
    }
    if (denominator < SongLimits::kMinDenominator || denominator > SongLimits::kMaxDenominator) {
        return fmt::format("denominator {} (a power of two) is outside {} to {}", denominator,
                           SongLimits::kMinDenominator, SongLimits::kMaxDenominator);
    }
    if (tickPerQuarterNote < 1 || tickPerQuarterNote > SongLimits::kMaxTickPerQuarterNote) {
        return fmt::format("tickPerQuarterNote {} is outside 1 to {}", tickPerQuarterNote,
                           SongLimits::kMaxTickPerQuarterNote);
    }
    return {};
}

std::string CheckLevelLimits(const LevelDataModel& level) {
    // Tempo comes first, so a level that also has too many notes reports only the tempo.
    if (std::string why = CheckTempoLimits(level.BPM, level.denominator, level.tickPerQuarterNote);
        !why.empty()) {
        return why;
    }
    // The tracks are summed: 5,000,000 notes in each give 10,000,000 and fail, though either alone
    // would pass.
    const std::size_t notes = level.noteData.size() + level.playbackData.size();
    if (notes > SongLimits::kMaxNotes) {
        return fmt::format("the song has {} notes, more than {}", notes, SongLimits::kMaxNotes);
    }
    return {};
}

std::string CheckBundleLimits(const SongTileData& bundle) {
    return CheckTempoLimits(bundle.BPM, bundle.denominator, bundle.tickPerQuarterNote);
}

}  // namespace vandor::keyfall

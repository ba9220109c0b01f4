/*
 * Runs the checks in a fixed order and returns the text of the first that fails, so the order
 * decides which message is seen.
 */
#include "gameplay/rules/SongPlayability.h"

namespace vandor::keyfall {

std::string CheckTempo(const SongDataModel& song, float bpm, int tickPerQuarterNote) {
    // The negated comparison also turns away NaN, which bpm <= 0 would let through.
    if (!(bpm > 0.0f)) {
        return "the song has no tempo (BPM " + std::to_string(bpm) + ")";
    }
    if (tickPerQuarterNote <= 0) {
        return "the song has no ticks per quarter note";
    }
    if (song.tickPerTile <= 0) {
        return "the song has no tick-per-tile";
    }
    if (!(song.speedModifier > 0.0f)) {
        return "the song's speed modifier is not above 0";
    }
    return {};
}

std::string WhyBundleUnplayable(const SongTileData& bundle) {
    // Must come first: the record is dereferenced below.
    if (bundle.songDataModel == nullptr) {
        return "the tile bundle has no song record";
    }
    if (bundle.titledata.empty()) {
        return "the song has no tiles";
    }
    return CheckTempo(*bundle.songDataModel, bundle.BPM, bundle.tickPerQuarterNote);
}

}  // namespace vandor::keyfall

/*
 * Handles the pending-note cases that Apply passes on, and lists what is still open when a walk
 * stops. Slot 0 of a note's row is its depth; the oldest three entries sit in the row and newer
 * ones in its spill vector, which is therefore in use only while the depth is above three.
 */
#include "loading/PendingNotes.h"

#include <string>

#include "loading/MidiFile.h"

namespace vandor::keyfall {

void FailUnmatchedNoteOff(std::size_t track, std::uint32_t note, std::uint64_t tick) {
    throw MidiFormatError("Track " + std::to_string(track) + ": Note-Off for note " +
                          std::to_string(note) + " at tick " + std::to_string(tick) +
                          " has no pending Note-On");
}

std::uint64_t PendingNotes::ApplyWithBranches(std::uint32_t note, std::uint64_t change,
                                              std::uint64_t onEntry, std::uint64_t tick) {
    std::array<std::uint64_t, kRowSlots>& row = rows_[note];
    const std::uint64_t depth = row[0];
    if (change == 1) {
        if (depth < kInline) {
            row[depth + 1] = onEntry;
        } else {
            spill_[note].push_back(onEntry);
        }
        row[0] = depth + 1;
        return 0;
    }
    if (change == 0) {
        return 0;
    }
    // Thrown or listed, the depth stays 0; lowering it would wrap.
    if (depth == 0) {
        if (unmatched_ == Unmatched::Fail) {
            FailUnmatchedNoteOff(track_, note, tick);
        }
        unmatchedNoteOffs_.push_back({note, tick});
        return kUnresolved;
    }
    std::uint64_t top = 0;
    if (depth <= kInline) {
        top = row[depth];
    } else {
        // At depth 4 the newest entry is the spill's only one, and removing it leaves the row
        // exactly full.
        top = spill_[note].back();
        spill_[note].pop_back();
    }
    row[0] = depth - 1;
    return top;
}

std::vector<OpenNote> PendingNotes::Open() const {
    std::vector<OpenNote> open;
    for (std::uint32_t note = 0; note < rows_.size(); ++note) {
        const std::uint64_t depth = rows_[note][0];
        // Stops at the depth because slots above it may hold leftovers from Apply's unconditional
        // write.
        for (std::uint64_t i = 1; i <= depth && i <= kInline; ++i) {
            open.push_back({note, rows_[note][i]});
        }
        for (const std::uint64_t entry : spill_[note]) {
            open.push_back({note, entry});
        }
    }
    return open;
}

}  // namespace vandor::keyfall

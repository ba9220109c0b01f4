/*
 * Sorts each track of a level in place by note start.
 */
#include "loading/StartOrder.h"

#include <algorithm>

namespace vandor::keyfall {

void SortByStart(std::vector<NoteData>& notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const NoteData& a, const NoteData& b) {
        // Times are compared exactly: a tolerance would break the consistent ordering that
        // std::stable_sort requires.
        if (a.timeAppear != b.timeAppear) {
            return a.timeAppear < b.timeAppear;
        }
        return a.tickAppear < b.tickAppear;
    });
}

void SortTracksByStart(LevelDataModel& level) {
    SortByStart(level.playbackData);
    SortByStart(level.noteData);
}

}  // namespace vandor::keyfall

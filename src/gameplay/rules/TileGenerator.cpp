/*
 * Walks the tile track group by group, a group being neighbouring notes with the same start time,
 * and builds tiles that carry the accompaniment notes of their tick window. RunNextGroup drives
 * GroupAt, MakeTiles and MakeTile, then moves the nextGroup_ cursor on; Step calls it under a time
 * budget and GenerateAll without one. Tiles collect in tiles_, which is also read back to decide
 * on groups of three. The constructor picks how windows are searched: binary search for an
 * accompaniment in tick order, a tree of maxima otherwise.
 */
#include "gameplay/rules/TileGenerator.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>

namespace vandor::keyfall {

namespace {

constexpr std::size_t kInitialCapacity = 1000;
constexpr std::int64_t kMaxTick = std::numeric_limits<std::int64_t>::max();

// Ticks from a file stay far below 2^62; made-up ones saturate instead of overflowing.
std::int64_t AddTicks(std::int64_t a, std::int64_t b) {
    // Comparing against kMaxTick - b keeps the test itself from overflowing.
    if (b > 0 && a > kMaxTick - b) {
        return kMaxTick;
    }
    return a + b;
}

int HalfOf(int ticks) {
    return static_cast<int>(ticks * 0.5);
}

// A window's scan ends at the first note past its start that is at or after its end.
std::int64_t StopTick(std::int64_t start, std::int64_t end) {
    // With start and end both 100 this gives 101, so notes exactly at 100 are still taken although
    // the window is empty.
    return std::max(AddTicks(start, 1), end);
}

// Casting a float outside the int range is undefined, so NaN becomes 0 and the ends saturate
// before the cast.
int ToTickCount(float ticks) {
    if (std::isnan(ticks)) {
        return 0;
    }
    // This is 2^31, the first float above the int range; INT_MAX itself has no exact float. The
    // lower limit, -2^31, is a valid int, hence the strict comparison there.
    if (ticks >= 2147483648.0f) {
        return INT_MAX;
    }
    if (ticks < -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(ticks);
}

// Equal ticks count as ordered; a single step down is enough to send every window through the tree
// instead.
bool InTickOrder(const std::vector<NoteData>& notes) {
    return std::is_sorted(notes.begin(), notes.end(), [](const NoteData& a, const NoteData& b) {
        return a.tickAppear < b.tickAppear;
    });
}

// The length class of a tile-track note; false when it is too short for a tile.
bool ClassifyLength(TileData& tile, TileBounds bounds) {
    if (bounds.minTickPerTile <= tile.durationInTicks &&
        tile.durationInTicks <= bounds.maxTickPerTile) {
        tile.type = TileType::Normal;
        return true;
    }
    if (tile.durationInTicks > bounds.maxTickPerTile) {
        tile.type = TileType::LongNote;
        return true;
    }
    return false;
}

}  // namespace

// Fractions widen the range: 10 ticks with a tolerance of 0.25 give 7.5 and 12.5, which become 7
// and 13.
TileBounds ComputeTileBounds(int ticksPerTile, float tickTolerance) {
    const auto ticks = static_cast<float>(ticksPerTile);
    return {ToTickCount(std::floor((1.0f - tickTolerance) * ticks)),
            ToTickCount(std::ceil((1.0f + tickTolerance) * ticks))};
}

int AddConcurrentMidiDataByTick(TileData& tile, const std::vector<NoteData>& playbackData,
                                std::int64_t tickAppear, std::int64_t tickEnd,
                                int startSearchIndex) {
    if (playbackData.empty()) {
        return 0;
    }
    // A negative start index is treated as 0; one past the end skips the loop and gives -1.
    for (std::size_t index = static_cast<std::size_t>(std::max(startSearchIndex, 0));
         index < playbackData.size(); ++index) {
        const NoteData& note = playbackData[index];
        // Tested before the window's end, so a note on the start tick is taken even when tickEnd
        // is not after tickAppear. Notes before tickAppear match neither branch and are passed
        // over.
        if (note.tickAppear == tickAppear) {
            tile.notes.push_back(note);
        } else if (note.tickAppear > tickAppear) {
            if (note.tickAppear >= tickEnd) {
                return static_cast<int>(index);
            }
            tile.notes.push_back(note);
        }
    }
    return -1;
}

// Each group is found by moving i to its last member, then every member j gets a chance to become
// a tile. Results must stay equal to those of TileGenerator, so a change to the rules here belongs
// in MakeTile and GroupAt too.
std::vector<TileData> GenerateTilesReference(const std::vector<NoteData>& noteData,
                                             const std::vector<NoteData>& playbackData,
                                             TileBounds bounds) {
    std::vector<TileData> tiles;
    tiles.reserve(kInitialCapacity);
    const auto count = static_cast<int>(noteData.size());
    const auto at = [&](int index) -> const NoteData& {
        return noteData[static_cast<std::size_t>(index)];
    };
    int i = 0;
    while (i < count) {
        const int first = i;
        const NoteData& cur = at(first);
        const NoteData* next = nullptr;
        for (;;) {
            ++i;
            if (i >= count) {
                break;
            }
            // Left pointing at the first note of the next group, or at the chord's own last note
            // when the track ends inside it; a lone last note leaves it null.
            next = &at(i);
            if (next->timeAppear != cur.timeAppear) {
                // Steps back so that i is the last member of this group, not the first of the
                // next.
                --i;
                break;
            }
        }
        if (i >= count) {
            i = count - 1;
        }
        // One less than the group's size: 0 is a single note, 1 a pair, 2 a triple.
        const int k = i - first;
        for (int j = first; j <= i; ++j) {
            TileData t;
            t.type = TileType::Normal;
            t.subType = TileType::Normal;
            t.startTime = cur.timeAppear;
            t.soundDelay = 0.0f;
            t.startTimeInTicks = static_cast<float>(cur.tickAppear);
            const int half = static_cast<int>(cur.durationInTick * 0.5);
            const std::int64_t toNext =
                next != nullptr ? next->tickAppear : AddTicks(cur.tickAppear, cur.durationInTick);
            std::int64_t start = 0;
            std::int64_t end = 0;
            if (k == 0) {
                start = cur.tickAppear;
                end = toNext;
            } else if (k == 1) {
                t.subType = TileType::Dual;
                // Parity of the track index picks the half, so a pair at indices 3 and 4 gives the
                // second half to the note at 3.
                if (j % 2 == 0) {
                    start = cur.tickAppear;
                    end = AddTicks(cur.tickAppear, half);
                } else {
                    start = AddTicks(cur.tickAppear, half);
                    end = toNext;
                    t.soundDelay = cur.duration * 0.5f;
                }
            } else if (k == 2) {
                // After one member has made the Big tile, the last tile starts on the same tick,
                // so the other two are skipped and a triple gives at most one tile.
                if (tiles.size() < 2 ||
                    tiles.back().startTimeInTicks == static_cast<float>(cur.tickAppear)) {
                    continue;
                }
                t.subType = TileType::Big;
                start = cur.tickAppear;
                end = toNext;
            } else {
                continue;
            }
            if (start < 0 || end < 0) {
                continue;
            }
            // The returned index is not needed here: each tile's scan starts from its own index j.
            AddConcurrentMidiDataByTick(t, playbackData, start, end, j);
            t.durationInTicks = cur.durationInTick;
            t.duration = cur.duration;
            if (bounds.minTickPerTile <= t.durationInTicks &&
                t.durationInTicks <= bounds.maxTickPerTile) {
                t.type = TileType::Normal;
            } else if (t.durationInTicks > bounds.maxTickPerTile) {
                t.type = TileType::LongNote;
            } else {
                continue;
            }
            tiles.push_back(t);
        }
        ++i;
    }
    return tiles;
}

// Lays the tree out in one array: the root is node 1, the children of a node are 2 * node and 2 *
// node + 1, and note i sits at leaves_ + i. Five notes get 8 leaves and 16 slots; the spare leaves
// hold the lowest value so they never raise a maximum.
void TileGenerator::TickMaxTree::Build(const std::vector<NoteData>& notes) {
    size_ = notes.size();
    leaves_ = std::bit_ceil(std::max<std::size_t>(size_, 1));
    max_.assign(2 * leaves_, std::numeric_limits<std::int64_t>::min());
    for (std::size_t i = 0; i < size_; ++i) {
        max_[leaves_ + i] = notes[i].tickAppear;
    }
    // Runs from the last inner node up to the root, so both children are final before their parent
    // reads them. Slot 0 is unused, and a single leaf needs no pass.
    for (std::size_t node = leaves_ - 1; node >= 1; --node) {
        max_[node] = std::max(max_[2 * node], max_[2 * node + 1]);
    }
}

// A start past the end is allowed, since callers ask for index + 1 after the last note. The clamp
// keeps a spare leaf, which only the lowest possible tick could match, from being returned as a
// note.
std::size_t TileGenerator::TickMaxTree::FirstAtLeast(std::size_t from, std::int64_t tick) const {
    if (from >= size_) {
        return size_;
    }
    return std::min(Find(1, 0, leaves_, from, tick), size_);
}

// Searches the block [begin, end) under this node, with size_ meaning not found. For ticks 5, 9,
// 3, 9, from 2 and tick 6, the left half is dropped because it ends at 2, index 2 because 3 is too
// low, and index 3 is the answer.
std::size_t TileGenerator::TickMaxTree::Find(std::size_t node, std::size_t begin, std::size_t end,
                                             std::size_t from, std::int64_t tick) const {
    if (end <= from || max_[node] < tick) {
        return size_;
    }
    // A single leaf that passed the test above is at or after from and high enough.
    if (end - begin == 1) {
        return begin;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    // The left half goes first because the lowest matching index is wanted.
    const std::size_t left = Find(2 * node, begin, middle, from, tick);
    return left != size_ ? left : Find(2 * node + 1, middle, end, from, tick);
}

TileGenerator::TileGenerator(const std::vector<NoteData>& noteData,
                             const std::vector<NoteData>& playbackData, TileBounds bounds)
    : noteData_(noteData),
      playbackData_(playbackData),
      bounds_(bounds),
      playbackInTickOrder_(InTickOrder(playbackData)) {
    // The tree is built once here and reused by every window; an ordered accompaniment never needs
    // it.
    if (!playbackInTickOrder_) {
        outOfOrder_.Build(playbackData_);
    }
    tiles_.reserve(kInitialCapacity);
}

bool TileGenerator::Step(const platform::Clock& clock, float budgetSeconds) {
    if (done_) {
        return true;
    }
    // The budget runs from the first Step, not from construction, so time spent waiting before it
    // does not count.
    if (!started_) {
        started_ = true;
        lastHandBack_ = clock.RealtimeSinceStartup();
    }
    const std::size_t count = noteData_.size();
    while (nextGroup_ < count) {
        // A group that was handed back runs first thing on the next frame, unchecked.
        const float now = clock.RealtimeSinceStartup();
        // The time since the last hand-back includes the wait between calls. Without the flag, a
        // wait as long as the budget would hand back again at once and no group would ever run;
        // with it, each resumed Step finishes at least one group.
        if (!resumeWithoutCheck_ && now - lastHandBack_ >= budgetSeconds) {
            lastHandBack_ = now;
            // Counts notes, not tiles: stopping at note 50 of 200 reports 0.25.
            progress_ = static_cast<float>(nextGroup_) / static_cast<float>(count);
            resumeWithoutCheck_ = true;
            return false;
        }
        resumeWithoutCheck_ = false;
        RunNextGroup();
    }
    // An empty track comes straight here, so its first Step already returns true.
    Finish();
    return true;
}

std::vector<TileData> TileGenerator::GenerateAll(const std::vector<NoteData>& noteData,
                                                 const std::vector<NoteData>& playbackData,
                                                 TileBounds bounds) {
    TileGenerator generator(noteData, playbackData, bounds);
    // Takes the same path through the groups as Step but never reads a clock, so the tiles do not
    // depend on timing.
    while (generator.nextGroup_ < noteData.size()) {
        generator.RunNextGroup();
    }
    generator.Finish();
    return generator.TakeTiles();
}

void TileGenerator::RunNextGroup() {
    const Group group = GroupAt(nextGroup_);
    MakeTiles(group);
    // Moved on only after the whole group is done, which keeps a hand-back from splitting a chord.
    nextGroup_ = group.last + 1;
}

void TileGenerator::Finish() {
    done_ = true;
    progress_ = 1.0f;
}

// Needs first to be a valid index. Start times are compared exactly and only between neighbours,
// so the track must be sorted by timeAppear for a chord to be found whole.
TileGenerator::Group TileGenerator::GroupAt(std::size_t first) const {
    const std::size_t count = noteData_.size();
    const float start = noteData_[first].timeAppear;
    Group group{first, first, nullptr};
    while (group.last + 1 < count && noteData_[group.last + 1].timeAppear == start) {
        ++group.last;
    }
    if (group.last + 1 < count) {
        group.next = &noteData_[group.last + 1];
    } else if (group.last > first) {
        // A chord that ends the track runs its windows to its own last note.
        group.next = &noteData_[group.last];
    }
    return group;
}

void TileGenerator::MakeTiles(const Group& group) {
    const std::size_t size = group.last - group.first + 1;
    // Four or more notes at once give no tile.
    if (size > 3) {
        return;
    }
    for (std::size_t index = group.first; index <= group.last; ++index) {
        MakeTile(group, index);
    }
}

// Start, duration and window come from the group's first note whichever member is being made;
// index only picks a pair's half and the place where the accompaniment search begins.
void TileGenerator::MakeTile(const Group& group, std::size_t index) {
    const NoteData& cur = noteData_[group.first];
    const std::size_t size = group.last - group.first + 1;
    // A lone last note has nothing to run to, so its window is its own length: tick 960 lasting
    // 240 ends at 1200.
    const std::int64_t toNext = group.next != nullptr
                                    ? group.next->tickAppear
                                    : AddTicks(cur.tickAppear, cur.durationInTick);

    TileData tile;
    tile.startTime = cur.timeAppear;
    tile.startTimeInTicks = static_cast<float>(cur.tickAppear);
    tile.durationInTicks = cur.durationInTick;
    tile.duration = cur.duration;
    // Checked before the notes are collected to save the search for tiles that are dropped; the
    // order does not change the result.
    if (!ClassifyLength(tile, bounds_)) {
        return;
    }

    std::int64_t start = cur.tickAppear;
    std::int64_t end = toNext;
    if (size == 2) {
        // The halves of a pair go by the note's index in the track, not its place in the pair.
        tile.subType = TileType::Dual;
        // For a pair at tick 480 lasting 240 with the next group at 960, the even index takes
        // notes from 480 up to 600 and the odd one from 600 up to 960.
        const std::int64_t middle = AddTicks(cur.tickAppear, HalfOf(cur.durationInTick));
        if (index % 2 == 0) {
            end = middle;
        } else {
            start = middle;
            tile.soundDelay = cur.duration * 0.5f;
        }
    } else if (size == 3) {
        // Reads the tiles made so far, so groups must be processed in track order. A triple also
        // gives nothing until two tiles exist.
        if (tiles_.size() < 2 || tiles_.back().startTimeInTicks == tile.startTimeInTicks) {
            return;
        }
        tile.subType = TileType::Big;
    }
    if (start < 0 || end < 0) {
        return;
    }
    // The accompaniment scan starts at the note's index in the tile track.
    FillNotes(tile, start, end, index);
    tiles_.push_back(std::move(tile));
}

void TileGenerator::FillNotes(TileData& tile, std::int64_t start, std::int64_t end,
                              std::size_t searchFrom) const {
    // The tile track can be longer than the accompaniment, so searchFrom may lie past its end;
    // both ways then leave the tile without notes.
    if (!playbackInTickOrder_) {
        FillNotesOutOfOrder(tile, start, end, searchFrom);
        return;
    }
    // In tick order the window is one run: from the first note at `start` on (every note
    // before it would only be skipped) to the first note the scan stops at.
    const auto from = playbackData_.begin() +
                      static_cast<std::ptrdiff_t>(std::min(searchFrom, playbackData_.size()));
    const std::int64_t stop = StopTick(start, end);
    for (auto note = std::lower_bound(from, playbackData_.end(), start,
                                      [](const NoteData&candidate, std::int64_t tick) {
                                          return candidate.tickAppear < tick;
                                      });
         note != playbackData_.end() && note->tickAppear < stop; ++note) {
        tile.notes.push_back(*note);
    }
}

void TileGenerator::FillNotesOutOfOrder(TileData& tile, std::int64_t start, std::int64_t end,
                                        std::size_t searchFrom) const {
    // The scan takes, up to the note it stops at, every note at or after `start`; both ends
    // are found in the tree, so skipped notes cost nothing.
    const std::size_t stop = outOfOrder_.FirstAtLeast(searchFrom, StopTick(start, end));
    // Hops from match to match. With ticks 90, 150, 80, 210, 120 and a window from 100 to 200,
    // stop is 3 and only 150 is taken; 120 lies behind the stopping note. When nothing matches any
    // more the search gives the list's size, which is never below stop, so the loop ends.
    for (std::size_t index = outOfOrder_.FirstAtLeast(searchFrom, start); index < stop;
         index = outOfOrder_.FirstAtLeast(index + 1, start)) {
        tile.notes.push_back(playbackData_[index]);
    }
}

}  // namespace vandor::keyfall

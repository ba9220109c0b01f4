#include "gameplay/rules/TileGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vandor::keyfall {

namespace {

constexpr std::size_t kInitialCapacity = 1000;

// Tick sums wrap like 32-bit arithmetic instead of overflowing; a wrapped window comes out
// negative and makes no tile.
int AddTicks(int a, int b) {
    return static_cast<int>(static_cast<std::int64_t>(a) + b);
}

int HalfOf(int ticks) {
    return static_cast<int>(ticks * 0.5);
}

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

TileBounds ComputeTileBounds(int ticksPerTile, float tickTolerance) {
    const auto ticks = static_cast<float>(ticksPerTile);
    return {static_cast<int>(std::floor((1.0f - tickTolerance) * ticks)),
            static_cast<int>(std::ceil((1.0f + tickTolerance) * ticks))};
}

int AddConcurrentMidiDataByTick(TileData& tile, const std::vector<NoteData>& playbackData,
                                int tickAppear, int tickEnd, int startSearchIndex) {
    if (playbackData.empty()) {
        return 0;
    }
    const auto count = static_cast<int>(playbackData.size());
    for (int index = std::max(startSearchIndex, 0); index < count; ++index) {
        const NoteData& note = playbackData[static_cast<std::size_t>(index)];
        if (note.tickAppear == tickAppear) {
            tile.notes.push_back(note);
        } else if (note.tickAppear > tickAppear) {
            if (note.tickAppear >= tickEnd) {
                return index;
            }
            tile.notes.push_back(note);
        }
    }
    return -1;
}

std::vector<TileData> GenerateTilesReference(const std::vector<NoteData>& noteData,
                                             const std::vector<NoteData>& playbackData,
                                             TileBounds bounds) {
    std::vector<TileData> tiles;
    tiles.reserve(kInitialCapacity);
    const auto count = static_cast<int>(noteData.size());
    int i = 0;
    while (i < count) {
        const int first = i;
        const NoteData& cur = noteData[static_cast<std::size_t>(first)];
        const NoteData* next = nullptr;
        for (;;) {
            ++i;
            if (i >= count) {
                break;
            }
            next = &noteData[static_cast<std::size_t>(i)];
            if (next->timeAppear != cur.timeAppear) {
                --i;
                break;
            }
        }
        if (i >= count) {
            i = count - 1;
        }
        const int k = i - first;
        for (int j = first; j <= i; ++j) {
            TileData t;
            t.type = TileType::Normal;
            t.subType = TileType::Normal;
            t.startTime = cur.timeAppear;
            t.soundDelay = 0.0f;
            t.startTimeInTicks = static_cast<float>(cur.tickAppear);
            const int half = static_cast<int>(cur.durationInTick * 0.5);
            const int toNext =
                next != nullptr ? next->tickAppear : AddTicks(cur.tickAppear, cur.durationInTick);
            int start = 0;
            int end = 0;
            if (k == 0) {
                start = cur.tickAppear;
                end = toNext;
            } else if (k == 1) {
                t.subType = TileType::Dual;
                if (j % 2 == 0) {
                    start = cur.tickAppear;
                    end = AddTicks(cur.tickAppear, half);
                } else {
                    start = AddTicks(cur.tickAppear, half);
                    end = toNext;
                    t.soundDelay = cur.duration * 0.5f;
                }
            } else if (k == 2) {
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

TileGenerator::TileGenerator(const std::vector<NoteData>& noteData,
                             const std::vector<NoteData>& playbackData, TileBounds bounds)
    : noteData_(noteData),
      playbackData_(playbackData),
      bounds_(bounds),
      playbackInTickOrder_(InTickOrder(playbackData)) {
    tiles_.reserve(kInitialCapacity);
}

bool TileGenerator::Step(const platform::Clock& clock, float budgetSeconds) {
    if (done_) {
        return true;
    }
    if (!started_) {
        started_ = true;
        lastHandBack_ = clock.RealtimeSinceStartup();
    }
    const auto count = static_cast<int>(noteData_.size());
    while (nextGroup_ < count) {
        // A group that was handed back runs first thing on the next frame, unchecked.
        const float now = clock.RealtimeSinceStartup();
        if (!resumeWithoutCheck_ && now - lastHandBack_ >= budgetSeconds) {
            lastHandBack_ = now;
            progress_ = static_cast<float>(nextGroup_) / static_cast<float>(count);
            resumeWithoutCheck_ = true;
            return false;
        }
        resumeWithoutCheck_ = false;
        RunNextGroup();
    }
    Finish();
    return true;
}

std::vector<TileData> TileGenerator::GenerateAll(const std::vector<NoteData>& noteData,
                                                 const std::vector<NoteData>& playbackData,
                                                 TileBounds bounds) {
    TileGenerator generator(noteData, playbackData, bounds);
    const auto count = static_cast<int>(noteData.size());
    while (generator.nextGroup_ < count) {
        generator.RunNextGroup();
    }
    generator.Finish();
    return generator.TakeTiles();
}

void TileGenerator::RunNextGroup() {
    const Group group = GroupAt(nextGroup_);
    MakeTiles(group);
    nextGroup_ = group.last + 1;
}

void TileGenerator::Finish() {
    done_ = true;
    progress_ = 1.0f;
}

TileGenerator::Group TileGenerator::GroupAt(int first) const {
    const auto count = static_cast<int>(noteData_.size());
    const float start = noteData_[static_cast<std::size_t>(first)].timeAppear;
    Group group{first, first, nullptr};
    while (group.last + 1 < count &&
           noteData_[static_cast<std::size_t>(group.last + 1)].timeAppear == start) {
        ++group.last;
    }
    if (group.last + 1 < count) {
        group.next = &noteData_[static_cast<std::size_t>(group.last + 1)];
    } else if (group.last > first) {
        // A chord that ends the track runs its windows to its own last note.
        group.next = &noteData_[static_cast<std::size_t>(group.last)];
    }
    return group;
}

void TileGenerator::MakeTiles(const Group& group) {
    const int size = group.last - group.first + 1;
    if (size > 3) {
        return;
    }
    for (int index = group.first; index <= group.last; ++index) {
        MakeTile(group, index);
    }
}

void TileGenerator::MakeTile(const Group& group, int index) {
    const NoteData& cur = noteData_[static_cast<std::size_t>(group.first)];
    const int size = group.last - group.first + 1;
    const int toNext = group.next != nullptr ? group.next->tickAppear
                                             : AddTicks(cur.tickAppear, cur.durationInTick);

    TileData tile;
    tile.startTime = cur.timeAppear;
    tile.startTimeInTicks = static_cast<float>(cur.tickAppear);
    tile.durationInTicks = cur.durationInTick;
    tile.duration = cur.duration;
    if (!ClassifyLength(tile, bounds_)) {
        return;
    }

    int start = cur.tickAppear;
    int end = toNext;
    if (size == 2) {
        // The halves of a pair go by the note's index in the track, not its place in the pair.
        tile.subType = TileType::Dual;
        const int middle = AddTicks(cur.tickAppear, HalfOf(cur.durationInTick));
        if (index % 2 == 0) {
            end = middle;
        } else {
            start = middle;
            tile.soundDelay = cur.duration * 0.5f;
        }
    } else if (size == 3) {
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

void TileGenerator::FillNotes(TileData& tile, int start, int end, int searchFrom) const {
    if (playbackInTickOrder_ && !playbackData_.empty()) {
        // Every note before the first one at or after `start` would only be skipped.
        const std::size_t skip =
            searchFrom < 0 ? playbackData_.size()
                           : std::min(static_cast<std::size_t>(searchFrom), playbackData_.size());
        const auto from = playbackData_.begin() + static_cast<std::ptrdiff_t>(skip);
        const auto firstInWindow =
            std::lower_bound(from, playbackData_.end(), start,
                             [](const NoteData& note, int tick) { return note.tickAppear < tick; });
        searchFrom = static_cast<int>(firstInWindow - playbackData_.begin());
    }
    AddConcurrentMidiDataByTick(tile, playbackData_, start, end, searchFrom);
}

}  // namespace vandor::keyfall

#pragma once

// Turns a song's tile track into the board's tile list: notes that start together form a
// group, a group gives zero, one or two tiles, and each tile carries the accompaniment notes
// of its tick window. Generation can be spread over frames without splitting a group.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Clock.h"
#include "records/NoteData.h"
#include "records/TileData.h"

namespace vandor::keyfall {

// Shortest and longest tile-track note, in ticks, that still makes a tap tile.
struct TileBounds {
    int minTickPerTile = 0;
    int maxTickPerTile = 0;
};

// floor((1 - tolerance) * ticks) and ceil((1 + tolerance) * ticks), in single precision,
// held to the int range (a tick-per-tile near 2^31 makes no tile long).
TileBounds ComputeTileBounds(int ticksPerTile, float tickTolerance);

// Appends to tile.notes the accompaniment notes from `startSearchIndex` on that start at
// `tickAppear` or inside (tickAppear, tickEnd). Stops at the first note at or after tickEnd
// (other than one at tickAppear) and returns its index; -1 at the end of the list, 0 for an
// empty list.
int AddConcurrentMidiDataByTick(TileData& tile, const std::vector<NoteData>& playbackData,
                                std::int64_t tickAppear, std::int64_t tickEnd,
                                int startSearchIndex);

// The generation as one plain loop, no hand-backs and no search shortcuts: the reference
// the generator is checked against.
std::vector<TileData> GenerateTilesReference(const std::vector<NoteData>& noteData,
                                             const std::vector<NoteData>& playbackData,
                                             TileBounds bounds);

// Resumable generation. Both lists (sorted by timeAppear) must outlive the generator. It
// makes the reference's tiles in time linear in the tracks (times a log) whatever order the
// accompaniment is in: each window's notes are found by search, never by a rescan.
class TileGenerator {
  public:
    TileGenerator(const std::vector<NoteData>& noteData, const std::vector<NoteData>& playbackData,
                  TileBounds bounds);
    // The generator keeps references: temporaries would be gone before the first Step.
    TileGenerator(std::vector<NoteData>&&, const std::vector<NoteData>&, TileBounds) = delete;
    TileGenerator(const std::vector<NoteData>&, std::vector<NoteData>&&, TileBounds) = delete;
    TileGenerator(std::vector<NoteData>&&, std::vector<NoteData>&&, TileBounds) = delete;

    // Works through whole groups until `budgetSeconds` of real time have passed since the
    // last hand-back (the first Step counts as one), then returns so the caller can report
    // Progress() and yield a frame. True when every note is done.
    bool Step(const platform::Clock& clock, float budgetSeconds = 1.0f);
    // first / count of the group it stopped at; 1 once done.
    float Progress() const { return progress_; }
    std::vector<TileData>& Tiles() { return tiles_; }
    std::vector<TileData> TakeTiles() { return std::move(tiles_); }

    // The whole list in one go.
    static std::vector<TileData> GenerateAll(const std::vector<NoteData>& noteData,
                                             const std::vector<NoteData>& playbackData,
                                             TileBounds bounds);

  private:
    struct Group {
        std::size_t first = 0;
        std::size_t last = 0;
        const NoteData* next = nullptr;  // what the windows run to; none for a lone last note
    };

    // The largest start tick of every power-of-two block of an accompaniment that is not in
    // tick order, so the first note at or above a tick is found without a scan.
    class TickMaxTree {
      public:
        void Build(const std::vector<NoteData>& notes);
        // The first index at or after `from` whose tick is at least `tick`; `size` if none.
        std::size_t FirstAtLeast(std::size_t from, std::int64_t tick) const;

      private:
        std::size_t Find(std::size_t node, std::size_t begin, std::size_t end, std::size_t from,
                         std::int64_t tick) const;

        std::size_t size_ = 0;
        std::size_t leaves_ = 0;
        std::vector<std::int64_t> max_;
    };

    void RunNextGroup();
    Group GroupAt(std::size_t first) const;
    void MakeTiles(const Group& group);
    void MakeTile(const Group& group, std::size_t index);
    void FillNotes(TileData& tile, std::int64_t start, std::int64_t end,
                   std::size_t searchFrom) const;
    void FillNotesOutOfOrder(TileData& tile, std::int64_t start, std::int64_t end,
                             std::size_t searchFrom) const;
    void Finish();

    const std::vector<NoteData>& noteData_;
    const std::vector<NoteData>& playbackData_;
    TileBounds bounds_;
    bool playbackInTickOrder_ = false;
    TickMaxTree outOfOrder_;
    std::vector<TileData> tiles_;
    std::size_t nextGroup_ = 0;
    bool started_ = false;
    bool resumeWithoutCheck_ = false;
    bool done_ = false;
    float lastHandBack_ = 0.0f;
    float progress_ = 0.0f;
};

}  // namespace vandor::keyfall

#pragma once

// Turns a song's tile track into the board's tile list: notes that start together form a
// group, a group gives zero, one or two tiles, and each tile carries the accompaniment notes
// of its tick window. Generation can be spread over frames without splitting a group.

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

// floor((1 - tolerance) * ticks) and ceil((1 + tolerance) * ticks), in single precision.
TileBounds ComputeTileBounds(int ticksPerTile, float tickTolerance);

// Appends to tile.notes the accompaniment notes from `startSearchIndex` on that start at
// `tickAppear` or inside (tickAppear, tickEnd). Stops at the first note at or after tickEnd
// (other than one at tickAppear) and returns its index; -1 at the end of the list, 0 for an
// empty list.
int AddConcurrentMidiDataByTick(TileData& tile, const std::vector<NoteData>& playbackData,
                                int tickAppear, int tickEnd, int startSearchIndex);

// The generation as one plain loop, no hand-backs and no search shortcuts: the reference
// the generator is checked against.
std::vector<TileData> GenerateTilesReference(const std::vector<NoteData>& noteData,
                                             const std::vector<NoteData>& playbackData,
                                             TileBounds bounds);

// Resumable generation. Both lists (sorted by timeAppear) must outlive the generator.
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
        int first = 0;
        int last = 0;
        const NoteData* next = nullptr;  // what the windows run to; none for a lone last note
    };

    void RunNextGroup();
    Group GroupAt(int first) const;
    void MakeTiles(const Group& group);
    void MakeTile(const Group& group, int index);
    void FillNotes(TileData& tile, int start, int end, int searchFrom) const;
    void Finish();

    const std::vector<NoteData>& noteData_;
    const std::vector<NoteData>& playbackData_;
    TileBounds bounds_;
    bool playbackInTickOrder_ = false;
    std::vector<TileData> tiles_;
    int nextGroup_ = 0;
    bool started_ = false;
    bool resumeWithoutCheck_ = false;
    bool done_ = false;
    float lastHandBack_ = 0.0f;
    float progress_ = 0.0f;
};

}  // namespace vandor::keyfall

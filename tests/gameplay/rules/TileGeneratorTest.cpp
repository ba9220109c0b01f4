/*
 * Pins down how GenerateAll turns a melody track into tiles and gives each tile the accompaniment
 * notes that fall in its tick window. Notes are built from ticks, so expected windows read
 * directly as tick numbers. A note's index in the melody track matters twice: it picks the half of
 * a pair's window, and it is the entry where the accompaniment search begins. Further tests drive
 * the same work through Step, which hands control back between groups once its time budget is
 * spent. The last ones compare random songs with GenerateTilesReference and build tiles from a
 * MIDI file.
 */
#include "gameplay/rules/TileGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "backends/headless/ManualClock.h"
#include "loading/LevelBuilder.h"

namespace vandor::keyfall {
namespace {

using backends::headless::ManualClock;

// 480 ticks are half a second; written so that whole tiles give exact seconds.
float Seconds(int ticks) {
    // 480 gives 0.5 and 240 gives 0.25, both exact in binary, which lets the tests compare such
    // durations and delays with EXPECT_EQ.
    return static_cast<float>(ticks) * 0.5f / 480.0f;
}

// Seconds and ticks come from the same two numbers, so a note's time fields cannot disagree with
// its tick fields.
NoteData Note(int tick, int lengthInTicks, int key = 60) {
    return {Seconds(tick), key, Seconds(lengthInTicks), lengthInTicks, tick, 0.8f};
}

// A note far into a long track, where ticks no longer fit 32 bits.
NoteData LateNote(std::int64_t tick, int lengthInTicks, int key = 60) {
    // Seconds takes an int, so the conversion is repeated here for the wide tick. Near 2^31 a
    // float moves in steps of 256, so this time is rounded, yet notes 480 ticks apart still get
    // different times.
    const float seconds = static_cast<float>(tick) * 0.5f / 480.0f;
    // The tick is stored as the 64-bit value, so it stays exact where the seconds do not.
    return {seconds, key, Seconds(lengthInTicks), lengthInTicks, tick, 0.8f};
}

// Keeps the ticks in the order given, sorted or not. A note's position in the list is the entry
// index that the expected search starts refer to, so adding a tick at the front shifts them all.
std::vector<NoteData> AccompanimentAt(const std::vector<int>& ticks) {
    std::vector<NoteData> notes;
    for (int tick : ticks) {
        notes.push_back(Note(tick, 10, 40));
    }
    return notes;
}

// Narrows each tick to int so that expectations can be plain lists. That holds only below 2^31
// ticks; the test with later notes reads tickAppear directly.
std::vector<int> NoteTicks(const TileData& tile) {
    std::vector<int> ticks;
    for (const NoteData& note : tile.notes) {
        ticks.push_back(static_cast<int>(note.tickAppear));
    }
    return ticks;
}

// A tolerance of 0.125 on 480 ticks is 60 each way: 480 - 60 = 420 and 480 + 60 = 540. A 480-tick
// note is thus a tap tile and a 600-tick note a long one.
const TileBounds kBounds480 = {420, 540};

// Fractions widen the range: 100 ticks at 0.125 give 87.5 and 112.5, and the expected bounds are
// 87 and 113. With a tolerance of 0 both bounds equal the tile length.
TEST(TileBounds, FollowTheTolerance) {
    struct Case {
        int ticksPerTile;
        float tolerance;
        int min;
        int max;
    };
    // Near 2^31 the longest tap tile is past the int range: held to it, so no tile is long.
    for (const Case& c :
         {Case{96, 0.125f, 84, 108}, Case{480, 0.125f, 420, 540}, Case{100, 0.125f, 87, 113},
          Case{240, 0.0f, 240, 240}, Case{INT_MAX, 0.125f, 1879048192, INT_MAX},
          Case{2000000000, 0.125f, 1750000000, INT_MAX}, Case{INT_MAX, 0.0f, INT_MAX, INT_MAX}}) {
        // For INT_MAX the expected minimum, 1879048192, is 0.875 times 2^31, one more than the
        // exact product rounded down. An implementation that changes the arithmetic type can shift
        // this value by one.
        const TileBounds bounds = ComputeTileBounds(c.ticksPerTile, c.tolerance);
        EXPECT_EQ(bounds.minTickPerTile, c.min) << c.ticksPerTile;
        EXPECT_EQ(bounds.maxTickPerTile, c.max) << c.ticksPerTile;
    }
}

// Both bounds belong to the tap range: for 96 ticks it is 84 to 108, so 84 and 108 are Normal, 83
// makes no tile and 109 is a LongNote. There is no upper limit among these cases, only a lower
// one.
TEST(TileGenerator, LengthDecidesTheKindOfTile) {
    const TileBounds bounds = ComputeTileBounds(96, 0.125f);
    struct Case {
        int length;
        bool makesTile;
        TileType type;
    };
    // The type is left as {} where no tile is expected; it is not compared in those cases.
    for (const Case& c : {Case{83, false, {}}, Case{84, true, TileType::Normal},
                          Case{96, true, TileType::Normal}, Case{108, true, TileType::Normal},
                          Case{109, true, TileType::LongNote}, Case{0, false, {}}}) {
        // The lone note is also the last of the track, so no following group affects the result.
        const auto tiles = TileGenerator::GenerateAll({Note(0, c.length)}, {}, bounds);
        ASSERT_EQ(tiles.size(), c.makesTile ? 1u : 0u) << c.length;
        // The size was asserted above, so tiles[0] exists whenever this branch runs.
        if (c.makesTile) {
            EXPECT_EQ(tiles[0].type, c.type) << c.length;
            EXPECT_EQ(tiles[0].durationInTicks, c.length);
        }
    }
}

// The window is half open: the note at 480 belongs to the second tile and not to the first, so a
// note on a boundary sounds once.
TEST(TileGenerator, SingleNoteTileCopiesItsNoteAndRunsToTheNextGroup) {
    // tile track:    |0-----480)|480----...
    // accompaniment:  0  240  479 480
    const std::vector<NoteData> notes = {Note(0, 480), Note(480, 600)};
    // The second tile starts its search at entry 1, tick 240, and passes over 240 and 479 before
    // it takes 480.
    const auto tiles =
        TileGenerator::GenerateAll(notes, AccompanimentAt({0, 240, 479, 480}), kBounds480);
    ASSERT_EQ(tiles.size(), 2u);
    const TileData& first = tiles[0];
    EXPECT_EQ(first.type, TileType::Normal);
    EXPECT_EQ(first.subType, TileType::Normal);
    // Start time and duration must equal the note's own floats exactly, so they have to be copied
    // and not worked out again from ticks.
    EXPECT_EQ(first.startTime, notes[0].timeAppear);
    EXPECT_EQ(first.startTimeInTicks, 0.0f);
    EXPECT_EQ(first.durationInTicks, 480);
    EXPECT_EQ(first.duration, notes[0].duration);
    EXPECT_EQ(first.soundDelay, 0.0f);
    EXPECT_EQ(first.score, 0);
    EXPECT_EQ(NoteTicks(first), (std::vector<int>{0, 240, 479}));
    EXPECT_EQ(tiles[1].type, TileType::LongNote);
    // The last lone note's window is its own length: [480, 1080), searched from index 1.
    EXPECT_EQ(NoteTicks(tiles[1]), (std::vector<int>{480}));
}

// One row of the pair test. Both result lists are in the order the tiles are made, which is not
// the order of the half windows when the pair starts at an odd index.
struct PairCase {
    const char* name;
    int leadingNotes;  // single notes before the pair, so the pair sits at this index
    // Ticks of the accompaniment; their positions count as much as their values, since the search
    // starts at an index.
    std::vector<int> accompaniment;
    // Expected per tile made from the pair, in order.
    std::vector<std::vector<int>> pairNoteTicks;
    // Seconds from the start of the pair to the start of the tile's half window.
    std::vector<float> pairDelays;
};

// GoogleTest finds this through the namespace of PairCase and uses it to describe the parameter of
// a failed case. It has to stay beside the type, or the output falls back to raw bytes.
void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name << " {leadingNotes " << c.leadingNotes << ", accompaniment "
         << ::testing::PrintToString(c.accompaniment) << "; want pairNoteTicks "
         << ::testing::PrintToString(c.pairNoteTicks) << ", pairDelays "
         << ::testing::PrintToString(c.pairDelays) << "}";
}

// The fixture holds no state; it only carries the parameter type for TEST_P.
class DualPair : public ::testing::TestWithParam<PairCase> {};

// Pair at tick 960, 480 ticks (0.5 s) long, next group at 1440:
//   even-index half [960, 1200), odd-index half [1200, 1440) with a 0.25 s delay.
TEST_P(DualPair, SplitsItsWindowByTrackIndexParity) {
    // A worked pair at indices 5 and 6: index 5 is odd, so the first tile takes [1200, 1440) and
    // waits 0.25 s, and index 6 is even, so the second tile takes [960, 1200) at once.
    const PairCase& c = GetParam();
    std::vector<NoteData> notes;
    for (int i = 0; i < c.leadingNotes; ++i) {
        // Steps of 190 ticks keep the leading notes in separate groups and before the pair: five
        // of them end at 760. More than six would start past 960 and break the track's order.
        notes.push_back(Note(i * 190, 480));
    }
    notes.push_back(Note(960, 480, 64));
    notes.push_back(Note(960, 480, 67));
    notes.push_back(Note(1440, 480));
    const auto tiles =
        TileGenerator::GenerateAll(notes, AccompanimentAt(c.accompaniment), kBounds480);

    // Each leading note makes one tile, the pair makes two and the note at 1440 one, hence the
    // three on top. An assertion is needed because the loop below indexes the list.
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.leadingNotes) + 3);
    for (std::size_t half = 0; half < 2; ++half) {
        // Here half counts tiles in the order they were made, not earlier and later in time.
        const TileData& tile = tiles[static_cast<std::size_t>(c.leadingNotes) + half];
        EXPECT_EQ(tile.subType, TileType::Dual);
        EXPECT_EQ(tile.type, TileType::Normal);
        EXPECT_EQ(tile.startTimeInTicks, 960.0f);
        // Both halves keep the full length of the note; only the accompaniment window is split,
        // and the delay moves the second part.
        EXPECT_EQ(tile.duration, 0.5f);
        EXPECT_EQ(tile.soundDelay, c.pairDelays[half]) << "half " << half;
        EXPECT_EQ(NoteTicks(tile), c.pairNoteTicks[half]) << "half " << half;
    }
    EXPECT_EQ(tiles.back().subType, TileType::Normal);
}

// Case names become part of the test names, where GoogleTest allows no spaces, so they are written
// as one word.
INSTANTIATE_TEST_SUITE_P(
    Cases, DualPair,
    ::testing::Values(
        // Indices 4 and 5: earlier half first. The accompaniment search starts at the
        // tile's track index, so the four leading entries are never looked at.
        PairCase{"AtIndices4And5",
                 4,
                 {0, 190, 380, 570, 960, 1199, 1200, 1439, 1440},
                 {{960, 1199}, {1200, 1439}},
                 {0.0f, 0.25f}},
        // Indices 5 and 6: the first tile made is the later half; the earlier half's search
        // starts at entry 6 and so misses the note at 960 (entry 5).
        PairCase{"AtIndices5And6",
                 5,
                 {0, 190, 380, 570, 760, 960, 1199, 1200, 1439, 1440},
                 {{1200, 1439}, {1199}},
                 {0.25f, 0.0f}}),
    [](const auto& test) { return std::string(test.param.name); });

// An opening chord has no tiles before it and yields nothing, while the same chord after two tiles
// yields a single Big tile for its three notes.
TEST(TileGenerator, ThreeNoteChordMakesOneBigTileOnlyAfterTwoTiles) {
    const std::vector<NoteData> chordFirst = {Note(0, 480, 60), Note(0, 480, 64), Note(0, 480, 67),
                                              Note(480, 480)};
    // The note at 480 must still make its tile, which shows that a dropped chord does not end the
    // run.
    const auto none = TileGenerator::GenerateAll(chordFirst, {}, kBounds480);
    ASSERT_EQ(none.size(), 1u) << "no tile for a chord that opens the song";
    EXPECT_EQ(none[0].startTimeInTicks, 480.0f);

    const std::vector<NoteData> chordThird = {Note(0, 480),       Note(480, 480),
                                              Note(960, 480, 60), Note(960, 480, 64),
                                              Note(960, 480, 67), Note(1440, 480)};
    const auto tiles = TileGenerator::GenerateAll(
        chordThird, AccompanimentAt({0, 480, 960, 1200, 1439, 1440}), kBounds480);
    ASSERT_EQ(tiles.size(), 4u);
    const TileData& big = tiles[2];
    EXPECT_EQ(big.subType, TileType::Big);
    EXPECT_EQ(big.startTimeInTicks, 960.0f);
    // The note at 1440 opens the next group's window, so [960, 1440) leaves it out.
    EXPECT_EQ(NoteTicks(big), (std::vector<int>{960, 1200, 1439}))
        << "its window runs to the next group";
    EXPECT_EQ(tiles[3].startTimeInTicks, 1440.0f);
}

// Two single tiles come first, so the missing tile cannot be put down to the rule for chords near
// the start. The note after the chord still makes the third tile.
TEST(TileGenerator, ChordsOfFourOrMoreMakeNoTile) {
    std::vector<NoteData> notes = {Note(0, 480), Note(480, 480)};
    for (int key = 60; key < 64; ++key) {
        notes.push_back(Note(960, 480, key));
    }
    notes.push_back(Note(1440, 480));
    const auto tiles = TileGenerator::GenerateAll(notes, {}, kBounds480);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[2].startTimeInTicks, 1440.0f);
}

// With no next group to end the window, the length does: 9600 + 200 = 9800. The note at 9599 comes
// before the start and 9800 is the excluded end, so two of the four remain.
TEST(TileGenerator, LastLoneNoteWindowIsItsOwnLength) {
    const TileBounds bounds = ComputeTileBounds(200, 0.125f);
    const auto tiles = TileGenerator::GenerateAll(
        {Note(9600, 200)}, AccompanimentAt({9599, 9600, 9799, 9800}), bounds);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(NoteTicks(tiles[0]), (std::vector<int>{9600, 9799}));
}

// The midpoint comes from the note's own length, 960 + 480 / 2 = 1200, so the first half works
// without a following group.
TEST(TileGenerator, PairThatEndsTheTrack) {
    // Pair at 960 (indices 0, 1): the even half gets [960, 1200); the odd half's window
    // [1200, 960) ends before it starts, so only a note exactly at 1200 reaches it.
    const std::vector<NoteData> notes = {Note(960, 480, 64), Note(960, 480, 67)};
    const auto tiles =
        TileGenerator::GenerateAll(notes, AccompanimentAt({960, 1199, 1200, 1201}), kBounds480);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(NoteTicks(tiles[0]), (std::vector<int>{960, 1199}));
    // This search starts at entry 1: 1199 is before the start and is skipped, 1200 is taken as the
    // start note, and 1201 ends the scan.
    EXPECT_EQ(NoteTicks(tiles[1]), (std::vector<int>{1200}));
    EXPECT_EQ(tiles[1].soundDelay, 0.25f);
}

// Each tile searches from its own track index, so too few entries can silence a tile even when a
// matching note exists. The third tile would cover the note at 960, but that is entry 1 and its
// search starts at 2.
TEST(TileGenerator, AccompanimentShorterThanTheTileTrackGivesSilentTiles) {
    const std::vector<NoteData> notes = {Note(0, 480), Note(480, 480), Note(960, 480)};
    const auto tiles = TileGenerator::GenerateAll(notes, AccompanimentAt({0, 960}), kBounds480);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(NoteTicks(tiles[0]), (std::vector<int>{0}));
    EXPECT_EQ(NoteTicks(tiles[1]), (std::vector<int>{})) << "entry 1 starts after this window";
    EXPECT_EQ(NoteTicks(tiles[2]), (std::vector<int>{})) << "no entry at index 2";
}

// Notes are compared by their 64-bit ticks here, because NoteTicks would narrow them.
TEST(TileGenerator, TicksPastTwoToThe31KeepTheirOrderAndTheirNotes) {
    // Two tiles a quarter note apart, 2^31 + 480 ticks in: 32-bit ticks would wrap negative.
    constexpr std::int64_t kFar = (std::int64_t{1} << 31) + 480;
    const std::vector<NoteData> notes = {LateNote(kFar, 480), LateNote(kFar + 480, 480)};
    const std::vector<NoteData> accompaniment = {
        LateNote(kFar, 10, 40), LateNote(kFar + 240, 10, 40), LateNote(kFar + 480, 10, 40)};
    const auto tiles = TileGenerator::GenerateAll(notes, accompaniment, kBounds480);
    ASSERT_EQ(tiles.size(), 2u);
    // The size must be asserted before the elements are read; a wrong count would otherwise index
    // past the end.
    ASSERT_EQ(tiles[0].notes.size(), 2u);
    EXPECT_EQ(tiles[0].notes[0].tickAppear, kFar);
    EXPECT_EQ(tiles[0].notes[1].tickAppear, kFar + 240);
    ASSERT_EQ(tiles[1].notes.size(), 1u);
    EXPECT_EQ(tiles[1].notes[0].tickAppear, kFar + 480);
    // The reference has to agree on these ticks too, or the random comparisons below would say
    // nothing about long tracks.
    EXPECT_EQ(tiles, GenerateTilesReference(notes, accompaniment, kBounds480));
}

// No melody means no tiles whatever the accompaniment holds, while a melody without accompaniment
// still gives tiles, each with an empty note list.
TEST(TileGenerator, EmptyTracks) {
    EXPECT_TRUE(TileGenerator::GenerateAll({}, AccompanimentAt({0}), kBounds480).empty());
    const auto silent = TileGenerator::GenerateAll({Note(0, 480)}, {}, kBounds480);
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_TRUE(silent[0].notes.empty());

    ManualClock clock;
    const std::vector<NoteData> none;
    TileGenerator generator(none, none, kBounds480);
    EXPECT_TRUE(generator.Step(clock));
    // Progress of an empty track is 1 and not 0 divided by 0, so a caller that shows it gets a
    // usable number.
    EXPECT_EQ(generator.Progress(), 1.0f);
    EXPECT_TRUE(generator.Tiles().empty());
}

// The scan skips notes before the start and stops at the first one at or past the end. Its result
// is the index of that stopping note, or -1 if a nonempty list runs out first.
TEST(AddConcurrentMidiDataByTick, ScanRules) {
    // The second 200 stands out of order behind 400. The scan judges each entry by itself, so a
    // window that reaches that far takes it as well.
    const auto accompaniment = AccompanimentAt({100, 200, 300, 400, 200, 500});
    struct Case {
        int start;
        int end;
        // Index of the first entry looked at; earlier entries are left out even if their ticks
        // fit.
        int from;
        std::vector<int> ticks;
        // For the window 200 to 400 the scan stops at the note at 400, so the result is its index,
        // 3.
        int result;
    };
    for (const Case& c : {
             Case{200, 400, 0, {200, 300}, 3},  // stops at the first note at the end
             Case{200, 600, 0, {200, 300, 400, 200, 500}, -1},  // runs off the end
             Case{200, 200, 0, {200}, 2},            // empty window still takes the start note
             Case{250, 300, 0, {}, 2},               // nothing inside
             Case{100, 450, 2, {300, 400, 200}, 5},  // search starts at `from`
             Case{0, 1000, 6, {}, -1},               // `from` past the end
         }) {
        // A new tile for each case, so the ticks compared are only those this scan added.
        TileData tile;
        EXPECT_EQ(AddConcurrentMidiDataByTick(tile, accompaniment, c.start, c.end, c.from),
                  c.result)
            << c.start << ".." << c.end << " from " << c.from;
        EXPECT_EQ(NoteTicks(tile), c.ticks) << c.start << ".." << c.end << " from " << c.from;
    }
    TileData tile;
    // An empty accompaniment returns 0, unlike a search that starts past the end of a filled one,
    // which returns -1.
    EXPECT_EQ(AddConcurrentMidiDataByTick(tile, {}, 0, 100, 0), 0);
}

// Song for the hand-back tests: groups start at indices 0, 1 (a pair), 3 and 4.
std::vector<NoteData> FiveNoteSong() {
    return {Note(0, 480), Note(480, 480, 64), Note(480, 480, 67), Note(960, 480), Note(1440, 480)};
}

// Time added to the clock between two calls counts against the next call's budget. The group that
// was handed back is made before the budget is looked at again, so repeated calls always move
// forward.
TEST(TileGeneratorSteps, HandsBackBeforeAGroupOnceTheBudgetIsSpent) {
    const std::vector<NoteData> notes = FiveNoteSong();
    const std::vector<NoteData> accompaniment = AccompanimentAt({0, 480, 720, 960, 1440});
    ManualClock clock;
    TileGenerator generator(notes, accompaniment, kBounds480);

    // A zero budget is spent at once: back before the first group.
    EXPECT_FALSE(generator.Step(clock, 0.0f));
    EXPECT_EQ(generator.Progress(), 0.0f);
    EXPECT_TRUE(generator.Tiles().empty());

    // A slow frame: the group that was handed back runs unchecked, the next one waits.
    clock.AddRealtime(2.0f);
    // Two seconds have passed against a budget of one, so only the waiting group is made.
    EXPECT_FALSE(generator.Step(clock, 1.0f));
    // Progress counts melody notes dealt with, not groups: one of five here, and three of five
    // after the pair.
    EXPECT_EQ(generator.Progress(), 1.0f / 5.0f);
    EXPECT_EQ(generator.Tiles().size(), 1u);

    // Again: the pair is made whole, and progress jumps past both of its notes.
    clock.AddRealtime(2.0f);
    EXPECT_FALSE(generator.Step(clock, 1.0f));
    EXPECT_EQ(generator.Progress(), 3.0f / 5.0f);
    ASSERT_EQ(generator.Tiles().size(), 3u);
    EXPECT_EQ(generator.Tiles()[1].subType, TileType::Dual);
    EXPECT_EQ(generator.Tiles()[2].subType, TileType::Dual);

    // Within the budget it works through every remaining group.
    clock.AddRealtime(0.5f);
    // Half a second is below the budget and the clock stands still during the call, so the groups
    // at indices 3 and 4 both run.
    EXPECT_TRUE(generator.Step(clock, 1.0f));
    EXPECT_EQ(generator.Progress(), 1.0f);
    // Stopping between groups must not change the result, so the list equals the one made in a
    // single run.
    EXPECT_EQ(generator.Tiles(), TileGenerator::GenerateAll(notes, accompaniment, kBounds480));
    EXPECT_TRUE(generator.Step(clock, 0.0f)) << "done stays done";

    const auto taken = generator.TakeTiles();
    EXPECT_EQ(taken.size(), 5u);
}

// The budget is measured from the first Step, not from construction or from the clock's zero.
// Otherwise the 30 seconds already on the clock would use up the one second allowed.
TEST(TileGeneratorSteps, FirstStepStartsTheBudget) {
    const std::vector<NoteData> notes = FiveNoteSong();
    ManualClock clock;
    clock.AddRealtime(30.0f);  // time before the first Step does not count
    const std::vector<NoteData> silence;
    TileGenerator generator(notes, silence, kBounds480);
    EXPECT_TRUE(generator.Step(clock, 1.0f));
    EXPECT_EQ(generator.Tiles().size(), 5u);
}

// Random songs: chords of one to four notes, lengths around a tile, accompaniment sorted by
// time or shuffled out of any order.
struct RandomSong {
    std::vector<NoteData> notes;
    std::vector<NoteData> accompaniment;
};

// The random engine is passed by reference, so each call goes on from where the last one stopped
// and gives another song.
RandomSong MakeRandomSong(std::mt19937& random, bool scrambleAccompaniment) {
    std::uniform_int_distribution<int> gap(0, 3);
    std::uniform_int_distribution<int> chord(1, 4);
    std::uniform_int_distribution<int> length(300, 1200);
    std::uniform_int_distribution<int> many(0, 4);
    RandomSong song;
    int tick = 0;
    const int groups = std::uniform_int_distribution<int>(0, 120)(random);
    for (int g = 0; g < groups; ++g) {
        // A gap of 0 puts two groups on the same tick, which merges them into one chord that can
        // exceed four notes.
        tick += gap(random) * 240;
        // Four notes need a 4 on the first draw and a 3 or 4 on the second, so 1/4 times 1/2 is
        // one in eight. Otherwise a new draw is held to three, which makes three notes twice as
        // likely as one or two.
        const int size = chord(random) == 4 && chord(random) > 2 ? 4 : std::min(chord(random), 3);
        const int len = length(random);
        for (int n = 0; n < size; ++n) {
            // The notes of one chord may differ in length, so the comparison also covers chords
            // whose notes would count as different kinds of tile.
            song.notes.push_back(Note(tick, n == 0 ? len : length(random), 60 + n));
        }
        // Up to four accompaniment notes start as much as 700 ticks after the group, which can be
        // past the following groups.
        for (int a = many(random); a > 0; --a) {
            song.accompaniment.push_back(
                Note(tick + std::uniform_int_distribution<int>(0, 700)(random), 100, 40));
        }
    }
    const auto byTime = [](const NoteData& a, const NoteData& b) {
        return a.timeAppear < b.timeAppear;
    };
    std::sort(song.notes.begin(), song.notes.end(), byTime);
    // Needed because those offsets overlap from group to group, so the notes are not made in time
    // order.
    std::sort(song.accompaniment.begin(), song.accompaniment.end(), byTime);
    if (scrambleAccompaniment) {
        std::shuffle(song.accompaniment.begin(), song.accompaniment.end(), random);
    }
    return song;
}

// A tolerance of 0.5 accepts 240 to 720 ticks, so every random length makes at least a tap tile;
// at 0.125 lengths from 300 to 419 are too short. Every fifth song has a shuffled accompaniment.
TEST(TileGeneratorReference, FastPathAndStepsMatchThePlainLoop) {
    // The fixed seed repeats the same songs with a given standard library, so the round number in
    // a failure message leads back to its song.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        const bool scramble = round % 5 == 4;  // not in tick order: windows found by search
        const RandomSong song = MakeRandomSong(random, scramble);
        const TileBounds bounds = ComputeTileBounds(480, round % 3 == 0 ? 0.5f : 0.125f);
        const auto reference = GenerateTilesReference(song.notes, song.accompaniment, bounds);

        ASSERT_EQ(TileGenerator::GenerateAll(song.notes, song.accompaniment, bounds), reference)
            << "round " << round;

        ManualClock clock;
        TileGenerator generator(song.notes, song.accompaniment, bounds);
        std::uniform_real_distribution<float> frame(0.0f, 1.5f);
        int steps = 0;
        float lastProgress = -1.0f;
        while (!generator.Step(clock, 1.0f)) {
            ASSERT_GT(generator.Progress(), lastProgress) << "round " << round;
            ASSERT_LT(generator.Progress(), 1.0f);
            lastProgress = generator.Progress();
            clock.AddRealtime(frame(random));
            ASSERT_LT(++steps, 10000);
        }
        ASSERT_EQ(generator.Tiles(), reference) << "round " << round;
    }
}

// The first Step makes nothing and each later one makes the group that was waiting, so the loop
// ends although the clock never moves. The assertion compares the finished list, not the number of
// steps.
TEST(TileGeneratorReference, ZeroBudgetMakesOneGroupPerStepAndTheSameTiles) {
    std::mt19937 random(7);
    const RandomSong song = MakeRandomSong(random, false);
    ManualClock clock;
    TileGenerator generator(song.notes, song.accompaniment, kBounds480);
    while (!generator.Step(clock, 0.0f)) {
    }
    EXPECT_EQ(generator.Tiles(),
              GenerateTilesReference(song.notes, song.accompaniment, kBounds480));
}

// Runs the path from file bytes through BuildLevel to tiles. The limits are loose on purpose of
// range, except that tiles and melody notes must match in number and no tile may be silent.
TEST(SampleSong, MakesAPlayableTileList) {
    std::ifstream in(std::string(KEYFALL_SOURCE_DIR) + "/assets/midi/sample_ode.mid",
                     std::ios::binary);
    // A missing file stops the test here with its path, before an empty buffer reaches BuildLevel.
    ASSERT_TRUE(in) << "assets/midi/sample_ode.mid";
    // The extra parentheses around the first iterator matter: without them this line would declare
    // a function.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    auto level = BuildLevel(bytes, std::make_shared<SongDataModel>(), &error);
    ASSERT_TRUE(level.has_value()) << error;
    const auto byTime = [](const NoteData& a, const NoteData& b) {
        return a.timeAppear < b.timeAppear;
    };
    // Both tracks are put in time order first, since groups are formed from neighbouring notes and
    // a window scan stops at the first note past its end.
    std::sort(level->noteData.begin(), level->noteData.end(), byTime);
    std::sort(level->playbackData.begin(), level->playbackData.end(), byTime);

    const auto tiles = TileGenerator::GenerateAll(
        level->noteData, level->playbackData, ComputeTileBounds(level->tickPerQuarterNote, 0.125f));
    EXPECT_GE(tiles.size(), 120u);
    // A pair gives one tile per note but a three-note chord gives one for three, so equal counts
    // mean the melody has no such chord and no note too short.
    EXPECT_EQ(tiles.size(), level->noteData.size()) << "every melody note makes a tile";
    const auto count = [&](auto predicate) {
        return std::count_if(tiles.begin(), tiles.end(), predicate);
    };
    // Each pair contributes two Dual tiles, so ten stands for five pairs.
    EXPECT_GE(count([](const TileData& t) { return t.subType == TileType::Dual; }), 10);
    EXPECT_GE(count([](const TileData& t) { return t.type == TileType::LongNote; }), 5);
    EXPECT_EQ(count([](const TileData& t) { return t.notes.empty(); }), 0) << "every tile sounds";
    // Seconds at which the last tile ends, taken as the length of the song.
    const float end = tiles.back().startTime + tiles.back().duration;
    EXPECT_GE(end, 60.0f);
    EXPECT_LE(end, 90.0f);
}

}  // namespace
}  // namespace vandor::keyfall

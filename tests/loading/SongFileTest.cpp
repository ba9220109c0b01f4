/*
 * Checks what loading a song from MIDI bytes yields: its identity, its top tempo, its refusals and
 * the order of its notes. Song() builds a two-track file in memory, a one-argument At() makes the
 * settings, and LoadSongFile turns both into a level whose songData and noteData the tests read.
 * The StartOrder tests skip the file and hand SortByStart notes built by a four-argument At().
 * Both halves guard one rule: notes that start together keep the order they came in.
 */
#include "loading/SongFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "loading/MidiWriter.h"
#include "loading/StartOrder.h"

namespace vandor::keyfall {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kDivision = 480;

// Track 0 one bass note a beat, track 1 one tile note a beat, `beats` beats at 120 BPM.
Bytes Song(std::uint32_t beats, int firstKey = 60) {
    // 500000 is the tempo in microseconds per quarter note: 60,000,000 / 500,000 = 120 BPM, the
    // figure the tempo test counts on.
    MidiTrackSpec playback{{}, 500000, std::nullopt};
    MidiTrackSpec melody;
    for (std::uint32_t beat = 0; beat < beats; ++beat) {
        playback.notes.push_back({beat * kDivision, kDivision, 36, 80});
        // The key climbs by one each beat, so eight beats from 60 use keys 60 to 67. Another
        // firstKey alters the bytes but not their number, which the identity test needs.
        melody.notes.push_back(
            {beat * kDivision, kDivision, firstKey + static_cast<int>(beat), 90});
    }
    return WriteMidiFile({playback, melody}, kDivision);
}

SongFileSettings At(int tickPerTile) {
    SongFileSettings settings;
    settings.tickPerTile = tickPerTile;
    return settings;
}

// A refused load becomes a readable word instead of a null dereference, so a failed comparison
// shows what happened.
std::string IdentityOf(const Bytes& bytes, int tickPerTile) {
    const auto level = LoadSongFile(bytes, At(tickPerTile));
    return level && level->songData ? level->songData->storeID : std::string("(refused)");
}

TEST(SongFile, IsIdentifiedByItsBytesAndItsTickPerTile) {
    // The tile cache is keyed on the identity: whatever changes the tiles must change it.
    const Bytes song = Song(8);
    const std::string identity = IdentityOf(song, 480);
    // The identity a load stores is the one computed straight from the bytes and the tick per
    // tile.
    EXPECT_EQ(identity, SongFileIdentity(song, 480));
    EXPECT_EQ(IdentityOf(Bytes(song), 480), identity) << "the same bytes under another name";
    EXPECT_NE(IdentityOf(song, 240), identity) << "another tick per tile";
    EXPECT_NE(IdentityOf(Song(8, 61), 480), identity) << "another file of the same length";
    EXPECT_NE(IdentityOf(Song(9), 480), identity);
}

TEST(SongFile, ContentHashIsFixedForEveryPlatform) {
    // 64-bit FNV-1a: the empty input is the offset basis; "a" is the published value.
    EXPECT_EQ(ContentHash({}), 0xcbf29ce484222325ull);
    // One round of the hash: the offset basis is XORed with the byte 0x61, then multiplied by the
    // 64-bit FNV prime.
    const Bytes a{'a'};
    EXPECT_EQ(ContentHash(a), 0xaf63dc4c8601ec8cull);
    // The identity's layout: "file-", the hash in lower-case hex, a dash, then the tick per tile
    // in decimal.
    EXPECT_EQ(SongFileIdentity(a, 480), "file-af63dc4c8601ec8c-480");
}

TEST(SongFile, ACatalogueIdentityIsKept) {
    SongFileSettings settings = At(480);
    // A storeID set by the caller takes the place of the one derived from the bytes.
    settings.storeID = "ode";
    settings.name = "Ode";
    settings.version = 3;
    settings.speedModifier = 1.25f;
    const auto level = LoadSongFile(Song(4), settings);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->songData->storeID, "ode");
    EXPECT_EQ(level->songData->name, "Ode");
    EXPECT_EQ(level->songData->version, 3);
    EXPECT_EQ(level->songData->tickPerTile, 480);
    // 1.25 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(level->songData->speedModifier, 1.25f);
}

TEST(SongFile, TopTempoIsTheGivenOneOrTheFilesTimesTheFactor) {
    struct Case {
        const char* name;
        float maxBPM;
        float factor;
        float want;
    };
    // A maxBPM of 0 means none was given: the file's 120 times 1.7 makes 204. A given 80 stands as
    // it is, neither raised to the file's 120 nor multiplied to 136.
    for (const Case& c :
         {Case{"from the file", 0.0f, 1.7f, 120.0f * 1.7f}, Case{"factor one", 0.0f, 1.0f, 120.0f},
          Case{"given, below the file's", 80.0f, 1.7f, 80.0f}}) {
        SongFileSettings settings = At(480);
        settings.maxBPM = c.maxBPM;
        settings.topSpeedFactor = c.factor;
        const auto level = LoadSongFile(Song(4), settings);
        ASSERT_TRUE(level.has_value()) << c.name;
        // The level's own BPM stays the file's, whatever top tempo was chosen.
        EXPECT_EQ(level->BPM, 120.0f) << c.name;
        EXPECT_FLOAT_EQ(level->songData->maxBPM, c.want) << c.name;
    }
}

TEST(SongFile, RefusesWithAReason) {
    struct Case {
        const char* name;
        Bytes bytes;
        int tickPerTile;
        const char* reason;
    };
    // Each reason is a fragment to find in the message; "(got -5)" makes sure that the refused
    // value is quoted.
    for (const Case& c : {Case{"tick per tile 0", Song(4), 0, "tick-per-tile must be at least 1"},
                          Case{"negative tick per tile", Song(4), -5, "(got -5)"},
                          Case{"not a song", Bytes{'t', 'e', 'x', 't'}, 480, "Not a valid midi"}}) {
        std::string error;
        EXPECT_FALSE(LoadSongFile(c.bytes, At(c.tickPerTile), &error).has_value()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// Chords whose notes differ in length: the parser lists a chord's notes as they end, so the
// shorter comes first, and the first note of a group decides its tiles' length.
TEST(SongFile, AChordKeepsTheOrderTheFileGaveItsNotes) {
    MidiTrackSpec playback{{}, 500000, std::nullopt};
    MidiTrackSpec melody;
    constexpr std::uint32_t kChords = 40;
    for (std::uint32_t chord = 0; chord < kChords; ++chord) {
        // Chords start 960 ticks apart but the long note lasts 1440, so it still sounds when the
        // next chord begins. Alternating keys 72 and 74 keeps two long notes from being open on
        // one key: chord 0 holds 72 until 1440, chord 1 strikes 74 at 960, and 72 returns at 1920.
        const std::uint32_t tick = chord * 2 * kDivision;
        playback.notes.push_back({tick, kDivision, 36, 80});
        // The long note starts first in the file; it ends after the next chord starts.
        melody.notes.push_back({tick, 3 * kDivision, chord % 2 == 0 ? 72 : 74, 90});
        melody.notes.push_back({tick, kDivision, 60, 90});
    }
    const auto level = LoadSongFile(WriteMidiFile({playback, melody}, kDivision), At(480));
    ASSERT_TRUE(level.has_value());
    // 80 notes: the 40 bass notes of track 0 are not among the tiles.
    ASSERT_EQ(level->noteData.size(), 2 * kChords);
    for (std::size_t chord = 0; chord < kChords; ++chord) {
        const NoteData& first = level->noteData[2 * chord];
        const NoteData& second = level->noteData[2 * chord + 1];
        ASSERT_EQ(first.tickAppear, second.tickAppear) << "chord " << chord;
        EXPECT_EQ(first.tickAppear, static_cast<std::int64_t>(chord * 2 * kDivision));
        EXPECT_EQ(first.durationInTick, 480) << "chord " << chord << ": the one that ends first";
        EXPECT_EQ(second.durationInTick, 1440) << "chord " << chord;
    }
}

// Values go in by position, so the order must match NoteData's fields. The two constants are alike
// in every note and cannot tell notes apart.
NoteData At(float seconds, std::int64_t tick, int key, int length) {
    return {seconds, key, 0.25f, length, tick, 0.5f};
}

TEST(StartOrder, EqualStartsKeepTheirOrderInALongShuffledTrack) {
    // Enough notes that the sort does not fall back to insertion sort, which is stable anyway.
    std::vector<NoteData> notes;
    constexpr int kChords = 300;
    for (int chord = kChords - 1; chord >= 0; --chord) {
        const float seconds = static_cast<float>(chord) * 0.5f;
        for (int member = 0; member < 3; ++member) {
            // Lengths fall as keys rise (1440, 960, 480), so a sort that broke ties by shorter
            // length would reverse each chord and fail.
            notes.push_back(At(seconds, chord * 480, 60 + member, 480 * (3 - member)));
        }
    }
    SortByStart(notes);
    for (int chord = 0; chord < kChords; ++chord) {
        for (int member = 0; member < 3; ++member) {
            const NoteData& note = notes[static_cast<std::size_t>(3 * chord + member)];
            ASSERT_EQ(note.tickAppear, chord * 480);
            ASSERT_EQ(note.nodeID, 60 + member) << "chord " << chord;
        }
    }
}

TEST(StartOrder, TicksPartNotesWhoseTimesRoundTogether) {
    // Nine hours in, one float second step is larger than a tick.
    const float late = 9.0f * 3600.0f;
    // At 32400 seconds neighbouring floats lie 1/512 s apart, about 0.00195 s, while a tick at 120
    // BPM and 480 per quarter lasts about 0.00104 s. The first two notes share their seconds and
    // stand in the wrong tick order, so keeping the input order would not pass.
    std::vector<NoteData> notes = {At(late, 1000001, 62, 10), At(late, 1000000, 61, 10),
                                   At(late - 1.0f, 999000, 60, 10)};
    SortByStart(notes);
    EXPECT_EQ(notes[0].nodeID, 60);
    EXPECT_EQ(notes[1].nodeID, 61);
    EXPECT_EQ(notes[2].nodeID, 62);
}

}  // namespace
}  // namespace vandor::keyfall

/*
 * Drives the MidiPlayer singleton on a headless host and checks the plays that the host's sound
 * output records. Initialize loads the piano samples over one or more frames, and a press or a
 * click then turns note keys into plays. Timed presses go through routines, so a test has to step
 * the host before anything is recorded, while untimed presses, single notes and clicks are
 * recorded inside the call. Most playing tests therefore start with InitializeLoaded, then act,
 * step if needed, and read Plays(). Songs reach the player as bytes from WriteMidiFile or as
 * files, and end up as a queue of chords that the clicks walk through.
 */
#include "audio/MidiPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "audio/AudioManager.h"
#include "audio/AudioTestHost.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "loading/MidiWriter.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;
using testing::AudioHostOptions;
using testing::kFrame;
using testing::PlayedNames;

NoteData Note(float time, int number, float volume = 1.0f) {
    NoteData note;
    note.timeAppear = time;
    note.nodeID = number;
    note.volume = volume;
    return note;
}

// The host is declared before the player reference, so it is built before Instance() is first
// called in a test. Each test gets a new host, while the player is reached through the singleton.
struct MidiPlayerFixture : ::testing::Test {
    HeadlessHost host{AudioHostOptions()};
    MidiPlayer& player = MidiPlayer::Instance();

    // Brings the piano to its ready state and empties the record, so a test counts just the plays
    // it causes itself. A failed ASSERT_TRUE leaves this helper only; the calling test body still
    // runs on.
    void InitializeLoaded() {
        player.Initialize();
        host.StepFrames(2);
        ASSERT_TRUE(player.IsInitialized());
        host.Sound().ClearPlays();
    }

    // Plays the chords of a one-track song whose notes start at the given ticks.
    void LoadChords(const std::vector<MidiNoteEvent>& notes) {
        // 500000 µs a quarter note at 480 ticks a quarter note makes 960 ticks a second, so a note
        // at tick 480 starts at 0.5 s.
        player.LoadSong(WriteMidiFile({MidiTrackSpec{notes, 500000, std::nullopt}}, 480));
    }
};

// The piano runs from key 21 to key 108, which is 108 - 21 + 1 = 88 samples, loaded in ascending
// order. Keys 20 and 109 are the nearest ones outside and must have no entry at all.
TEST_F(MidiPlayerFixture, LoadsEveryKeyFromThePoolAndSetsTheMasterVolume) {
    player.Initialize();
    // The manual clock's real time stands still inside a frame: all 88 in one go.
    EXPECT_TRUE(player.IsInitialized());
    EXPECT_TRUE(player.ShouldPlay());
    const auto& loaded = host.Sound().Loaded();
    ASSERT_EQ(loaded.size(), 88u);
    EXPECT_EQ(loaded.front(), "Piano/21.ogg");
    EXPECT_EQ(loaded.back(), "Piano/108.ogg");
    EXPECT_EQ(player.PianoSoundIndexByID().size(), 88u);
    // Both maps must lead to the same sound id; the name is the key number written as text.
    EXPECT_EQ(player.PianoSoundIndexByName().at("60"), player.PianoSoundIndexByID().at(60));
    EXPECT_FALSE(player.PianoSoundIndexByID().contains(20));
    EXPECT_FALSE(player.PianoSoundIndexByID().contains(109));
    EXPECT_FLOAT_EQ(AudioManager::Instance().Volume(), 1.0f);
    EXPECT_EQ(host.Sound().MaxStreams(), AudioManager::kDefaultMaxSfxStream);
}

TEST_F(MidiPlayerFixture, LoadingHandsBackAFrameOnceTwentyMillisecondsOfRealTimePassed) {
    // Each load takes 7 ms of real time. Inside Initialize the third load crosses
    // 0.02 s; from then on the 15.6 ms of the frame itself count, so every later
    // frame loads one key.
    host.Sound().onLoad = [this](const std::string&) { host.Clock().AddRealtime(0.007f); };
    player.Initialize();
    EXPECT_EQ(host.Sound().Loaded().size(), 3u);
    EXPECT_FALSE(player.IsInitialized());
    host.Step();
    EXPECT_EQ(host.Sound().Loaded().size(), 4u);
    // A frame's 15.6 ms plus one 7 ms load is 22.6 ms, already past the 20 ms slice. Three loads
    // in Initialize, one in the first step and 83 here make 87, which leaves the last key for the
    // next step.
    host.StepFrames(83);
    EXPECT_EQ(host.Sound().Loaded().size(), 87u);
    EXPECT_FALSE(player.IsInitialized());
    host.Step();
    EXPECT_EQ(host.Sound().Loaded().size(), 88u);
    // The last load crossed the slice too: the routine finishes a frame later.
    EXPECT_FALSE(player.IsInitialized());
    host.Step();
    EXPECT_TRUE(player.IsInitialized());
}

// An output that decodes beside the game hands out every id at once; the piano is ready,
// and a reload's callback runs, only once the samples can be heard.
TEST_F(MidiPlayerFixture, ThePianoIsReadyOnlyOnceTheOutputHasDecodedItsSamples) {
    bool decoding = true;
    // The output asks this lambda whether it is still busy, and the lambda reads the local flag by
    // reference, so the test can end the decoding between two frames.
    host.Sound().decoding = [&decoding] { return decoding; };
    player.Initialize();
    // A full id map is no sign of readiness: the ids are there while the output still decodes, and
    // IsInitialized() stays false.
    EXPECT_EQ(player.PianoSoundIndexByID().size(), 88u);
    host.StepFrames(5);
    EXPECT_FALSE(player.IsInitialized());
    decoding = false;
    host.Step();
    EXPECT_TRUE(player.IsInitialized());

    decoding = true;
    bool completed = false;
    // The reload takes the same route: ids are back as soon as the call returns, but the callback
    // waits for the first frame after decoding ends.
    player.SwitchAllSoundAndroidWithType(true, [&completed] { completed = true; });
    EXPECT_EQ(player.PianoSoundIndexByID().size(), 88u);
    host.StepFrames(3);
    EXPECT_FALSE(completed);
    decoding = false;
    host.Step();
    EXPECT_TRUE(completed);
}

// A repeated load would show up here as more than 88 entries in the output's list.
TEST_F(MidiPlayerFixture, InitializeTwiceDoesNothingTheSecondTime) {
    player.Initialize();
    player.Initialize();
    EXPECT_EQ(host.Sound().Loaded().size(), 88u);
}

TEST_F(MidiPlayerFixture, ASampleThatFailsToLoadKeepsIdMinusOne) {
    // The failed key keeps its map entry with -1 instead of being left out, so a lookup of key 64
    // still succeeds.
    host.Sound().missing = {"Piano/64.ogg"};
    player.Initialize();
    EXPECT_EQ(player.PianoSoundIndexByID().at(64), -1);
    EXPECT_EQ(player.PianoSoundIndexByName().at("64"), -1);
    host.Sound().ClearPlays();
    // Pool mode hands -1 on to the pool, which plays nothing.
    player.PlayPianoNote(64);
    // The attempt is recorded with id -1 and an empty name. A key without a map entry, such as 5,
    // leaves no record at all.
    ASSERT_EQ(host.Sound().Plays().size(), 1u);
    EXPECT_EQ(host.Sound().Plays()[0].soundId, -1);
    EXPECT_EQ(host.Sound().Plays()[0].name, "");
}

// Press at frame 0 of the run; each note sounds on the first frame whose time is
// at or after press + ((t - t0) + delay) / ratio, and never inside the press.
struct PressCase {
    // Becomes the suffix of the test's name, where gtest accepts letters, digits and underscores,
    // hence 1_25 for a ratio of 1.25.
    const char* name;
    std::vector<NoteData> notes;
    float ratio;
    // In song time like the note times, so the ratio divides it too: 0.1 at ratio 2 is a wait of
    // 0.05 s.
    float delay;
    // Seconds after the press, before rounding up to a frame. Shorter than notes when some keys
    // are outside the piano.
    std::vector<float> waits;  // per sounding note, in list order
};

// gtest finds this overload by argument-dependent lookup and uses it to describe a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name << " {notes (time, key)";
    for (const NoteData& note : c.notes) {
        *out << " (" << note.timeAppear << ", " << note.nodeID << ")";
    }
    *out << "; ratio " << c.ratio << ", delay " << c.delay << "; waits "
         << ::testing::PrintToString(c.waits) << "}";
}

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class PressTimingTest : public MidiPlayerFixture,
                        public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTimingTest, EachNoteSoundsAfterItsScaledOffset) {
    InitializeLoaded();
    const PressCase& c = GetParam();
    const float pressed = host.Clock().Time();
    player.PlayPianoNotes(c.notes, c.ratio, true, c.delay);
    EXPECT_TRUE(host.Sound().Plays().empty()) << "nothing sounds inside the touch handling";
    // One second is well past the longest wait in the cases, 0.4 s, so a surplus play would be
    // recorded as well.
    host.RunFor(1.0f);
    const auto& plays = host.Sound().Plays();
    // Has to be an ASSERT, because the loop indexes waits by the number of plays.
    ASSERT_EQ(plays.size(), c.waits.size());
    for (std::size_t i = 0; i < plays.size(); ++i) {
        // A wait of 0.2 s is 12.8 frames and sounds on frame 13; a wait of 0 still takes one
        // frame. The 1e-4 keeps float error from pushing a wait that ends right on a frame, such
        // as 0.25 s = 16 frames, on to the next one.
        const float frames = std::max(1.0f, std::ceil(c.waits[i] / kFrame - 1e-4f));
        EXPECT_FLOAT_EQ(plays[i].time - pressed, frames * kFrame) << "note " << i;
    }
}

// Offsets count from the first note: at ratio 1.25 the note at 10.25 waits 0.25 / 1.25 = 0.2 s.
// With a shared start the offset is 0 and only the delay is left, 0.5 / 2 = 0.25 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressTimingTest,
    ::testing::Values(PressCase{"ThreeNotesAtRatio1_25",
                                {Note(10.0f, 60), Note(10.25f, 64), Note(10.5f, 67)},
                                1.25f,
                                0.0f,
                                {0.0f, 0.2f, 0.4f}},
                      PressCase{
                          "OneNoteWithSoundDelayAtRatio2", {Note(3.0f, 60)}, 2.0f, 0.1f, {0.05f}},
                      PressCase{"SharedStartSoundsTogether",
                                {Note(5.0f, 60), Note(5.0f, 64), Note(5.0f, 67)},
                                2.0f,
                                0.5f,
                                {0.25f, 0.25f, 0.25f}},
                      PressCase{"KeysOutsideThePianoAreSkipped",
                                {Note(1.0f, 60), Note(1.1f, 110), Note(1.2f, 15)},
                                1.0f,
                                0.0f,
                                {0.0f}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MidiPlayerFixture, PressPlaysEachNoteAtItsOwnVolumeAndKey) {
    InitializeLoaded();
    player.PlayPianoNotes({Note(0.0f, 60, 0.5f), Note(0.0f, 72, 0.25f)}, 1.0f, true, 0.0f);
    host.Step();
    const auto& plays = host.Sound().Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].name, "Piano/60.ogg");
    EXPECT_FLOAT_EQ(plays[0].leftVolume, 0.5f);
    EXPECT_EQ(plays[1].name, "Piano/72.ogg");
    EXPECT_FLOAT_EQ(plays[1].leftVolume, 0.25f);
}

TEST_F(MidiPlayerFixture, AnEmptyPressPlaysNothing) {
    InitializeLoaded();
    player.PlayPianoNotes({}, 1.0f, true, 0.0f);
    host.StepFrames(3);
    EXPECT_TRUE(host.Sound().Plays().empty());
}

TEST_F(MidiPlayerFixture, WithSoundOffDelayedPlaysStillRunButPlayNothing) {
    InitializeLoaded();
    player.PlayPianoNotes({Note(0.0f, 60), Note(0.1f, 62)}, 1.0f, true, 0.0f);
    // One routine per note, including the note with no offset.
    EXPECT_EQ(host.Context().Routines().RunningCount(), 2u);
    // Sound goes off after the press, so the switch has to reach notes that are already waiting.
    // Their routines still end, which brings the count back to 0.
    AudioManager::Instance().SetSoundActive(false);
    host.RunFor(0.5f);
    EXPECT_EQ(host.Context().Routines().RunningCount(), 0u);
    EXPECT_TRUE(host.Sound().Plays().empty());
}

// No step comes before the check: an untimed press plays inside the call. A single note drops its
// own volume, 0.3 here, for the default of 1.
TEST_F(MidiPlayerFixture, WithoutTimingOneNotePlaysAtOnceAtTheDefaultVolume) {
    InitializeLoaded();
    player.PlayPianoNotes({Note(0.0f, 60, 0.3f)}, 1.0f, false, 0.0f);
    ASSERT_EQ(host.Sound().Plays().size(), 1u);
    EXPECT_FLOAT_EQ(host.Sound().Plays()[0].leftVolume, 1.0f);
}

TEST_F(MidiPlayerFixture, WithoutTimingSeveralNotesPlayTogetherAtTheFirstNotesVolume) {
    InitializeLoaded();
    player.PlayPianoNotes({Note(0.0f, 60, 0.5f), Note(0.3f, 64, 0.9f)}, 1.0f, false, 0.0f);
    EXPECT_EQ(PlayedNames(host.Sound()),
              (std::vector<std::string>{"Piano/60.ogg", "Piano/64.ogg"}));
    for (const auto& play : host.Sound().Plays()) {
        EXPECT_FLOAT_EQ(play.leftVolume, 0.5f);
    }
}

TEST_F(MidiPlayerFixture, PlayPianoNoteUsesTheGivenOrDefaultVolumeAndIgnoresUnknownKeys) {
    InitializeLoaded();
    player.PlayPianoNote(36);
    player.PlayPianoNote(48, 0.5f);
    player.PlayPianoNote(5);
    ASSERT_EQ(PlayedNames(host.Sound()),
              (std::vector<std::string>{"Piano/36.ogg", "Piano/48.ogg"}));
    EXPECT_FLOAT_EQ(host.Sound().Plays()[0].leftVolume, 1.0f);
    EXPECT_FLOAT_EQ(host.Sound().Plays()[1].leftVolume, 0.5f);
}

TEST_F(MidiPlayerFixture, ClicksPlayTheBackgroundChordsInTurnAndLoop) {
    InitializeLoaded();
    // {60, 64} at tick 0, {62} at tick 480.
    LoadChords({{0, 240, 60, 100}, {0, 240, 64, 100}, {480, 240, 62, 100}});
    ASSERT_EQ(player.QueueNoteData().size(), 2u);
    const std::vector<std::vector<std::string>> expected = {
        {"Piano/60.ogg", "Piano/64.ogg"}, {"Piano/62.ogg"}, {"Piano/60.ogg", "Piano/64.ogg"}};
    // Three clicks on two chords: the third has to come round to the first chord again. Clearing
    // before each click leaves just that click's chord in the record.
    for (const auto& chord : expected) {
        host.Sound().ClearPlays();
        player.PlayNextNote();
        EXPECT_EQ(PlayedNames(host.Sound()), chord);
    }
}

TEST_F(MidiPlayerFixture, AnyButtonClickPlaysTheNextChordAfterItsOwnAction) {
    InitializeLoaded();
    LoadChords({{0, 240, 60, 100}, {480, 240, 62, 100}});
    // Nothing in this test connects the button to the player; a button made on the host's UiSystem
    // is enough for its clicks to reach the chord queue.
    engine::Button button(host.Context().Get<engine::UiSystem>(), "anyButton");
    // Starts at a value the play count cannot have here, so reading 0 afterwards proves both that
    // the action ran and that it ran before the chord.
    std::size_t playsDuringAction = 99;
    button.AddOnClick([&] { playsDuringAction = host.Sound().Plays().size(); });
    button.Click();
    EXPECT_EQ(playsDuringAction, 0u);
    EXPECT_EQ(PlayedNames(host.Sound()), (std::vector<std::string>{"Piano/60.ogg"}));
    // A click on a disabled button must not advance the music either, so the count stays at 1.
    button.SetInteractable(false);
    button.Click();
    EXPECT_EQ(host.Sound().Plays().size(), 1u);
}

TEST_F(MidiPlayerFixture, AChordSkipsAKeyThePianoDoesNotHave) {
    InitializeLoaded();
    LoadChords({{0, 240, 60, 100}, {0, 240, 110, 100}});
    player.PlayNextNote();
    EXPECT_EQ(PlayedNames(host.Sound()), (std::vector<std::string>{"Piano/60.ogg"}));
}

TEST_F(MidiPlayerFixture, ClicksAreSilentWhileAnyGateIsClosed) {
    LoadChords({{0, 240, 60, 100}});
    // A song can be loaded before Initialize, so a chord is already queued for this click.
    player.PlayNextNote();  // samples not loaded yet
    InitializeLoaded();
    player.SetShouldPlay(false);  // a match is open
    player.PlayNextNote();
    player.SetShouldPlay(true);
    AudioManager::Instance().SetSoundActive(false);
    player.PlayNextNote();
    EXPECT_TRUE(host.Sound().Plays().empty());
    // None of the silent clicks moved the queue on.
    AudioManager::Instance().SetSoundActive(true);
    player.PlayNextNote();
    EXPECT_EQ(PlayedNames(host.Sound()), (std::vector<std::string>{"Piano/60.ogg"}));
}

// Pause and Stop both close the gate that SetShouldPlay controls, and Play opens it. None of this
// needs loaded samples.
TEST_F(MidiPlayerFixture, APlayPauseStopSetTheGate) {
    player.Pause();
    EXPECT_FALSE(player.ShouldPlay());
    player.Play();
    EXPECT_TRUE(player.ShouldPlay());
    player.Stop();
    EXPECT_FALSE(player.ShouldPlay());
}

TEST_F(MidiPlayerFixture, ChordsFollowTimeOrderNotFileOrder) {
    // Notes end in a different order than they start: the queue sorts by start.
    LoadChords({{0, 2000, 48, 100}, {480, 100, 60, 100}, {960, 100, 62, 100}, {480, 100, 64, 100}});
    // Key 48 starts first but ends last, at tick 2000. Keys 60 and 64 share tick 480 and form one
    // chord, although 62 stands between them in the list.
    const std::deque<std::vector<int>> expected = {{48}, {60, 64}, {62}};
    EXPECT_EQ(player.QueueNoteData(), expected);
    // The flat note list keeps each of the four notes, next to three chords in the queue.
    EXPECT_EQ(player.NotesData().size(), 4u);
}

TEST_F(MidiPlayerFixture, ABrokenSongIsLoggedAndKeepsThePreviousChords) {
    LoadChords({{0, 240, 60, 100}, {480, 240, 62, 100}});
    // Plain auto takes a copy, so the comparison below is with the chords as they were before the
    // failed load.
    const auto before = player.QueueNoteData();
    engine::LogCapture log;
    const std::vector<std::uint8_t> garbage = {'R', 'I', 'F', 'F', 0, 1, 2, 3};
    player.LoadSong(garbage);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "MidiPlayer: background song could not be read"));
    EXPECT_EQ(player.QueueNoteData(), before);
    // The two results part ways on failure: the parsed data is emptied while the chord queue stays
    // playable.
    EXPECT_TRUE(player.Data().notesData.empty());
}

TEST_F(MidiPlayerFixture, ASongFileFromTheWritableFolderReplacesTheChords) {
    LoadChords({{0, 240, 60, 100}});
    const auto bytes =
        WriteMidiFile({MidiTrackSpec{{{0, 240, 72, 100}, {0, 240, 76, 100}}, 500000, {}}}, 480);
    ASSERT_TRUE(
        host.Files().WriteAll(host.Files().PersistentDataPath() + "/songs/click.mid", bytes));
    // With false, the relative path is looked up under the persistent data folder, where the test
    // has just written the file.
    player.LoadSong("songs/click.mid", false);
    EXPECT_EQ(player.QueueNoteData(), (std::deque<std::vector<int>>{{72, 76}}));
    // 60,000,000 µs a minute / 500,000 µs a quarter note = 120.
    EXPECT_FLOAT_EQ(player.Data().beatsPerMinute, 120.0f);
}

// A missing file ends like an unreadable one: old chords kept, parsed notes empty, and the tempo
// back at 0.
TEST_F(MidiPlayerFixture, AMissingSongFileLeavesTheChordsAndEmptiesTheParse) {
    LoadChords({{0, 240, 60, 100}});
    player.LoadSong("/nowhere/song.mid", true);
    EXPECT_EQ(player.QueueNoteData(), (std::deque<std::vector<int>>{{60}}));
    EXPECT_TRUE(player.Data().notesData.empty());
    EXPECT_FLOAT_EQ(player.Data().beatsPerMinute, 0.0f);
}

TEST_F(MidiPlayerFixture, ThePackagedBackgroundSongGivesChords) {
    player.LoadBackgroundSong();
    ASSERT_GT(player.QueueNoteData().size(), 8u);
    for (const auto& chord : player.QueueNoteData()) {
        EXPECT_GE(chord.size(), 2u) << "every click sounds a chord";
        for (int note : chord) {
            // A key outside this range would be skipped when its chord plays and thin out the
            // click's sound.
            EXPECT_TRUE(note >= MidiPlayer::kFirstKey && note <= MidiPlayer::kLastKey);
        }
    }
}

}  // namespace
}  // namespace vandor::keyfall

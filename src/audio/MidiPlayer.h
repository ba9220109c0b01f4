#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "records/MidiData.h"
#include "records/NoteData.h"

namespace vandor::keyfall {

// The game's piano: loads one sample per key and plays note numbers for tile
// presses, the game-over note and the background chords of button clicks.
// Every sound leaves through the AudioManager.
class MidiPlayer : public engine::Singleton<MidiPlayer> {
  public:
    static constexpr int kFirstKey = 21;  // A0
    static constexpr int kLastKey = 108;  // C8
    // Sample loading hands a frame back once this much real time went by. Logic frames
    // shorter than kShortFrameSeconds (run apart from drawing) get slices of twice the
    // time the loop spent elsewhere since the last one, at least half a frame: loading
    // then takes about two thirds of the time and waits in game time keep their length.
    static constexpr float kLoadSliceSeconds = 0.02f;
    static constexpr float kShortFrameSeconds = 0.005f;
    static constexpr float kMinLoadSliceSeconds = 0.0005f;
    static constexpr const char* kPianoFolder = "Piano";
    // The packaged background song behind the button-click chords.
    static constexpr const char* kBackgroundSongResource = "midi/background";

    explicit MidiPlayer(engine::GameContext& context);
    ~MidiPlayer();
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    // Once only: builds the key maps, starts loading the samples over several
    // frames and sets the master volume to 1.
    void Initialize();
    // Reloads every key sample for the other output mode.
    void SwitchAllSoundAndroidWithType(bool bestPreformance, std::function<void()> onCompleted);

    // Reads a song file (relative paths are under the writable folder). A missing
    // file leaves the chord queue as it was.
    void LoadSong(const std::string& path, bool isAbsolutePath);
    // Parses the song and rebuilds the chord queue from its track 0. A broken
    // song is logged and the previous queue stays.
    void LoadSong(std::span<const std::uint8_t> midiBytes);
    // Loads the packaged background song.
    void LoadBackgroundSong();
    void BuildNoteData();

    // One button click, one chord of the background song (the song loops).
    void PlayNextNote();
    // A pressed tile's notes, each on a later frame, at its time offset scaled
    // by the run speed.
    void PlayPianoNotes(const std::vector<NoteData>& notes, float timeRatio,
                        bool respectTimeStampDifferent, float delay);
    void PlayPianoNote(int noteNumber, float volume = -1.0f);

    void Play() { shouldPlay_ = true; }
    void Pause() { shouldPlay_ = false; }
    void Stop() { shouldPlay_ = false; }
    bool ShouldPlay() const { return shouldPlay_; }
    void SetShouldPlay(bool value) { shouldPlay_ = value; }
    bool IsInitialized() const { return isInitialized_; }

    const MidiData& Data() const { return data_; }
    const std::vector<NoteData>& NotesData() const { return notesData_; }
    const std::deque<std::vector<int>>& QueueNoteData() const { return queueNoteData_; }
    const std::unordered_map<std::string, int>& PianoSoundIndexByName() const {
        return pianoSoundIndexByName_;
    }
    const std::unordered_map<int, int>& PianoSoundIndexByID() const { return pianoSoundIndexByID_; }

  private:
    engine::Routine IELoadPianoSound(std::string folder, std::function<void()> onCompleted);
    void StartLoading(std::function<void()> onCompleted);
    void ClearKeyMaps();

    engine::GameContext& context_;
    MidiData data_;
    std::vector<NoteData> notesData_;
    bool shouldPlay_ = true;
    std::unordered_map<std::string, int> pianoSoundIndexByName_;
    std::unordered_map<int, int> pianoSoundIndexByID_;
    std::deque<std::vector<int>> queueNoteData_;
    bool isInitialized_ = false;
    engine::ScopedRoutine loading_;
};

}  // namespace vandor::keyfall

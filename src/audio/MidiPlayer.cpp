#include "audio/MidiPlayer.h"

#include <algorithm>
#include <map>

#include "audio/AudioManager.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"
#include "loading/MidiParser.h"

namespace vandor::keyfall {

namespace {

// A free routine on the context, not on the player: delayed plays outlive runs
// and screens, and must not hold the player.
engine::Routine DelayedPlay(engine::GameContext& context, int soundId, float waitSeconds,
                            float volume) {
    co_await engine::WaitSeconds{waitSeconds};
    context.Get<AudioManager>().PlaySound(soundId, volume);
}

}  // namespace

MidiPlayer::MidiPlayer(engine::GameContext& context) : context_(context) {
    // Every button click anywhere in the interface, after the button's own actions, plays
    // the next background chord. Looked up per click, so a destroyed player is never called.
    context_.Get<engine::UiSystem>().AddAfterClickHook([&context] {
        if (auto* player = context.Find<MidiPlayer>()) {
            player->PlayNextNote();
        }
    });
}

MidiPlayer::~MidiPlayer() = default;

void MidiPlayer::Initialize() {
    if (isInitialized_) {
        return;
    }
    ClearKeyMaps();
    StartLoading(nullptr);
    context_.Get<AudioManager>().SetVolume(1.0f);
}

void MidiPlayer::ClearKeyMaps() {
    pianoSoundIndexByName_.clear();
    pianoSoundIndexByID_.clear();
    pianoSoundIndexByName_.reserve(100);
    pianoSoundIndexByID_.reserve(100);
}

void MidiPlayer::StartLoading(std::function<void()> onCompleted) {
    loading_.Start(context_.Routines(), IELoadPianoSound(kPianoFolder, std::move(onCompleted)));
}

engine::Routine MidiPlayer::IELoadPianoSound(std::string folder,
                                             std::function<void()> onCompleted) {
    const auto& clock = context_.Clock();
    auto& audio = context_.Get<AudioManager>();
    // The mode is read from the stored setting on the manager's first use.
    if (!audio.IsInitialized()) {
        audio.Initialize();
    }
    float lastRelease = clock.RealtimeSinceStartup();
    float resumedAt = lastRelease;
    float away = 0.0f;
    for (int note = kFirstKey; note <= kLastKey; ++note) {
        const std::string name = std::to_string(note);
        const int id = audio.BestPerformance()
                           ? audio.LoadSound(folder + "/" + name)
                           : audio.LoadSoundForAndroid(folder + "/" + name + ".ogg");
        pianoSoundIndexByName_[name] = id;
        pianoSoundIndexByID_[note] = id;
        const float now = clock.RealtimeSinceStartup();
        const float frame = clock.DeltaTime();
        bool handBack = now - lastRelease >= kLoadSliceSeconds;
        if (frame > 0.0f && frame < kShortFrameSeconds) {
            // Short logic frames: twice as long as the rest of the loop had since the last
            // slice (drawing, other frames), at least half a frame; so loading takes about
            // two thirds of the time, and the frames it holds up still catch up.
            const float slice = std::clamp(
                2.0f * away, std::max(frame * 0.5f, kMinLoadSliceSeconds), kLoadSliceSeconds);
            handBack = now - resumedAt >= slice;
        }
        if (handBack) {
            lastRelease = now;
            co_await engine::NextFrame{};
            resumedAt = clock.RealtimeSinceStartup();
            away = resumedAt - lastRelease;
        }
    }
    // An output that decodes beside the game has handed out every id by now; the piano is
    // ready once it can be heard.
    while (audio.SamplesDecoding()) {
        co_await engine::NextFrame{};
    }
    if (onCompleted) {
        onCompleted();
    }
    shouldPlay_ = true;
    isInitialized_ = true;
}

void MidiPlayer::SwitchAllSoundAndroidWithType(bool bestPreformance,
                                               std::function<void()> onCompleted) {
    auto& audio = context_.Get<AudioManager>();
    if (bestPreformance) {
        audio.UnLoadSoundForAndroidNative();
    } else {
        audio.UnLoadSoundForAudioClip();
    }
    ClearKeyMaps();
    audio.InitAudioControllWithDevice();
    StartLoading(std::move(onCompleted));
}

void MidiPlayer::LoadSong(const std::string& path, bool isAbsolutePath) {
    const auto& files = context_.Platform().files;
    const std::string fullPath = isAbsolutePath ? path : files.PersistentDataPath() + "/" + path;
    data_ = MidiData{};
    auto bytes = files.ReadAll(fullPath);
    if (!bytes) {
        engine::Log::Warning("MidiPlayer: song file not found: {}", fullPath);
        return;
    }
    LoadSong(*bytes);
}

void MidiPlayer::LoadSong(std::span<const std::uint8_t> midiBytes) {
    data_ = MidiData{};
    if (auto error = MidiParser::TryParseNotesData(midiBytes, data_)) {
        engine::Log::Error(
            "MidiPlayer: background song could not be read ({}); keeping the previous chords",
            *error);
        data_ = MidiData{};
        return;
    }
    auto track = data_.notesData.find(0);
    notesData_ = track != data_.notesData.end() ? track->second : std::vector<NoteData>{};
    BuildNoteData();
}

void MidiPlayer::LoadBackgroundSong() {
    auto bytes = context_.Platform().resources.LoadBytes(kBackgroundSongResource);
    if (!bytes) {
        engine::Log::Warning("MidiPlayer: background song \"{}\" is missing",
                             kBackgroundSongResource);
        return;
    }
    LoadSong(*bytes);
}

void MidiPlayer::BuildNoteData() {
    std::map<float, std::vector<int>> chords;
    for (const auto& note : notesData_) {
        chords[note.timeAppear].push_back(note.nodeID);
    }
    queueNoteData_.clear();
    for (auto& [time, notes] : chords) {
        queueNoteData_.push_back(std::move(notes));
    }
}

void MidiPlayer::PlayNextNote() {
    auto& audio = context_.Get<AudioManager>();
    if (!audio.SoundActive() || !isInitialized_ || !shouldPlay_ || queueNoteData_.empty()) {
        return;
    }
    std::vector<int> chord = std::move(queueNoteData_.front());
    queueNoteData_.pop_front();
    for (int note : chord) {
        if (auto it = pianoSoundIndexByID_.find(note); it != pianoSoundIndexByID_.end()) {
            audio.PlaySound(it->second, -1.0f);
        }
    }
    queueNoteData_.push_back(std::move(chord));
}

void MidiPlayer::PlayPianoNotes(const std::vector<NoteData>& notes, float timeRatio,
                                bool respectTimeStampDifferent, float delay) {
    if (notes.empty()) {
        return;
    }
    const float t0 = notes.front().timeAppear;
    if (respectTimeStampDifferent) {
        for (const auto& note : notes) {
            auto it = pianoSoundIndexByID_.find(note.nodeID);
            if (it == pianoSoundIndexByID_.end()) {
                continue;
            }
            // Even a wait of 0 sounds on a later frame, never inside the touch handling.
            const float wait = ((note.timeAppear - t0) + delay) / timeRatio;
            context_.Routines().Start(DelayedPlay(context_, it->second, wait, note.volume));
        }
        return;
    }
    auto& audio = context_.Get<AudioManager>();
    if (notes.size() == 1) {
        if (auto it = pianoSoundIndexByID_.find(notes.front().nodeID);
            it != pianoSoundIndexByID_.end()) {
            audio.PlaySound(it->second, -1.0f);
        }
        return;
    }
    std::vector<int> ids;
    for (const auto& note : notes) {
        if (auto it = pianoSoundIndexByID_.find(note.nodeID); it != pianoSoundIndexByID_.end()) {
            ids.push_back(it->second);
        }
    }
    audio.PlaySounds(ids, notes.front().volume);
}

void MidiPlayer::PlayPianoNote(int noteNumber, float volume) {
    auto it = pianoSoundIndexByID_.find(noteNumber);
    if (it == pianoSoundIndexByID_.end()) {
        return;
    }
    context_.Get<AudioManager>().PlaySound(it->second, volume);
}

}  // namespace vandor::keyfall

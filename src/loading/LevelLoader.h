#pragma once

#include <memory>
#include <string>

#include "engine/core/GameContext.h"
#include "engine/core/Scheduler.h"
#include "loading/LevelBuilder.h"
#include "loading/LoaderEvent.h"
#include "platform/WebRequests.h"
#include "records/LevelDataModel.h"
#include "records/SongDataModel.h"

namespace vandor::keyfall {

// Fetches a song's file for the match screen through the download cache and turns it into
// a level. One per match screen; its download ends with it.
class LevelLoader {
  public:
    static constexpr int NoteTrack = kNoteTrack;
    static constexpr int PlaybackTrack = kPlaybackTrack;
    // Seconds without progress after which a song download fails.
    static constexpr float kStallTimeout = 15.0f;

    explicit LevelLoader(engine::GameContext& context);
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    void Initialize() {}
    // A new level for `song`, and the cached download of its file (hidden file name). A
    // second call replaces the level and the download in flight.
    void DownLoadAndCacheSongData(std::shared_ptr<SongDataModel> song);

    void OnProgressChanged(float progress);
    void OnError(const std::string& error);
    void OnLevelDownloadCompleted(const platform::WebRequest& request);

    // The reason a download failed.
    LoaderEvent<const std::string&> OnDownloadSongError;
    // True with the level once the file converted with both tracks; false and null otherwise.
    LoaderEvent<bool, const LevelDataModel*> OnSongParsed;
    LoaderEvent<float> OnDownloadSongProgress;

    const LevelDataModel& LevelData() const { return m_levelData; }

  private:
    engine::GameContext& context_;
    LevelDataModel m_levelData;
    engine::ScopedRoutine download_;
};

}  // namespace vandor::keyfall

/*
 * Starts a song download, passes its progress and errors on to listeners, and builds a level from
 * the finished bytes. Until then the stored level holds just the song, which the completion step
 * reads back.
 */
#include "loading/LevelLoader.h"

#include <utility>

#include "engine/core/Log.h"
#include "loading/download/AssetDownloader.h"

namespace vandor::keyfall {

LevelLoader::LevelLoader(engine::GameContext& context) : context_(context) {}

void LevelLoader::DownLoadAndCacheSongData(std::shared_ptr<SongDataModel> song) {
    // Listeners of OnSongParsed were given a pointer to this same member, so what they see through
    // it is cleared here.
    m_levelData = LevelDataModel{};
    m_levelData.songData = std::move(song);
    // A null song still starts a download, with an empty URL and version 0.
    const std::string url = m_levelData.songData ? m_levelData.songData->songURL : std::string{};
    const int version = m_levelData.songData ? m_levelData.songData->version : 0;
    auto& downloader = context_.Get<AssetDownloader>();
    download_.Start(
        context_.Routines(),
        downloader.C_DownloadAndCacheAsset(
            url, version, [this](float progress) { OnProgressChanged(progress); },
            [this](const std::string& error) { OnError(error); },
            [this](const platform::WebRequest& request) { OnLevelDownloadCompleted(request); },
            true, kStallTimeout));
}

void LevelLoader::OnProgressChanged(float progress) {
    engine::Log::Info("LevelLoader:{}", progress);
    if (OnDownloadSongProgress.HasListeners()) {
        OnDownloadSongProgress.Raise(progress);
    }
}

void LevelLoader::OnError(const std::string& error) {
    if (OnDownloadSongError.HasListeners()) {
        OnDownloadSongError.Raise(error);
    }
}

void LevelLoader::OnLevelDownloadCompleted(const platform::WebRequest& request) {
    // The song pointer is copied, so the stored level keeps its song when the build fails.
    auto level = BuildLevel(request.Bytes(), m_levelData.songData);
    if (!level) {
        OnSongParsed.Raise(false, nullptr);
        return;
    }
    m_levelData = std::move(*level);
    // Raised after the move, so a listener that calls LevelData() sees the new level.
    OnSongParsed.Raise(true, &m_levelData);
}

}  // namespace vandor::keyfall

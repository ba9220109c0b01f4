#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "loading/download/DownloadedAssetDatabase.h"
#include "platform/WebRequests.h"

namespace vandor::keyfall {

// The game's downloader: fetches a URL without blocking the frame, reports progress, gives
// up after a stall, and can keep the file on the device so that the next request for the
// same URL and version reads it from there.
class AssetDownloader : public engine::Singleton<AssetDownloader> {
  public:
    // The stored index, relative to the writable folder.
    static constexpr const char* DB_FILE = "5820417396024815736091";
    // Seconds of real time between progress checks.
    static constexpr float waitWhenCheckProgress = 0.1f;
    static constexpr const char* kTimedOut = "Request timed out";

    using ProgressHandler = std::function<void(float)>;
    using FailHandler = std::function<void(const std::string&)>;
    using FinishedHandler = std::function<void(const platform::WebRequest&)>;
    using UtcClock = std::function<std::chrono::sys_seconds()>;

    explicit AssetDownloader(engine::GameContext& context);
    ~AssetDownloader();
    AssetDownloader(const AssetDownloader&) = delete;
    AssetDownloader& operator=(const AssetDownloader&) = delete;

    // Once: loads the stored index, or starts an empty one when there is none to read.
    void Initialize();
    bool IsInitialized() const { return isInitialized_; }
    const DownloadedAssetDatabase& Database() const { return db_; }

    // Starts the cached download on the downloader. Handlers not given are skipped; without
    // a finished handler nothing is stored.
    engine::RoutineId DownloadAndCacheAsset(std::string url, int version,
                                            ProgressHandler onProgress, FailHandler onFail,
                                            FinishedHandler onFinished, bool hideRealFileName,
                                            float timeout);
    // The same routine, for a caller to run on a routine of its own. The downloader must
    // outlive it (it lives as long as the game context).
    engine::Routine C_DownloadAndCacheAsset(std::string url, int version,
                                            ProgressHandler onProgress, FailHandler onFail,
                                            FinishedHandler onFinished, bool hideRealFileName,
                                            float timeout);
    // The fetch alone: no index, nothing stored.
    engine::RoutineId DownloadAsset(std::string url, ProgressHandler onProgress, FailHandler onFail,
                                    FinishedHandler onFinished, float timeout);
    engine::Routine C_DownloadAsset(std::string url, ProgressHandler onProgress, FailHandler onFail,
                                    FinishedHandler onFinished, float timeout);

    static std::string ExtractFileNameFromURL(std::string_view url);

    // Where dateCreated comes from (the system's UTC clock unless a test sets one).
    void SetUtcClock(UtcClock clock) { utcNow_ = std::move(clock); }

  private:
    struct Job {
        std::string url;
        int version = 0;
        ProgressHandler onProgress;
        FailHandler onFail;
        FinishedHandler onFinished;
        bool hideRealFileName = false;
        float timeout = 0.0f;
        bool cached = false;
    };

    engine::Routine Run(Job job);
    engine::RoutineId StartOwned(engine::Routine routine);
    // The URL to fetch for `url` at `version`, after dropping an entry that no longer serves.
    std::string ChooseSource(const std::string& url, int version, bool& loadFromLocal);
    void Store(const Job& job, const std::string& source, const platform::WebRequest& request);
    void SaveIndex();
    bool IsInWritableFolder(const std::string& path) const;

    engine::GameContext& context_;
    platform::WebRequests& web_;
    DownloadedAssetDatabase db_;
    bool isInitialized_ = false;
    UtcClock utcNow_;
    std::vector<engine::RoutineId> running_;
};

}  // namespace vandor::keyfall

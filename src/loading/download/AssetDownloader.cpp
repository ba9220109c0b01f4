#include "loading/download/AssetDownloader.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "data/files/FileStoreSettings.h"
#include "data/files/FileUtilities.h"
#include "engine/core/Log.h"
#include "loading/download/AssetDownloaderSettings.h"
#include "loading/download/PackagedAsset.h"
#include "loading/download/StoredAssetName.h"

namespace vandor::keyfall {

namespace {

std::chrono::sys_seconds SystemUtcNow() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// URLs come from catalogues and error texts from servers: control characters are escaped so
// that neither can start a log line of its own.
std::string Shown(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown;
}

void Call(const AssetDownloader::FailHandler& handler, const std::string& text) {
    if (handler) {
        handler(text);
    }
}

}  // namespace

AssetDownloader::AssetDownloader(engine::GameContext& context)
    : context_(context), web_(context.Platform().web), utcNow_(SystemUtcNow) {}

AssetDownloader::~AssetDownloader() {
    for (const engine::RoutineId id : running_) {
        context_.Routines().Stop(id);
    }
}

void AssetDownloader::Initialize() {
    if (isInitialized_) {
        return;
    }
    isInitialized_ = true;
    const auto password = context_.Get<utils::FileStoreSettings>().WithPassword(
        context_.Get<AssetDownloaderSettings>().indexPassword);
    auto stored = utils::FileUtilities::DeserializeObjectFromFile<DownloadedAssetIndex>(
        context_.Platform().files, DB_FILE, password, false);
    db_ = stored ? FromIndex(*stored) : DownloadedAssetDatabase{};
}

engine::RoutineId AssetDownloader::DownloadAndCacheAsset(std::string url, int version,
                                                         ProgressHandler onProgress,
                                                         FailHandler onFail,
                                                         FinishedHandler onFinished,
                                                         bool hideRealFileName, float timeout) {
    return StartOwned(C_DownloadAndCacheAsset(std::move(url), version, std::move(onProgress),
                                              std::move(onFail), std::move(onFinished),
                                              hideRealFileName, timeout));
}

engine::Routine AssetDownloader::C_DownloadAndCacheAsset(std::string url, int version,
                                                         ProgressHandler onProgress,
                                                         FailHandler onFail,
                                                         FinishedHandler onFinished,
                                                         bool hideRealFileName, float timeout) {
    return Run(Job{std::move(url), version, std::move(onProgress), std::move(onFail),
                   std::move(onFinished), hideRealFileName, timeout, true});
}

engine::RoutineId AssetDownloader::DownloadAsset(std::string url, ProgressHandler onProgress,
                                                 FailHandler onFail, FinishedHandler onFinished,
                                                 float timeout) {
    return StartOwned(C_DownloadAsset(std::move(url), std::move(onProgress), std::move(onFail),
                                      std::move(onFinished), timeout));
}

engine::Routine AssetDownloader::C_DownloadAsset(std::string url, ProgressHandler onProgress,
                                                 FailHandler onFail, FinishedHandler onFinished,
                                                 float timeout) {
    return Run(Job{std::move(url), 0, std::move(onProgress), std::move(onFail),
                   std::move(onFinished), false, timeout, false});
}

std::string AssetDownloader::ExtractFileNameFromURL(std::string_view url) {
    return keyfall::ExtractFileNameFromURL(url);
}

engine::RoutineId AssetDownloader::StartOwned(engine::Routine routine) {
    engine::Scheduler& scheduler = context_.Routines();
    std::erase_if(running_, [&](engine::RoutineId id) { return !scheduler.IsRunning(id); });
    const engine::RoutineId id = scheduler.Start(std::move(routine));
    if (id != engine::kNoRoutine) {
        running_.push_back(id);
    }
    return id;
}

engine::Routine AssetDownloader::Run(Job job) {
    if (IsLocalFileUrl(job.url)) {
        const std::string error = "Refusing to read a local file: " + Shown(job.url);
        engine::Log::Error("Download error: " + error);
        Call(job.onFail, error);
        co_return;
    }
    std::string source = job.url;
    bool loadFromLocal = false;
    if (job.cached) {
        Initialize();
        source = ChooseSource(job.url, job.version, loadFromLocal);
    }

    const platform::Clock& clock = context_.Clock();
    std::unique_ptr<platform::WebRequest> request =
        IsPackagedAssetUrl(source) ? GetPackagedAsset(context_.Platform().resources, source)
        : IsPlayerSongUrl(source)  ? GetPlayerSong(context_.Platform().files, source)
                                   : web_.Get(source);
    float lastProgressTime = clock.RealtimeSinceStartup();
    float lastProgress = 0.0f;
    if (job.cached) {
        engine::Log::Info("AssetDownloader.cs: {}", request->IsDone() ? "True" : "False");
    }

    // The timeout measures a stall: any advance starts it again.
    while (!request->IsDone()) {
        const float progress = request->Progress();
        if (job.onProgress) {
            job.onProgress(progress);
        }
        const float now = clock.RealtimeSinceStartup();
        if (progress > lastProgress) {
            lastProgress = progress;
            lastProgressTime = now;
        }
        if (now - lastProgressTime >= job.timeout) {
            request.reset();
            Call(job.onFail, kTimedOut);
            co_return;
        }
        co_await engine::WaitRealtime{waitWhenCheckProgress};
    }
    co_await engine::NextFrame{};

    if (request->HasError()) {
        const std::string error = request->Error();
        request.reset();
        if (job.cached) {
            engine::Log::Error("Download error: " + Shown(error));
        }
        Call(job.onFail, error);
        co_return;
    }
    if (job.onFinished) {
        if (job.cached && !loadFromLocal) {
            Store(job, source, *request);
        }
        job.onFinished(*request);
    }
}

std::string AssetDownloader::ChooseSource(const std::string& url, int version,
                                          bool& loadFromLocal) {
    const auto entry = db_.assets.find(url);
    if (entry == db_.assets.end()) {
        return url;
    }
    const std::string localPath = entry->second.localPath;
    const bool inFolder = IsInWritableFolder(localPath);
    if (!inFolder) {
        // Only a damaged index says so; never read or delete files elsewhere on its word.
        engine::Log::Warning("Download index entry for " + Shown(url) +
                             " points outside the data folder; fetching it again");
        db_.assets.erase(entry);
        return url;
    }
    if (entry->second.version == version) {
        if (context_.Platform().files.Exists(localPath)) {
            loadFromLocal = true;
            return platform::FileUrlFromPath(localPath);
        }
        db_.assets.erase(entry);
        return url;
    }
    utils::FileUtilities::DeleteFile(context_.Platform().files, localPath, true);
    db_.assets.erase(entry);
    return url;
}

void AssetDownloader::Store(const Job& job, const std::string& source,
                            const platform::WebRequest& request) {
    const std::string name = StoredAssetName(source, job.hideRealFileName, DB_FILE);
    const auto path =
        utils::FileUtilities::SaveFile(context_.Platform().files, request.Bytes(), name, false);
    if (!path) {
        engine::Log::Error("Could not store the download of " + Shown(job.url));
        return;
    }
    db_.assets.insert_or_assign(job.url,
                                DownloadedAssetItem{job.url, *path, job.version, utcNow_()});
    SaveIndex();
}

void AssetDownloader::SaveIndex() {
    const auto password = context_.Get<utils::FileStoreSettings>().WithPassword(
        context_.Get<AssetDownloaderSettings>().indexPassword);
    const auto saved = utils::FileUtilities::SerializeObjectToFile(
        context_.Platform().files, ToIndex(db_), DB_FILE, password, false);
    if (!saved) {
        // The file itself arrived; the finished handler still gets it.
        engine::Log::Warning("Could not save the download index");
    }
}

bool AssetDownloader::IsInWritableFolder(const std::string& path) const {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::path(context_.Platform().files.PersistentDataPath()).lexically_normal();
    const fs::path relative = fs::path(path).lexically_normal().lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

}  // namespace vandor::keyfall

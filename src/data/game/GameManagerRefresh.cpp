// The game data manager's refreshes of versions, configuration and catalogue from the
// server, each falling back to the local copy unless there is none.

#include "data/game/GameManager.h"

#include <utility>

#include "data/DataJson.h"
#include "data/game/CallIfSet.h"
#include "data/game/GameManagerSettings.h"
#include "data/game/PlayerCatalogue.h"
#include "engine/core/Log.h"
#include "loading/download/AssetDownloader.h"

namespace vandor::keyfall {

// Refresh operations ----------------------------------------------------------------------

void GameManager::StartDownload(engine::Routine routine) {
    // Ids of routines that have ended are dropped first, so downloads_ does not grow with each
    // refresh over a long session.
    engine::Scheduler& scheduler = context_.Routines();
    std::erase_if(downloads_, [&](engine::RoutineId id) { return !scheduler.IsRunning(id); });
    const engine::RoutineId id = scheduler.Start(std::move(routine));
    // kNoRoutine is not an id to keep track of, so downloads_ holds only ids of routines that were
    // really started.
    if (id != engine::kNoRoutine) {
        downloads_.push_back(id);
    }
}

// Whether a local record exists is settled before anything else, and that one flag decides how
// each failure ends. With a record, being offline, a failed download and an unreadable answer all
// end in onComplete; without one, they end in onError.
void GameManager::RefreshGameVersionsData(Callback onComplete, ErrorCallback onError) {
    const bool needDownload = !versionsData_.has_value();
    if (!context_.Platform().device.IsNetworkReachable()) {
        if (needDownload) {
            CallIfSet(onError, std::string("Fail to initial game version file"));
        } else {
            CallIfSet(onComplete);
            DebugPrint("Can not connect to the Internet, using local game version data");
        }
        return;
    }
    AssetDownloader& downloader = context_.Get<AssetDownloader>();
    // The request finishes after this function has returned, so the callbacks are captured by
    // value. They also hold this, which means the manager must outlive the routine or stop it
    // first.
    StartDownload(downloader.C_DownloadAsset(
        context_.Get<GameManagerSettings>().gameVersionURL, nullptr,
        [this, needDownload, onComplete, onError](const std::string& error) {
            if (needDownload) {
                CallIfSet(onError, "Error trying to download game versions data \n " + error);
            } else {
                DebugPrint(
                    "Failed to download game versions data from the Internet, using local one");
                CallIfSet(onComplete);
            }
        },
        [this, needDownload, onComplete, onError](const platform::WebRequest& request) {
            OnVersionsDownloaded(request, needDownload, onComplete, onError);
        },
        kRefreshTimeout));
}

void GameManager::OnVersionsDownloaded(const platform::WebRequest& request, bool needDownload,
                                       const Callback& onComplete, const ErrorCallback& onError) {
    DebugPrint("Successfully download game versions from the internet");
    // The text is read into a separate optional, so an answer that does not parse leaves
    // versionsData_ as it was and the fallback below still has a record to rely on.
    std::optional<GameVersionModel> read = ReadRecord<GameVersionModel>(request.Text());
    if (read) {
        // The member is replaced before the save and the callback, so whoever onComplete wakes
        // already sees the new versions.
        versionsData_ = std::move(*read);
        SaveGameVersionsData();
        CallIfSet(onComplete);
        return;
    }
    DebugPrint("Could not de-serialize game version data downloaded from server");
    if (needDownload) {
        CallIfSet(onError, std::string("Error trying to parse game version data \n "));
    } else {
        DebugPrint(
            "Failed to download game version data from the Internet, using local game version");
        CallIfSet(onComplete);
    }
}

// The flag given to onComplete tells whether the configuration was replaced, not whether the
// server was reached. With local version 7 and current version 7 it reports false without touching
// the network; with current version 8 it downloads, and reports true only once the new text has
// parsed.
void GameManager::RefreshGameConfigData(ChangedCallback onComplete, ErrorCallback onError) {
    const int configVersion = CurrentVersions().config;
    // Version 0 marks a configuration that does not count as downloaded, so it never takes this
    // shortcut, even when the current version is 0 too.
    if (configs_ && configs_->configVersion != 0 && configs_->configVersion == configVersion) {
        DebugPrint("No changed in game config version, skipping updates...");
        CallIfSet(onComplete, false);
        return;
    }
    // A configuration at version 0 is treated like a missing one: if the refresh fails, the caller
    // gets onError although configs_ holds a value.
    const bool needDownload = !configs_ || configs_->configVersion == 0;
    if (!context_.Platform().device.IsNetworkReachable()) {
        if (needDownload) {
            CallIfSet(onError, std::string("Fail to load configuration file"));
        } else {
            CallIfSet(onComplete, false);
            DebugPrint("Can not connect to the Internet, using local game config");
        }
        return;
    }
    AssetDownloader& downloader = context_.Get<AssetDownloader>();
    // The caching download is given the version along with the address, unlike the versions
    // document, which has no version to be asked for by.
    StartDownload(downloader.C_DownloadAndCacheAsset(
        context_.Get<GameManagerSettings>().configURL, configVersion, nullptr,
        [this, needDownload, onComplete, onError](const std::string& error) {
            if (needDownload) {
                CallIfSet(onError, "Error trying to download config data \n " + error);
            } else {
                DebugPrint(
                    "Failed to download game data from the Internet, using local game "
                    "config");
                CallIfSet(onComplete, false);
            }
        },
        [this, needDownload, onComplete, onError](const platform::WebRequest& request) {
            OnConfigDownloaded(request, needDownload, onComplete, onError);
        },
        true, kRefreshTimeout));
}

void GameManager::OnConfigDownloaded(const platform::WebRequest& request, bool needDownload,
                                     const ChangedCallback& onComplete,
                                     const ErrorCallback& onError) {
    DebugPrint("Successfully download game config");
    std::optional<GameConfigModel> read = ReadRecord<GameConfigModel>(request.Text());
    if (read) {
        configs_ = std::move(*read);
        // The version in the downloaded text is overwritten with the one from the versions data,
        // because that is what the next refresh compares against. If the text said 0 and the
        // versions say 8, keeping 0 would make each later refresh download again.
        configs_->configVersion = CurrentVersions().config;
        SaveGameConfigData();
        DebugPrint("New game config data loaded, version: " +
                   std::to_string(configs_->configVersion));
        CallIfSet(onComplete, true);
        return;
    }
    DebugPrint("Could not de-serialize game data downloaded from server");
    if (needDownload) {
        CallIfSet(onError, std::string("Error trying to parse config data \n "));
    } else {
        DebugPrint("Failed to download game data from the Internet, using local game config");
        CallIfSet(onComplete, false);
    }
}

// Needs the configuration to be loaded first, since the catalogue's address comes from it; the
// versions should be refreshed before both, as they decide what is out of date.
void GameManager::RefreshStoreData(ChangedCallback onComplete, ErrorCallback onError) {
    if (!configs_) {
        CallIfSet(onError, std::string("Config is null"));
        return;
    }
    const int storeVersion = CurrentVersions().store;
    // A catalogue whose listAllSongs is empty counts as missing, even if it holds Hot or New
    // songs, so a failed refresh then reports an error.
    const bool needDownload = !storeData_ || storeData_->listAllSongs.empty();
    // needDownload is tested first because it is what guarantees that storeData_ holds a value to
    // read the version from.
    if (!needDownload && storeData_->version == storeVersion) {
        engine::Log::Info("No changes to store data, skipping updates...");
        CallIfSet(onComplete, false);
        return;
    }
    if (!context_.Platform().device.IsNetworkReachable()) {
        if (needDownload) {
            CallIfSet(onError, std::string("Fail to load store data file"));
        } else {
            CallIfSet(onComplete, false);
            engine::Log::Info("Can not connect to the Internet, using local game store data");
        }
        return;
    }
    AssetDownloader& downloader = context_.Get<AssetDownloader>();
    StartDownload(downloader.C_DownloadAndCacheAsset(
        configs_->storeDataURL, storeVersion, nullptr,
        [needDownload, onComplete, onError](const std::string& error) {
            if (needDownload) {
                CallIfSet(onError, "Error trying to download store data \n " + error);
            } else {
                engine::Log::Info(
                    "Failed to download game data from the Internet, using local game store "
                    "data");
                CallIfSet(onComplete, false);
            }
        },
        [this, needDownload, onComplete, onError](const platform::WebRequest& request) {
            OnStoreDownloaded(request, needDownload, onComplete, onError);
        },
        true, kRefreshTimeout));
}

void GameManager::OnStoreDownloaded(const platform::WebRequest& request, bool needDownload,
                                    const ChangedCallback& onComplete,
                                    const ErrorCallback& onError) {
    engine::Log::Info("Successfully download store data");
    // Parsing works on a copy of the current store. ParseStoreData replaces only the four song
    // lists, so the other fields carry over, and storeData_ itself stays untouched if the text
    // does not parse.
    StoreDataModel parsed = storeData_.value_or(StoreDataModel{});
    if (ParseStoreData(request.Text(), parsed)) {
        parsed.version = CurrentVersions().store;
        // The player's songs must be added after the parse, which replaces the lists and so drops
        // those added earlier, and before the save, so that the saved store includes them. With
        // 200 parsed songs and 3 accepted player songs, allSongs ends at 203.
        AppendPlayerCatalogue(context_.Platform().files, parsed);
        storeData_ = std::move(parsed);
        SaveStoreData();
        engine::Log::Info("New game store data loaded, version: " +
                          std::to_string(storeData_->version));
        CallIfSet(onComplete, true);
        return;
    }
    engine::Log::Info("Could not de-serialize game data downloaded from server");
    if (needDownload) {
        CallIfSet(onError, std::string("Error trying to parse store data"));
    } else {
        engine::Log::Info("Failed to download game data from the Internet, using local store data");
        // False tells the caller that the catalogue it already has still stands and nothing needs
        // rebuilding.
        CallIfSet(onComplete, false);
    }
}

}  // namespace vandor::keyfall

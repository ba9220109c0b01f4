#pragma once

// The index of downloaded files, from URL to stored file. It is kept as a JSON object with
// one list of entries, {"assets":[{"url":…,"localPath":…,"version":…,"dateCreated":…}]},
// so that it survives restarts; dateCreated is UTC text such as "2026-12-23T17:31:21Z".

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "loading/download/DownloadedAssetItem.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {

struct DownloadedAssetDatabase {
    std::map<std::string, DownloadedAssetItem> assets;
};

// The index as it is stored: one entry per file, its date as UTC text.
struct StoredAsset {
    std::string url;
    std::string localPath;
    int version = 0;
    std::string dateCreated;
};

struct DownloadedAssetIndex {
    std::vector<StoredAsset> assets;
};

template <>
struct RecordFields<StoredAsset> {
    static void List(auto& asset, auto& visit) {
        visit("url", asset.url);
        visit("localPath", asset.localPath);
        visit("version", asset.version);
        visit("dateCreated", asset.dateCreated);
    }
};

template <>
struct RecordFields<DownloadedAssetIndex> {
    static void List(auto& index, auto& visit) { visit("assets", index.assets); }
};

DownloadedAssetIndex ToIndex(const DownloadedAssetDatabase& database);
// Entries without a URL are dropped; a later entry for the same URL wins; a date that is not
// complete UTC text reads as the epoch.
DownloadedAssetDatabase FromIndex(const DownloadedAssetIndex& index);

std::string FormatUtc(std::chrono::sys_seconds time);
// Nothing unless the text is "YYYY-MM-DDTHH:MM:SSZ".
std::optional<std::chrono::sys_seconds> ParseUtc(std::string_view text);

}  // namespace vandor::keyfall

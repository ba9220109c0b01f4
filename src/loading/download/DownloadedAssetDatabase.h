#pragma once

// The index of downloaded files, from URL to stored file. It is kept as a JSON object with
// one list of entries, {"assets":[{"url":…,"localPath":…,"version":…,"dateCreated":…}]},
// so that it survives restarts; dateCreated is UTC text such as "2026-12-23T17:31:21Z".

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "loading/download/DownloadedAssetItem.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {

struct DownloadedAssetDatabase {
    std::map<std::string, DownloadedAssetItem> assets;
};

RecordJson ToJson(const DownloadedAssetItem& item);
RecordJson ToJson(const DownloadedAssetDatabase& database);
// Entries without a URL are dropped; a later entry for the same URL wins.
void FromJson(const RecordJson& json, DownloadedAssetItem& out);
void FromJson(const RecordJson& json, DownloadedAssetDatabase& out);

std::string FormatUtc(std::chrono::sys_seconds time);
// Nothing unless the text is "YYYY-MM-DDTHH:MM:SSZ".
std::optional<std::chrono::sys_seconds> ParseUtc(std::string_view text);

}  // namespace vandor::keyfall

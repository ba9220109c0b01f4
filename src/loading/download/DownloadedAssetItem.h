#pragma once

#include <chrono>
#include <string>

namespace vandor::keyfall {

// One downloaded file kept on the device, found again by the URL it came from.
struct DownloadedAssetItem {
    std::string url;                         // the index key
    std::string localPath;                   // full path of the stored file
    int version = 0;                         // content version the caller gave when it was stored
    std::chrono::sys_seconds dateCreated{};  // UTC
};

}  // namespace vandor::keyfall

// Arbitrary text as the index of downloaded files: refused with a reason, or read, turned
// into the database the downloader uses and back, and written back to itself.

#include <cstddef>
#include <cstdint>

#include "RecordRoundTrip.h"
#include "loading/download/DownloadedAssetDatabase.h"

namespace {

using vandor::fuzz::Require;
using vandor::keyfall::DownloadedAssetIndex;

void CheckDatabase(const DownloadedAssetIndex& index) {
    const auto database = vandor::keyfall::FromIndex(index);
    for (const auto& [url, item] : database.assets) {
        Require(!url.empty() && item.url == url);
    }
    // The database's own index is what it saves: it must read back as the same database.
    const auto again = vandor::keyfall::FromIndex(vandor::keyfall::ToIndex(database));
    Require(again.assets.size() == database.assets.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vandor::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = vandor::fuzz::AsText(data, size);
    vandor::fuzz::CheckRecordReader<DownloadedAssetIndex>(text);
    if (const auto index = vandor::keyfall::ReadRecord<DownloadedAssetIndex>(text)) {
        CheckDatabase(*index);
    }
    return 0;
}

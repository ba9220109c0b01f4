// Arbitrary text as the song catalogue table: every song read has a storeID that can name
// its files, and each list holds only songs of the full list. A table that is refused leaves the
// catalogue untouched. Nothing may crash or throw.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/game/StoreTable.h"
#include "loading/SaveBinarySongDataSystem.h"

namespace {

using vandor::fuzz::Require;
using vandor::keyfall::StoreDataModel;

void CheckGroup(const StoreDataModel& store, const std::vector<vandor::keyfall::SongRef>& group) {
    for (const auto& song : group) {
        Require(song != nullptr);
        Require(vandor::keyfall::SaveBinarySongDataSystem::IsUsableName(song->storeID));
        Require(std::find(store.allSongs.begin(), store.allSongs.end(), song) !=
                store.allSongs.end());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    vandor::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StoreDataModel store;
    store.version = 7;
    if (!vandor::keyfall::ParseStoreData(vandor::fuzz::AsText(data, size), store)) {
        Require(store.allSongs.empty() && store.listAllSongs.empty() && store.version == 7);
        return 0;
    }
    Require(store.version == 7);
    CheckGroup(store, store.listAllSongs);
    CheckGroup(store, store.listHotSongs);
    CheckGroup(store, store.listNewSongs);
    return 0;
}

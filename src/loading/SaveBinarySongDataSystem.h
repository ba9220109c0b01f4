#pragma once

// The per-song tile cache: a generated SongTileData kept as ASCII JSON in
// <writable folder>/<storeID>.bytes, and the packaged bundles read from "songs/<storeID>".
// Callers compare the stored song version with the catalogue's themselves.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

class SaveBinarySongDataSystem {
  public:
    SaveBinarySongDataSystem() = delete;

    // Replaces the file of `name` with the record in one step, without waiting for the disk:
    // after a power cut a damaged file reads as none and the tiles are made again. False,
    // with a log line, when the name is refused or the file cannot be written.
    static bool SaveTileData(platform::FileSystem& files, const SongTileData& data,
                             const std::string& name);
    // Nothing when there is no file; an unreadable or unparsable file also reads as nothing,
    // with a warning, so the caller makes the tiles again. A UTF-8 byte order mark before the
    // document is skipped. Only the tiles are used: the game writes the tempo as 0.
    static std::optional<SongTileData> LoadTileData(const platform::FileSystem& files,
                                                    const std::string& name);
    // The packaged bundle "songs/<storeID>"; nothing (and "NULLLL: <storeID>") when absent,
    // nothing with a warning when it does not read or its tempo is past SongLimits.
    static std::optional<SongTileData> LoadTileDataFromResource(
        const platform::Resources& resources, const std::string& storeID);
    static bool IsTileDataExist(const platform::FileSystem& files, const std::string& name);
    // True when no file of `name` remains.
    static bool DeleteTileData(platform::FileSystem& files, const std::string& name);
    static std::string GetSavePath(const platform::FileSystem& files, const std::string& name);

    // Whether `name` can name a cache file. Besides empty, blank and path-invalid names,
    // names with "/", "\" or ".." are refused: a storeID from a downloaded catalogue must
    // never reach outside the writable folder.
    static bool IsUsableName(std::string_view name);

    // Text as stored: every character outside ASCII (a whole UTF-8 sequence) becomes '?'.
    static std::string ToAscii(std::string_view utf8);
    // Stored bytes as text: every byte outside ASCII becomes '?'.
    static std::string FromAscii(std::span<const std::uint8_t> bytes);
};

}  // namespace vandor::keyfall

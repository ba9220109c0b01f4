#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vandor::platform {

// The app's writable data folder. Paths are full paths inside it.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The writable folder, without a trailing separator.
    virtual std::string PersistentDataPath() const = 0;
    virtual char DirectorySeparator() const { return '/'; }

    virtual bool Exists(const std::string& path) const = 0;
    // Nothing when the file is missing or unreadable.
    virtual std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path) const = 0;
    // Replaces the file in one step (a temporary of its own beside it, synced, renamed over
    // it), so a crash or a second writer never leaves half a file. Creates missing folders.
    virtual bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) = 0;
    // WriteAll without waiting for the disk, for caches the game makes again when they are
    // missing or do not read (the tile cache): a crash of the game still leaves the old file
    // or the new one, but a power cut may leave a damaged file. Never for the player's data.
    virtual bool WriteCache(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
    virtual bool Delete(const std::string& path) = 0;
};

}  // namespace vandor::platform

#pragma once

// A file replaced in one step. The new content goes to a temporary file of its own beside
// the target (a unique hidden name, created exclusively, never through a link), is synced,
// and is renamed over the target; the folder is synced after. A crash leaves the old file or
// the new one, never part of one, and two writers never share a temporary. A temporary left
// by a killed writer is removed by the next write of the same file. Files the game can make
// again may skip the syncs (Durability).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vandor::engine {

class AtomicFile {
  public:
    // Unsynced keeps the one-step replacement for every reader and writer, and a killed
    // writer still leaves the old file or the new one; only a power cut may leave a damaged
    // file. The two syncs are most of a write's time. (Unsynced, the new file takes the old
    // one's place by swapping names where the system can, see the implementation.)
    enum class Durability { Synced, Unsynced };

    // The temporary for `path`; nothing, with the reason in `error`, when the folder is
    // missing or not writable. The folder is not created.
    static std::optional<AtomicFile> Begin(const std::string& path, std::string* error = nullptr);
    // Begin, Write, Commit.
    static bool WriteAll(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr, Durability durability = Durability::Synced);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Without Commit the temporary is removed and the target left as it was.
    ~AtomicFile();

    // The open temporary, for writers that need a descriptor of their own (positioned at 0;
    // it stays owned by this object).
    int Descriptor() const { return file_; }
    const std::string& TemporaryPath() const { return temporaryPath_; }

    bool Write(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // Syncs the data, renames it over the target and syncs the folder (Unsynced: renames
    // only). After a failure the target is as it was.
    bool Commit(std::string* error = nullptr, Durability durability = Durability::Synced);

  private:
    AtomicFile(int folder, int file, std::string folderPath, std::string temporaryName,
               std::string targetName);
    void Abandon();

    int folder_ = -1;
    int file_ = -1;
    std::string folderPath_;
    std::string temporaryName_;
    std::string targetName_;
    std::string temporaryPath_;
};

}  // namespace vandor::engine

/*
 * Reads and writes whole files on the real disk, reporting filesystem trouble through return
 * values. Both write methods go through one helper that makes missing parent folders and hands the
 * bytes to AtomicFile; they differ only in asking for a Synced or an Unsynced write. Paths are
 * used as given and not joined to the root.
 */
#include "backends/common/DiskFileSystem.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"

namespace vandor::backends {

namespace fs = std::filesystem;

namespace {

bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes,
               engine::AtomicFile::Durability durability) {
    std::error_code error;
    const fs::path target(path);
    // A bare file name has no parent to create. The error is not looked at: if the folder could
    // not be made, the write below fails and logs the reason.
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
    }
    std::string reason;
    if (!engine::AtomicFile::WriteAll(path, bytes, &reason, durability)) {
        engine::Log::Error("Cannot write {}: {}", path, reason);
        return false;
    }
    return true;
}

}  // namespace

DiskFileSystem::DiskFileSystem(std::string root) : root_(std::move(root)) {
    // Stopping at one character keeps the root "/" intact, while "saves//" becomes "saves".
    while (root_.size() > 1 && (root_.back() == '/' || root_.back() == '\\')) {
        root_.pop_back();
    }
    std::error_code error;
    fs::create_directories(root_, error);
}

bool DiskFileSystem::Exists(const std::string& path) const {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::optional<std::vector<std::uint8_t>> DiskFileSystem::ReadAll(const std::string& path) const {
    engine::WholeFile file = engine::ReadWholeFile(path);
    if (!file.Ok()) {
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return; without the move the whole buffer
    // would be copied.
    return std::move(file.bytes);
}

bool DiskFileSystem::WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteFile(path, bytes, engine::AtomicFile::Durability::Synced);
}

bool DiskFileSystem::WriteCache(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WriteFile(path, bytes, engine::AtomicFile::Durability::Unsynced);
}

bool DiskFileSystem::Delete(const std::string& path) {
    std::error_code error;
    // False when nothing was there as well as when the removal failed.
    return fs::remove(path, error);
}

}  // namespace vandor::backends

#pragma once

#include <functional>

#include "backends/common/DiskFileSystem.h"

namespace vandor::backends::web {

// The player's folder in the browser: files on the page's in-memory disk, mounted over
// IndexedDB. Every write or delete that succeeds asks for the folder to be written back,
// so a closed tab keeps every save.
class SyncedFileSystem : public DiskFileSystem {
  public:
    SyncedFileSystem(std::string root, std::function<void()> writeBack)
        : DiskFileSystem(std::move(root)), writeBack_(std::move(writeBack)) {}

    bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) override {
        const bool written = DiskFileSystem::WriteAll(path, bytes);
        if (written) {
            writeBack_();
        }
        return written;
    }
    bool WriteCache(const std::string& path, std::span<const std::uint8_t> bytes) override {
        const bool written = DiskFileSystem::WriteCache(path, bytes);
        if (written) {
            writeBack_();
        }
        return written;
    }
    bool Delete(const std::string& path) override {
        const bool deleted = DiskFileSystem::Delete(path);
        if (deleted) {
            writeBack_();
        }
        return deleted;
    }

  private:
    std::function<void()> writeBack_;
};

}  // namespace vandor::backends::web

/*
 * Serves the platform's file interface from one directory, created on construction if missing,
 * with full and cache writes as separate calls that take complete paths.
 */
#pragma once

#include <span>
#include <string>

#include "platform/FileSystem.h"

namespace vandor::backends {

// The writable folder as a real directory on disk.
class DiskFileSystem : public platform::FileSystem {
  public:
    explicit DiskFileSystem(std::string root);

    std::string PersistentDataPath() const override { return root_; }
    bool Exists(const std::string& path) const override;
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path) const override;
    bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
    bool WriteCache(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool Delete(const std::string& path) override;

  private:
    // Holds no trailing separator unless it is a single character, so callers can append "/name".
    std::string root_;
};

}  // namespace vandor::backends

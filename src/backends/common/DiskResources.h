#pragma once

#include <string>

#include "platform/Resources.h"

namespace vandor::backends {

// Packaged resources read from an assets folder. A name without extension
// resolves to the first file that matches it with one of the known extensions.
class DiskResources : public platform::Resources {
  public:
    explicit DiskResources(std::string root);

    std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) const override;
    std::optional<std::string> LoadText(const std::string& name) const override;
    bool Exists(const std::string& name) const override;

    // The full path of the resource's file, or empty when there is none.
    std::string Resolve(const std::string& name) const;
    const std::string& Root() const { return root_; }

  private:
    std::string root_;
};

// The assets folder: $KEYFALL_ASSETS_DIR, else the folder the build configured.
std::string DefaultAssetsDirectory();

}  // namespace vandor::backends

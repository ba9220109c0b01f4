#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vandor::platform {

// Packaged, read-only resources addressed by name without extension
// ("songs/<storeID>", "Piano/60", "InGame/Skin0/ingame_bg").
class Resources {
  public:
    virtual ~Resources() = default;

    // The resource's bytes; the implementation resolves the file extension.
    virtual std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) const = 0;
    virtual std::optional<std::string> LoadText(const std::string& name) const = 0;
    virtual bool Exists(const std::string& name) const = 0;
};

}  // namespace vandor::platform

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/common/ShapeRasterizer.h"
#include "backends/common/SkinDescription.h"
#include "platform/Resources.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace vandor::backends::desktop {

// A picture ready to draw. A sliced picture keeps `capBottom` and `capTop`
// pixel rows at their size and stretches the rows between them.
struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool sliced = false;
    // Every pixel opaque: drawn without blending while the sprite is opaque.
    bool opaque = false;
    int capBottom = 0;
    int capTop = 0;
};

// The pictures sprites name: skin descriptions (drawn here from their layers,
// once per size) and PNG images, both packaged resources. "Name#part" picks a
// named part of a description. Descriptions are read once; textures are kept
// while in use. A name that resolves to nothing is logged once.
class SkinLibrary {
  public:
    static constexpr int kKeepFrames = 180;

    SkinLibrary(SDL_Renderer& renderer, const platform::Resources& resources);
    ~SkinLibrary();
    SkinLibrary(const SkinLibrary&) = delete;
    SkinLibrary& operator=(const SkinLibrary&) = delete;

    // The picture for `image` shown at width x height pixels, for a sprite of
    // `unitSize` units; nothing when the name resolves to no picture.
    const SpriteTexture* Get(std::string_view image, int width, int height, engine::Vec2 unitSize);
    // A PNG received while the game runs, decoded once per byte buffer; nothing when the
    // bytes are no readable PNG (logged once).
    const SpriteTexture* GetReceived(const std::string& name,
                                     const std::shared_ptr<const std::vector<std::uint8_t>>& bytes);
    // A shape made in code, cached under `key` like a description's picture.
    const SpriteTexture* GetShape(const std::string& key, const ShapeDescription& shape, int width,
                                  int height);
    // The description of a resource, when it is one.
    const SkinDescription* Description(std::string_view resource);
    void EndFrame();

  private:
    struct Source;
    struct Entry {
        SpriteTexture value;
        int lastUsed = 0;
    };

    Source& Load(std::string_view resource);
    SpriteTexture Upload(const PixelImage& image);

    SDL_Renderer& renderer_;
    const platform::Resources& resources_;
    std::unordered_map<std::string, std::unique_ptr<Source>> sources_;
    std::unordered_map<std::string, Entry> textures_;
    // Received pictures by name, with the buffer each was decoded from.
    struct Received {
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::unique_ptr<Source> source;
    };
    std::unordered_map<std::string, Received> received_;
    int frame_ = 0;
};

}  // namespace vandor::backends::desktop

/*
 * Turns picture names, received byte buffers and shapes made in code into SDL textures. Load reads
 * a resource once and keeps the result, a decoded PNG or a parsed description; Get then uploads
 * the PNG a single time at its own size, or rasterizes the description for the size asked and
 * caches that under a key built from name and size. EndFrame advances the frame counter and evicts
 * such sized textures once idle, while PNG and received textures stay until they are replaced or
 * the library goes. Returned pointers lead into the caches, so they should not be kept across
 * frames.
 */
#include "backends/desktop/render/SkinLibrary.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "backends/desktop/render/PngFile.h"
#include "engine/core/Log.h"

namespace vandor::backends::desktop {

using engine::Log;

// At most one of description and image is set. With neither set, the source records a failed load,
// so the resource is not read or logged again.
struct SkinLibrary::Source {
    std::optional<SkinDescription> description;
    std::optional<PixelImage> image;  // a PNG resource, decoded once
    SpriteTexture imageTexture;       // and uploaded once
};

namespace {

constexpr int kStretchBand = 8;  // rows kept between the caps of a sliced picture

// The size test comes first so that the indexing stays in range. Four bytes are compared; damage
// further on is left for DecodePng to report.
bool LooksLikePng(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
           bytes[3] == 'G';
}

}  // namespace

SkinLibrary::SkinLibrary(SDL_Renderer& renderer, const platform::Resources& resources)
    : renderer_(renderer), resources_(resources) {}

// The caches hold raw SDL handles, which the maps do not free by themselves. This has to run while
// the renderer still exists, because destroying an SDL renderer frees its textures too.
SkinLibrary::~SkinLibrary() {
    for (auto& [key, entry] : textures_) {
        SDL_DestroyTexture(entry.value.texture);
    }
    for (auto& [key, source] : sources_) {
        SDL_DestroyTexture(source->imageTexture.texture);
    }
    for (auto& [name, entry] : received_) {
        if (entry.source != nullptr) {
            SDL_DestroyTexture(entry.source->imageTexture.texture);
        }
    }
}

// Sources live on the heap behind unique_ptr, so the returned reference stays valid when the map
// grows.
SkinLibrary::Source& SkinLibrary::Load(std::string_view resource) {
    std::string key(resource);
    if (auto it = sources_.find(key); it != sources_.end()) {
        return *it->second;
    }
    auto source = std::make_unique<Source>();
    const auto bytes = resources_.LoadBytes(key);
    if (!bytes) {
        Log::Warning("Sprite image {} is not among the resources; drawing a plain shape", key);
    } else if (LooksLikePng(*bytes)) {
        std::string error;
        source->image = DecodePng(*bytes, &error);
        if (!source->image) {
            Log::Warning("Sprite image {} is unreadable ({}); drawing a plain shape", key, error);
        }
    } else {
        std::string error;
        source->description = ParseSkinDescription(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
        if (!source->description) {
            Log::Warning("Skin description {} is unreadable ({}); drawing a plain shape", key,
                         error);
        }
    }
    // Failures are stored as well: an empty Source makes the next call return early above instead
    // of loading and warning again.
    return *sources_.emplace(std::move(key), std::move(source)).first->second;
}

const SpriteTexture* SkinLibrary::GetReceived(
    const std::string& name, const std::shared_ptr<const std::vector<std::uint8_t>>& bytes) {
    if (bytes == nullptr) {
        return nullptr;
    }
    Received& entry = received_[name];
    // Buffers are compared by address, not content, so an equal picture in a new buffer is decoded
    // again. Holding the shared_ptr keeps the old buffer alive, so its address cannot be reused by
    // a newer one and mistaken for it.
    if (entry.bytes != bytes) {
        // A new picture under the name: the old texture goes.
        if (entry.source != nullptr && entry.source->imageTexture.texture != nullptr) {
            SDL_DestroyTexture(entry.source->imageTexture.texture);
        }
        // Recorded before decoding, so an unreadable buffer is not decoded or logged again while
        // the same one is passed in.
        entry.bytes = bytes;
        entry.source = std::make_unique<Source>();
        std::string error;
        if (LooksLikePng(*bytes)) {
            entry.source->image = DecodePng(*bytes, &error);
        } else {
            error = "not a PNG";
        }
        if (!entry.source->image) {
            Log::Warning("The received picture {} is unreadable ({}); drawing a plain shape", name,
                         error);
        }
    }
    Source& source = *entry.source;
    if (!source.image) {
        return nullptr;
    }
    if (source.imageTexture.texture == nullptr) {
        source.imageTexture = Upload(*source.image);
    }
    return source.imageTexture.texture != nullptr ? &source.imageTexture : nullptr;
}

// Takes the bare resource name: a "#part" suffix is not split off here as it is in Get. Gives null
// for a PNG and for a resource that failed to load.
const SkinDescription* SkinLibrary::Description(std::string_view resource) {
    Source& source = Load(resource);
    return source.description ? &*source.description : nullptr;
}

SpriteTexture SkinLibrary::Upload(const PixelImage& image) {
    SpriteTexture result;
    result.width = image.width;
    result.height = image.height;
    result.texture = SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    // The size is already filled in at this point, so callers have to test the texture, not the
    // width, to detect failure.
    if (result.texture == nullptr) {
        Log::Warning("Cannot create a {}x{} texture: {}", image.width, image.height,
                     SDL_GetError());
        return result;
    }
    SDL_UpdateTexture(result.texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(result.texture, SDL_BLENDMODE_BLEND);
    // Alpha is the top byte of an ARGB8888 pixel: 0xFF102030 counts as opaque, 0xFE102030 does
    // not.
    result.opaque = std::all_of(image.pixels.begin(), image.pixels.end(),
                                [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; });
    return result;
}

const SpriteTexture* SkinLibrary::Get(std::string_view image, int width, int height,
                                      engine::Vec2 unitSize) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return nullptr;
    }
    const auto hash = image.find('#');
    const std::string_view resource = image.substr(0, hash);
    // Without the npos test, hash + 1 would wrap to 0 and a name without '#' would become its own
    // part.
    const std::string_view part =
        hash == std::string_view::npos ? std::string_view{} : image.substr(hash + 1);
    Source& source = Load(resource);

    // A PNG ignores the part and the requested size; its one texture has the image's own
    // dimensions and the caller scales it.
    if (source.image) {
        if (source.imageTexture.texture == nullptr) {
            source.imageTexture = Upload(*source.image);
        }
        return source.imageTexture.texture != nullptr ? &source.imageTexture : nullptr;
    }
    if (!source.description) {
        return nullptr;
    }
    const ShapeDescription& shape = source.description->Part(part);
    // Pixels per unit on each axis, falling back to 1 where the unit size is not positive, which
    // avoids a division by zero.
    const engine::Vec2 ppu{unitSize.x > 0.0f ? static_cast<float>(width) / unitSize.x : 1.0f,
                           unitSize.y > 0.0f ? static_cast<float>(height) / unitSize.y : 1.0f};
    int capBottom = 0;
    int capTop = 0;
    int rasterHeight = height;
    // Caps are rounded up so that no partial cap row falls in the stretched band. At 2 pixels per
    // unit, caps of 10.5 and 6 units take 21 and 12 rows, so a 400 pixel tile is rasterized 41
    // rows high and sliced; one of 30 pixels keeps its full height and is not sliced.
    if (shape.stretches) {
        capBottom = static_cast<int>(std::ceil(shape.capBottom * ppu.y));
        capTop = static_cast<int>(std::ceil(shape.capTop * ppu.y));
        rasterHeight = std::min(height, capBottom + capTop + kStretchBand);
    }
    const bool sliced = rasterHeight < height;
    // Sliced pictures do not depend on the shown height, so every height of a
    // long tile shares one texture.
    std::string key(image);
    key.append("|").append(std::to_string(width)).append("x").append(std::to_string(rasterHeight));
    // Rounding up can give two scales the same raster height, so the vertical scale joins the key
    // in hundredths: 2.0 and 2.004 both become 200 and share a texture.
    if (sliced) {
        key.append("|").append(std::to_string(std::lround(ppu.y * 100.0f)));
    }
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.value.texture != nullptr ? &it->second.value : nullptr;
    }
    Entry entry;
    entry.lastUsed = frame_;
    entry.value = Upload(RasterizeShape(shape, width, rasterHeight, ppu));
    // Set after Upload, which returns a fresh SpriteTexture. The caps can be nonzero even when
    // sliced is false.
    entry.value.sliced = sliced;
    entry.value.capBottom = capBottom;
    entry.value.capTop = capTop;
    const auto it = textures_.emplace(std::move(key), entry).first;
    return it->second.value.texture != nullptr ? &it->second.value : nullptr;
}

// Shares textures_ with Get, so keys must not collide with picture names. The shape itself is not
// part of the key: a changed shape under an old key and size returns the old texture. The scale is
// 1, so the shape's measures are pixels, and the result is never sliced.
const SpriteTexture* SkinLibrary::GetShape(const std::string& key, const ShapeDescription& shape,
                                           int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return nullptr;
    }
    std::string sized = key + "|" + std::to_string(width) + "x" + std::to_string(height);
    if (auto it = textures_.find(sized); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.value.texture != nullptr ? &it->second.value : nullptr;
    }
    Entry entry;
    entry.lastUsed = frame_;
    entry.value = Upload(RasterizeShape(shape, width, height, {1.0f, 1.0f}));
    const auto it = textures_.emplace(std::move(sized), entry).first;
    return it->second.value.texture != nullptr ? &it->second.value : nullptr;
}

void SkinLibrary::EndFrame() {
    ++frame_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture last used at frame 10 survives while the counter is at most 190 and is
        // destroyed when it reaches 191.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.value.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vandor::backends::desktop

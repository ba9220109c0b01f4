/*
 * Turns image names and received PNG bytes into pictures uploaded to the canvas, and caches them.
 * Get resolves a name to its decoded source and, for a description, to one shape in it; a PNG is
 * uploaded once at its own size, while a shape is rasterised for each pixel size asked for. Failed
 * loads are cached too, so they are not tried again on each request. EndFrame moves the frame
 * counter that Get stamps on rasterised sizes and frees those left unused too long. The cache owns
 * the handles it returns, so callers must not free them.
 */
#include "backends/common/SkinPictures.h"

#include <algorithm>
#include <cmath>

#include "backends/common/OpaqueCore.h"
#include "engine/core/Log.h"

namespace vandor::backends {

using engine::Log;

// The outcome of decoding one resource. At most one of description and image is set; with neither,
// the data was missing or unreadable, and callers get no picture.
struct SkinPictures::Source {
    std::optional<SkinDescription> description;
    std::optional<PixelImage> image;  // a PNG, decoded once
    StagePicture imageValue;          // and uploaded once
};

namespace {

constexpr int kStretchBand = 8;  // rows kept between the caps of a sliced picture
constexpr int kLargest = 8192;   // pixels a side; a larger request is a mistake

// JSON text cannot start with byte 0x89, so this test is enough to tell the two resource formats
// apart.
bool LooksLikePng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
           bytes[3] == 'G';
}

// A picture the backend could not make is none.
std::optional<StagePicture> Made(const StagePicture& picture) {
    return picture.handle != 0 ? std::optional<StagePicture>(picture) : std::nullopt;
}

}  // namespace

SkinPictures::SkinPictures(const platform::Resources& resources, StageCanvas& canvas,
                           PngDecoder decodePng)
    : resources_(resources), canvas_(canvas), decodePng_(std::move(decodePng)) {}

// Each live handle is stored in one place: a rasterised size, a loaded source or a received entry.
// Named only points at its source, so nothing is freed twice. The canvas must still be alive here.
SkinPictures::~SkinPictures() {
    for (auto& [name, named] : named_) {
        for (Sized& sized : named.sizes) {
            Free(sized.value);
        }
    }
    for (auto& [key, source] : sources_) {
        Free(source->imageValue);
    }
    for (auto& [name, entry] : received_) {
        if (entry.source != nullptr) {
            Free(entry.source->imageValue);
        }
    }
}

// Never returns null: a failure is logged and leaves an empty Source. Received bytes may only be a
// PNG and are not tried as a description, whereas resources may be either.
std::unique_ptr<SkinPictures::Source> SkinPictures::Decode(std::string_view name,
                                                           std::span<const std::uint8_t> bytes,
                                                           bool received) {
    auto source = std::make_unique<Source>();
    std::string error;
    if (LooksLikePng(bytes)) {
        if (decodePng_) {
            source->image = decodePng_(bytes, &error);
        } else {
            error = "PNG pictures are not drawn here";
        }
        if (!source->image) {
            Log::Warning("{} {} is unreadable ({}); drawing a plain shape",
                         received ? "The received picture" : "Sprite image", name, error);
        }
    } else if (received) {
        Log::Warning("The received picture {} is unreadable (not a PNG); drawing a plain shape",
                     name);
    } else {
        source->description = ParseSkinDescription(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
        if (!source->description) {
            Log::Warning("Skin description {} is unreadable ({}); drawing a plain shape", name,
                         error);
        }
    }
    return source;
}

// Sources sit behind unique_ptr, so the reference stays good while the map grows, and Named can
// keep pointers to it. A missing resource is stored as an empty Source, which makes its warning
// appear once.
SkinPictures::Source& SkinPictures::Load(std::string_view resource) {
    std::string key(resource);
    if (auto it = sources_.find(key); it != sources_.end()) {
        return *it->second;
    }
    std::unique_ptr<Source> source;
    if (const auto bytes = resources_.LoadBytes(key)) {
        source = Decode(key, *bytes, false);
    } else {
        Log::Warning("Sprite image {} is not among the resources; drawing a plain shape", key);
        source = std::make_unique<Source>();
    }
    return *sources_.emplace(std::move(key), std::move(source)).first->second;
}

// Splits the name at the first '#': "InGame/Skin0/LongNote#fill" loads "InGame/Skin0/LongNote" and
// picks its part "fill". Parts of one resource thus share one Source. The shape is filled in only
// from a description, and Get takes a null shape to mean a PNG or nothing.
SkinPictures::Named& SkinPictures::Resolve(const std::string& image) {
    if (auto it = named_.find(image); it != named_.end()) {
        return it->second;
    }
    const auto hash = image.find('#');
    const std::string_view name(image);
    Named named;
    named.source = &Load(name.substr(0, hash));
    if (named.source->description) {
        named.shape = &named.source->description->Part(
            hash == std::string::npos ? std::string_view{} : name.substr(hash + 1));
    }
    return named_.emplace(image, std::move(named)).first->second;
}

// Hands the name to Load uncut, so it must be a bare resource name without a '#' part.
const SkinDescription* SkinPictures::Description(std::string_view resource) {
    Source& source = Load(resource);
    return source.description ? &*source.description : nullptr;
}

// Accepts a name with a part but returns the description of the whole resource.
const SkinDescription* SkinPictures::DescriptionOf(const std::string& image) {
    const Source& source = *Resolve(image).source;
    return source.description ? &*source.description : nullptr;
}

StagePicture SkinPictures::Upload(const PixelImage& image, bool atItsSize) {
    StagePicture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.atItsSize = atItsSize;
    // An image without area never reaches the canvas or the opacity checks.
    if (image.width <= 0 || image.height <= 0) {
        return picture;
    }
    picture.handle = canvas_.MakePicture(image, atItsSize);
    // Alpha is the top byte of a pixel, so the picture is opaque only if that byte is 0xFF
    // throughout. The search for an opaque box is then skipped, since the whole image is one.
    picture.opaque = std::all_of(image.pixels.begin(), image.pixels.end(),
                                 [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; });
    picture.opaqueCore =
        picture.opaque ? PixelBox{0, 0, image.width, image.height} : OpaqueCore(image);
    return picture;
}

// Clearing the handle makes a second call on the same picture do nothing.
void SkinPictures::Free(StagePicture& picture) {
    if (picture.handle != 0) {
        canvas_.FreePicture(picture.handle);
        picture.handle = 0;
    }
}

std::optional<StagePicture> SkinPictures::Uploaded(Source& source) {
    if (!source.image) {
        return std::nullopt;
    }
    // A handle of 0 means not uploaded yet or refused by the canvas, so a failed upload is tried
    // again on the next call.
    if (source.imageValue.handle == 0) {
        source.imageValue = Upload(*source.image, false);
    }
    return Made(source.imageValue);
}

std::optional<StagePicture> SkinPictures::GetReceived(
    const std::string& name, const std::shared_ptr<const std::vector<std::uint8_t>>& bytes) {
    if (bytes == nullptr) {
        return std::nullopt;
    }
    Received& entry = received_[name];
    // Compares the pointers, not the contents: equal bytes in a new buffer are decoded again.
    // Keeping the shared pointer in the entry also stops the old buffer's address from being
    // reused for a new picture.
    if (entry.bytes != bytes) {
        // A new picture under the name: the old one goes.
        if (entry.source != nullptr) {
            // Must come before the source is replaced, or the handle would be lost without being
            // freed.
            Free(entry.source->imageValue);
        }
        entry.bytes = bytes;
        entry.source = Decode(name, *bytes, true);
    }
    return Uploaded(*entry.source);
}

std::optional<StagePicture> SkinPictures::Get(const std::string& image, int width, int height,
                                              engine::Vec2 unitSize) {
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) {
        return std::nullopt;
    }
    Named& named = Resolve(image);
    if (named.shape == nullptr) {
        return Uploaded(*named.source);
    }
    const ShapeDescription& shape = *named.shape;
    // A picture 200 pixels wide showing 100 units gives 2 pixels per unit; a unit size of zero or
    // less falls back to 1.
    const engine::Vec2 ppu{unitSize.x > 0.0f ? static_cast<float>(width) / unitSize.x : 1.0f,
                           unitSize.y > 0.0f ? static_cast<float>(height) / unitSize.y : 1.0f};
    int capBottom = 0;
    int capTop = 0;
    int rasterHeight = height;
    if (shape.stretches) {
        capBottom = static_cast<int>(std::ceil(shape.capBottom * ppu.y));
        capTop = static_cast<int>(std::ceil(shape.capTop * ppu.y));
        // With caps of 10 units each at 2 pixels per unit this is 20 + 20 + 8 = 48 rows. A height
        // of 600 is then drawn from 48 rows, while a height of 40 is drawn in full.
        rasterHeight = std::min(height, capBottom + capTop + kStretchBand);
    }
    // Slicing puts the vertical scale into the cache key, in hundredths: 2.0 and 2.004 both give
    // 200 and share a picture.
    const bool sliced = rasterHeight < height;
    // Sliced pictures do not depend on the shown height, so every height of a long tile
    // shares one picture.
    const long ppuKey = sliced ? std::lround(ppu.y * 100.0f) : 0;
    for (Sized& sized : named.sizes) {
        if (sized.width == width && sized.rasterHeight == rasterHeight &&
            sized.pixelsPerUnit == ppuKey) {
            // Refreshing the stamp on a hit is what keeps a size in use from being dropped by
            // EndFrame.
            sized.lastUsed = frame_;
            return Made(sized.value);
        }
    }
    // Unsliced, it is drawn at the size it is made for.
    Sized sized{width, rasterHeight, ppuKey,
                Upload(RasterizeShape(shape, width, rasterHeight, ppu), !sliced), frame_};
    // Set before the entry is copied into the list, so later hits return the same slicing data.
    sized.value.sliced = sliced;
    sized.value.capBottom = capBottom;
    sized.value.capTop = capTop;
    named.sizes.push_back(sized);
    return Made(sized.value);
}

// Ages out rasterised sizes only; uploaded PNGs stay until they are replaced or the object is
// destroyed. A size last used in frame 10 goes once the counter passes 10 + kKeepFrames.
void SkinPictures::EndFrame() {
    ++frame_;
    for (auto& [name, named] : named_) {
        std::erase_if(named.sizes, [&](Sized& sized) {
            if (frame_ - sized.lastUsed <= kKeepFrames) {
                return false;
            }
            // Erasing the entry would not give its handle back to the canvas, so it is freed
            // first.
            Free(sized.value);
            return true;
        });
    }
}

}  // namespace vandor::backends

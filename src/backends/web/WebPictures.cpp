/*
 * Turns sprite descriptions and shapes into pictures held by the page and keeps them for reuse.
 * Get and GetShape make a key from the name and the pixel size, return the kept picture if there
 * is one, and otherwise rasterize, upload and store it. A lookup stamps the entry with the current
 * frame, and EndFrame frees those left unused too long, so it has to be called once a frame.
 * Failures are stored as well, so they are not tried again at each draw.
 */
#include "backends/web/WebPictures.h"

#include <cmath>

#include "backends/web/BrowserCalls.h"
#include "engine/core/Log.h"

namespace vandor::backends::web {

using engine::Log;

namespace {

constexpr int kStretchBand = 8;  // rows kept between the caps of a sliced picture

PagePicture Upload(const PixelImage& image) {
    PagePicture picture;
    picture.width = image.width;
    picture.height = image.height;
    if (image.width > 0 && image.height > 0) {
        picture.id = kf_picture_make(image.pixels.data(), image.width, image.height);
    }
    return picture;
}

}  // namespace

WebPictures::WebPictures(const platform::Resources& resources) : resources_(resources) {}

WebPictures::~WebPictures() {
    for (auto& [key, entry] : pictures_) {
        kf_picture_free(entry.value.id);
    }
}

const SkinDescription* WebPictures::Description(std::string_view resource) {
    std::string key(resource);
    if (auto it = descriptions_.find(key); it != descriptions_.end()) {
        return it->second.get();
    }
    std::unique_ptr<SkinDescription> description;
    if (const auto text = resources_.LoadText(key)) {
        std::string error;
        if (auto parsed = ParseSkinDescription(*text, &error)) {
            description = std::make_unique<SkinDescription>(std::move(*parsed));
        } else {
            Log::Warning("Skin description {} is unreadable ({}); drawing a plain shape", key,
                         error);
        }
    } else {
        Log::Warning("Sprite image {} is not among the resources; drawing a plain shape", key);
    }
    // A null is stored when loading or parsing failed, so the warning appears once per resource.
    return descriptions_.emplace(std::move(key), std::move(description)).first->second.get();
}

const PagePicture* WebPictures::Keep(std::string key, PagePicture picture) {
    Entry entry{picture, frame_};
    const auto it = pictures_.insert_or_assign(std::move(key), entry).first;
    // The pointer leads into pictures_, so it must not be held past EndFrame, which may erase the
    // entry.
    return it->second.value.id >= 0 ? &it->second.value : nullptr;
}

const PagePicture* WebPictures::Get(std::string_view image, int width, int height,
                                    engine::Vec2 unitSize) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return nullptr;
    }
    // For "panel#edge" the description is "panel" and the part "edge"; without a '#' the part is
    // empty.
    const auto hash = image.find('#');
    const SkinDescription* description = Description(image.substr(0, hash));
    if (description == nullptr) {
        return nullptr;
    }
    const std::string_view part =
        hash == std::string_view::npos ? std::string_view{} : image.substr(hash + 1);
    const ShapeDescription& shape = description->Part(part);
    const engine::Vec2 ppu{unitSize.x > 0.0f ? static_cast<float>(width) / unitSize.x : 1.0f,
                           unitSize.y > 0.0f ? static_cast<float>(height) / unitSize.y : 1.0f};
    int capBottom = 0;
    int capTop = 0;
    int rasterHeight = height;
    if (shape.stretches) {
        capBottom = static_cast<int>(std::ceil(shape.capBottom * ppu.y));
        capTop = static_cast<int>(std::ceil(shape.capTop * ppu.y));
        // With caps of 12 and 10 units at 2 pixels a unit, 24 + 20 + 8 = 52 rows are enough: a
        // tile 400 high is stored as 52 rows and sliced, one 40 high is drawn whole.
        rasterHeight = std::min(height, capBottom + capTop + kStretchBand);
    }
    const bool sliced = rasterHeight < height;
    // Every height of a long tile shares one sliced picture.
    std::string key(image);
    key.append("|").append(std::to_string(width)).append("x").append(std::to_string(rasterHeight));
    if (sliced) {
        // The cap heights depend on the vertical scale, so it joins the key in hundredths: 2
        // pixels a unit gives 200.
        key.append("|").append(std::to_string(std::lround(ppu.y * 100.0f)));
    }
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.value.id >= 0 ? &it->second.value : nullptr;
    }
    PagePicture picture = Upload(RasterizeShape(shape, width, rasterHeight, ppu));
    picture.sliced = sliced;
    picture.capBottom = capBottom;
    picture.capTop = capTop;
    return Keep(std::move(key), picture);
}

const PagePicture* WebPictures::GetShape(const std::string& key, const ShapeDescription& shape,
                                         int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return nullptr;
    }
    // The shape itself is not in the key, so a caller must use different keys for different shapes
    // or get the earlier picture back.
    std::string sized = key + "|" + std::to_string(width) + "x" + std::to_string(height);
    if (auto it = pictures_.find(sized); it != pictures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.value.id >= 0 ? &it->second.value : nullptr;
    }
    return Keep(std::move(sized), Upload(RasterizeShape(shape, width, height, {1.0f, 1.0f})));
}

void WebPictures::EndFrame() {
    ++frame_;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // The counter has already moved on, so a picture used in the frame just ended has an age
        // of 1.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            kf_picture_free(it->second.value.id);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vandor::backends::web

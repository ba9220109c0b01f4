#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/common/ShapeRasterizer.h"
#include "backends/common/SkinDescription.h"
#include "backends/common/StageCanvas.h"
#include "platform/Resources.h"

namespace vandor::backends {

// The pictures sprites name: skin descriptions (drawn from their layers, once per size)
// and PNG images, packaged or received while the game runs. "Name#part" picks a named
// part of a description. Descriptions are read once; pictures are kept while in use. A
// name that resolves to nothing is logged once and the sprite is drawn as a plain shape.
class SkinPictures {
  public:
    static constexpr int kKeepFrames = 180;
    // PNG bytes to pixels; a backend without one shows PNG sprites as plain shapes.
    using PngDecoder =
        std::function<std::optional<PixelImage>(std::span<const std::uint8_t>, std::string*)>;

    SkinPictures(const platform::Resources& resources, StageCanvas& canvas,
                 PngDecoder decodePng = nullptr);
    ~SkinPictures();
    SkinPictures(const SkinPictures&) = delete;
    SkinPictures& operator=(const SkinPictures&) = delete;

    // The picture for `image` shown at width x height pixels, for a sprite of `unitSize`
    // units; nothing when the name resolves to no picture.
    std::optional<StagePicture> Get(const std::string& image, int width, int height,
                                    engine::Vec2 unitSize);
    // A PNG received while the game runs, decoded once per byte buffer; nothing when the
    // bytes are no readable PNG (logged once).
    std::optional<StagePicture> GetReceived(
        const std::string& name, const std::shared_ptr<const std::vector<std::uint8_t>>& bytes);
    // The description a resource holds, when it is one.
    const SkinDescription* Description(std::string_view resource);
    // The description behind an image name ("Name#part" names the description "Name").
    const SkinDescription* DescriptionOf(const std::string& image);
    void EndFrame();

  private:
    struct Source;
    // One size of a description's picture.
    struct Sized {
        int width = 0;
        int rasterHeight = 0;
        long pixelsPerUnit = 0;  // hundredths, for sliced pictures only
        StagePicture value;
        int lastUsed = 0;
    };
    // What an image name resolves to, looked up by the sprite's own string each draw.
    struct Named {
        Source* source = nullptr;
        const ShapeDescription* shape = nullptr;
        std::vector<Sized> sizes;
    };
    struct Received {
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::unique_ptr<Source> source;
    };

    Source& Load(std::string_view resource);
    Named& Resolve(const std::string& image);
    std::unique_ptr<Source> Decode(std::string_view name, std::span<const std::uint8_t> bytes,
                                   bool received);
    std::optional<StagePicture> Uploaded(Source& source);
    StagePicture Upload(const PixelImage& image, bool atItsSize);
    void Free(StagePicture& picture);

    const platform::Resources& resources_;
    StageCanvas& canvas_;
    PngDecoder decodePng_;
    std::unordered_map<std::string, std::unique_ptr<Source>> sources_;
    std::unordered_map<std::string, Named> named_;
    std::unordered_map<std::string, Received> received_;
    int frame_ = 0;
};

}  // namespace vandor::backends

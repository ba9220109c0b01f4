#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backends/common/ShapeRasterizer.h"
#include "backends/common/SkinDescription.h"
#include "platform/Resources.h"

namespace vandor::backends::web {

// A picture on the page. A sliced picture keeps `capBottom` and `capTop` rows at
// their size and stretches the rows between them.
struct PagePicture {
    int id = -1;
    int width = 0;
    int height = 0;
    bool sliced = false;
    int capBottom = 0;
    int capTop = 0;
};

// The skin descriptions sprites name, drawn once per size into pictures of the page and
// kept while in use, as the desktop keeps its textures. PNG sprites are not packaged for
// the browser; a name that resolves to nothing is logged once and drawn as a plain shape.
class WebPictures {
  public:
    static constexpr int kKeepFrames = 180;

    explicit WebPictures(const platform::Resources& resources);
    ~WebPictures();
    WebPictures(const WebPictures&) = delete;
    WebPictures& operator=(const WebPictures&) = delete;

    const PagePicture* Get(std::string_view image, int width, int height, engine::Vec2 unitSize);
    const PagePicture* GetShape(const std::string& key, const ShapeDescription& shape, int width,
                                int height);
    const SkinDescription* Description(std::string_view resource);
    void EndFrame();

  private:
    struct Entry {
        PagePicture value;
        int lastUsed = 0;
    };

    const PagePicture* Keep(std::string key, PagePicture picture);

    const platform::Resources& resources_;
    std::unordered_map<std::string, std::unique_ptr<SkinDescription>> descriptions_;
    std::unordered_map<std::string, Entry> pictures_;
    int frame_ = 0;
};

}  // namespace vandor::backends::web

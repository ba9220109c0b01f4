/*
 * Checks the cache that turns skin descriptions into pictures on a canvas. An unsliced image gets
 * one picture for each pixel size, while the heights of a stretched one share a picture. Pictures
 * go back to the canvas when they have not been asked for over enough frames, or when the cache is
 * destroyed. Descriptions serves the skin from memory, and HoldingCanvas records what is made and
 * still held, so the tests see the cache from the canvas side.
 */
#include "backends/common/SkinPictures.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace vandor::backends {
namespace {

// Packaged skin descriptions by name.
class Descriptions : public platform::Resources {
  public:
    explicit Descriptions(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    // An unknown name gives nullopt here and in LoadText, never empty content, so a missing
    // description stays distinct from an unreadable one.
    std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) const override {
        const auto it = files_.find(name);
        if (it == files_.end()) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
    }
    std::optional<std::string> LoadText(const std::string& name) const override {
        const auto it = files_.find(name);
        return it == files_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Exists(const std::string& name) const override { return files_.contains(name); }

  private:
    std::map<std::string, std::string> files_;
};

// Holds the pictures made on it, as a backend holds textures, and draws nothing.
class HoldingCanvas : public StageCanvas {
  public:
    void BeginFrame(const Viewport&, engine::Color) override {}
    void PushClip(const PixelRect&) override {}
    void PopClip(const PixelRect&) override {}
    void FillRect(const PixelRect&, engine::Color, engine::Color, float, float) override {}
    void DrawPicture(const StagePicture&, const PixelRect&, const PixelRect&,
                     engine::Color) override {}
    void DrawDot(const PixelRect&, float) override {}
    float TextWidth(const std::string&, float, bool) override { return 0.0f; }
    void DrawText(const std::string&, float, bool, engine::Color, float, float,
                  engine::TextAlign) override {}
    // Handles count up and are not reused after a free, so equal handles in a test mean the very
    // same picture and a new handle means one was made.
    PictureHandle MakePicture(const PixelImage& image, bool atItsSize) override {
        ++made;
        held.insert(next);
        sizes.push_back({image.width, image.height, atItsSize});
        return next++;
    }
    // Erasing returns how many handles were removed, so freeing a picture twice, or one never made
    // here, fails the running test.
    void FreePicture(PictureHandle picture) override {
        EXPECT_EQ(held.erase(picture), 1u) << "picture " << picture << " freed but not held";
    }

    struct Made {
        int width;
        int height;
        bool atItsSize;
    };
    std::set<PictureHandle> held;
    // Kept in the order of making and not shortened by a free, so sizes[2] is the third picture
    // made.
    std::vector<Made> sizes;
    int made = 0;
    PictureHandle next = 1;
};

// The stretch entry, with its 40-unit top and bottom, is what sets Long apart from Tile. Broken is
// present but cannot be parsed, unlike a name that is absent.
const Descriptions kSkin({
    {"Tile", R"({"layers": [{"type": "rect", "fill": "#203040"}]})"},
    {"Long", R"({"stretch": {"bottom": 40, "top": 40},
                 "layers": [{"type": "rect", "fill": "#203040"}]})"},
    {"Broken", "{not a description"},
});

TEST(SkinPicturesTest, EachSizeIsMadeOnceAndEveryHeightOfAStretchedPictureSharesOne) {
    HoldingCanvas canvas;
    SkinPictures pictures(kSkin, canvas);
    // 135 by 240 pixels for a 270 by 480 size is a scale of one half. The other calls in this test
    // keep that scale, so only the pixel size or the image differs between them.
    const auto tile = pictures.Get("Tile", 135, 240, {270.0f, 480.0f});
    ASSERT_TRUE(tile);
    EXPECT_EQ(pictures.Get("Tile", 135, 240, {270.0f, 480.0f})->handle, tile->handle);
    EXPECT_FALSE(tile->sliced);
    ASSERT_EQ(canvas.made, 1);
    EXPECT_TRUE(canvas.sizes[0].atItsSize) << "an unsliced picture is drawn at its own size";

    // One pixel wider is already another picture, since an unsliced one is not stretched to fit.
    EXPECT_NE(pictures.Get("Tile", 136, 240, {272.0f, 480.0f})->handle, tile->handle);
    EXPECT_EQ(canvas.made, 2);

    // A long tile grows every frame; at one scale all its heights draw from one picture
    // of the caps and a band, stretched between them, so not at its own size.
    const auto shortOne = pictures.Get("Long", 135, 400, {270.0f, 800.0f});
    ASSERT_TRUE(shortOne);
    EXPECT_TRUE(shortOne->sliced);
    const PictureHandle first = shortOne->handle;
    for (const int height : {500, 900, 1900}) {
        const auto taller =
            pictures.Get("Long", 135, height, {270.0f, 2.0f * static_cast<float>(height)});
        ASSERT_TRUE(taller);
        EXPECT_EQ(taller->handle, first) << height;
    }
    // Two sizes of Tile and a single Long, whatever its height.
    EXPECT_EQ(canvas.made, 3);
    EXPECT_FALSE(canvas.sizes[2].atItsSize);
}

TEST(SkinPicturesTest, PicturesNotDrawnForAWhileAndAllAtTheEndAreFreed) {
    HoldingCanvas canvas;
    {
        // The inner scope ends the cache's life before the last check, while the canvas is still
        // there to take its pictures back.
        SkinPictures pictures(kSkin, canvas);
        ASSERT_TRUE(pictures.Get("Tile", 100, 100, {100.0f, 100.0f}));
        const PictureHandle kept = pictures.Get("Tile", 50, 50, {50.0f, 50.0f})->handle;
        // Runs one frame more than kKeepFrames. Each Get renews the 50-pixel picture, while the
        // 100-pixel one goes unasked for and passes its limit.
        for (int frame = 0; frame <= SkinPictures::kKeepFrames; ++frame) {
            pictures.Get("Tile", 50, 50, {50.0f, 50.0f});
            pictures.EndFrame();
        }
        EXPECT_EQ(canvas.held, std::set<PictureHandle>{kept});
        // One dropped is made again when it is needed again.
        EXPECT_TRUE(pictures.Get("Tile", 100, 100, {100.0f, 100.0f}));
        // The three are 100, 50, and 100 again after it was dropped.
        EXPECT_EQ(canvas.made, 3);
    }
    // The destructor must free both pictures still in use, the kept one and the one made again.
    EXPECT_TRUE(canvas.held.empty());
}

TEST(SkinPicturesTest, NamesThatResolveToNoPictureAreLoggedOnceAndGiveNone) {
    struct Case {
        const char* image;
        const char* logged;
    };
    const Case cases[] = {
        {"Missing", "not among the resources"},
        {"Broken", "unreadable"},
    };
    for (const Case& c : cases) {
        HoldingCanvas canvas;
        SkinPictures pictures(kSkin, canvas);
        // A fresh capture for each case keeps one case's messages out of the other's count.
        const engine::LogCapture log;
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_FALSE(pictures.Get(c.image, 40, 40, {40.0f, 40.0f})) << c.image;
            pictures.EndFrame();
        }
        EXPECT_EQ(log.Count(c.logged), 1u) << c.image;
        EXPECT_EQ(canvas.made, 0) << c.image;
    }
}

// Without a PNG decoder (the browser), received pictures show as plain shapes, and
// nothing is held for them.
TEST(SkinPicturesTest, ReceivedPicturesWithoutADecoderGiveNoneAndAreLoggedOnce) {
    HoldingCanvas canvas;
    SkinPictures pictures(kSkin, canvas);
    const engine::LogCapture log;
    // The same shared buffer is handed over in each frame, so the repeats ask for one received
    // picture again and may add no second log line.
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(pictures.GetReceived("cover", bytes));
    }
    EXPECT_EQ(log.Count("cover"), 1u);
    EXPECT_EQ(canvas.made, 0);
}

}  // namespace
}  // namespace vandor::backends

#include "backends/common/OpaqueCore.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vandor::backends {
namespace {

constexpr std::uint32_t kOpaque = 0xFF204060u;
constexpr std::uint32_t kHalf = 0x80204060u;
constexpr std::uint32_t kClear = 0x00000000u;

// A picture drawn from rows of characters: '#' opaque, '+' half covered, '.' clear.
PixelImage Drawn(const std::vector<std::string>& rows) {
    PixelImage image;
    image.height = static_cast<int>(rows.size());
    image.width = static_cast<int>(rows.front().size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            image.pixels.push_back(c == '#' ? kOpaque : c == '+' ? kHalf : kClear);
        }
    }
    return image;
}

struct Case {
    const char* name;
    std::vector<std::string> rows;
    PixelBox core;
};

TEST(OpaqueCoreTest, FindsTheOpaqueInsideAndNothingThatIsNot) {
    const std::vector<Case> cases{
        {"all opaque", {"####", "####", "####"}, {0, 0, 4, 3}},
        {"clear centre", {"####", "#..#", "#..#", "####"}, {}},
        {"all clear", {"...", "...", "..."}, {}},
        // A rounded tile: the corners are soft, the middle rows span the width.
        {"rounded tall tile",
         {".+##+.", "+####+", "######", "######", "######", "######", "+####+", ".+##+."},
         {0, 2, 6, 4}},
        // Wide, the centre column gives the larger core.
        {"wide tile", {".######.", "########", "########", ".######."}, {1, 0, 6, 4}},
        {"soft border", {"+++++", "+###+", "+###+", "+###+", "+++++"}, {1, 1, 3, 3}},
        // A translucent pixel off the centre row stops the core short of it.
        {"translucent spot", {"#####", "#+###", "#####", "#####", "#####"}, {0, 2, 5, 3}},
        {"one pixel", {"#"}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const PixelImage image = Drawn(c.rows);
        const PixelBox core = OpaqueCore(image);
        EXPECT_EQ(core, c.core) << c.name << ": " << core.x << "," << core.y << " " << core.w << "x"
                                << core.h;
        for (int y = core.y; y < core.y + core.h; ++y) {
            for (int x = core.x; x < core.x + core.w; ++x) {
                EXPECT_EQ(image.At(x, y), kOpaque) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(OpaqueCoreTest, AnEmptyOrShortImageHasNoCore) {
    EXPECT_EQ(OpaqueCore(PixelImage{}).Area(), 0);
    PixelImage short_;
    short_.width = 4;
    short_.height = 4;
    short_.pixels.assign(3, kOpaque);  // fewer pixels than its size says
    EXPECT_EQ(OpaqueCore(short_).Area(), 0);
}

}  // namespace
}  // namespace vandor::backends

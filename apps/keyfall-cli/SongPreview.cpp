#include "SongPreview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/StarRecords.h"

namespace vandor::cli {

namespace {

using keyfall::TileData;
using keyfall::TileType;
using Colour = std::array<std::uint8_t, 3>;

constexpr int kColumns = 4;
constexpr int kColumnWidth = 22;
constexpr int kRowHeight = 12;     // one tile length
constexpr int kRowsPerStrip = 48;  // a strip is a tall board of this many tiles
constexpr int kGutter = 40;        // left of each strip: the star and its tempo
constexpr int kStripGap = 12;
constexpr int kMargin = 16;
constexpr int kBoardWidth = kColumns * kColumnWidth;
constexpr int kStripWidth = kGutter + kBoardWidth + kStripGap;
constexpr Colour kBackground{0xff, 0xff, 0xff};
constexpr Colour kLane{0xf1, 0xf2, 0xf5};
constexpr Colour kLaneLine{0xd5, 0xd8, 0xde};
constexpr Colour kText{0x30, 0x30, 0x30};

// Digits and the star as 3x5 glyphs, a bit a pixel from the top row down.
const std::array<std::uint16_t, 11> kGlyphs = {
    0b111101101101111, 0b010110010010111, 0b111001111100111, 0b111001111001111,
    0b101101111001001, 0b111100111001111, 0b111100111101111, 0b111001001010010,
    0b111101111101111, 0b111101111001111, 0b010111010101000,  // the last: a star
};
constexpr int kStarGlyph = 10;
constexpr int kGlyphScale = 2;

class Canvas {
  public:
    Canvas(int width, int height) {
        image_.width = width;
        image_.height = height;
        image_.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                           0xff);
    }

    void Fill(int x, int y, int w, int h, Colour colour) {
        const int x0 = std::max(0, x);
        const int y0 = std::max(0, y);
        const int x1 = std::min(image_.width, x + w);
        const int y1 = std::min(image_.height, y + h);
        for (int row = y0; row < y1; ++row) {
            for (int col = x0; col < x1; ++col) {
                const std::size_t at =
                    (static_cast<std::size_t>(row) * static_cast<std::size_t>(image_.width) +
                     static_cast<std::size_t>(col)) *
                    4;
                image_.rgba[at] = colour[0];
                image_.rgba[at + 1] = colour[1];
                image_.rgba[at + 2] = colour[2];
                image_.rgba[at + 3] = 0xff;
            }
        }
    }

    // Left to right from (x, y), the top-left corner; returns the x after the text.
    int Text(int x, int y, const std::vector<int>& glyphs, Colour colour) {
        for (const int glyph : glyphs) {
            for (int bit = 0; bit < 15; ++bit) {
                if ((kGlyphs[static_cast<std::size_t>(glyph)] >> (14 - bit)) & 1) {
                    Fill(x + (bit % 3) * kGlyphScale, y + (bit / 3) * kGlyphScale, kGlyphScale,
                         kGlyphScale, colour);
                }
            }
            x += 4 * kGlyphScale;
        }
        return x;
    }

    PreviewImage Take() { return std::move(image_); }

  private:
    PreviewImage image_;
};

std::vector<int> Digits(int value) {
    std::vector<int> digits;
    for (const char c : std::to_string(std::max(0, value))) {
        digits.push_back(c - '0');
    }
    return digits;
}

// Columns as an author reads them: a rising melody moves right, a falling one left, and
// a tile never lands on the column of the one before (the board's own columns are random).
class ColumnChooser {
  public:
    int Next(int pitch) {
        int step = pitch > pitch_ ? 1 : (pitch < pitch_ ? kColumns - 1 : 2);
        column_ = (column_ + step) % kColumns;
        pitch_ = pitch;
        return column_;
    }
    int Last() const { return column_; }

  private:
    int column_ = kColumns - 1;
    int pitch_ = 0;
};

int TopPitch(const TileData& tile) {
    int pitch = 0;
    for (const auto& note : tile.notes) {
        pitch = std::max(pitch, note.nodeID);
    }
    return pitch;
}

struct Placed {
    int row = 0;  // from the song's start, in tile lengths
    int rows = 1;
    int column = 0;
    int span = 1;  // columns
    Colour colour = preview_colour::kTile;
};

std::vector<Placed> Place(const keyfall::SongTileData& song, int tickPerTile) {
    std::vector<Placed> placed;
    ColumnChooser columns;
    const auto& tiles = song.titledata;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TileData& tile = tiles[i];
        Placed p;
        p.row = static_cast<int>(std::lround(tile.startTimeInTicks / tickPerTile));
        const bool isLong = tile.type == TileType::LongNote;
        p.rows =
            isLong ? std::max(
                         2, static_cast<int>(std::lround(static_cast<float>(tile.durationInTicks) /
                                                         static_cast<float>(tickPerTile))))
                   : 1;
        p.colour = isLong ? preview_colour::kLongTile : preview_colour::kTile;
        if (tile.subType == TileType::Dual) {
            // The two halves of a dual row share a row, two columns apart.
            const bool second = i > 0 && tiles[i - 1].subType == TileType::Dual &&
                                tiles[i - 1].startTimeInTicks == tile.startTimeInTicks;
            p.column = second ? (columns.Last() + 2) % kColumns : columns.Next(TopPitch(tile));
            p.colour = preview_colour::kDualRow;
        } else if (tile.subType == TileType::Big) {
            p.column = std::min(columns.Next(TopPitch(tile)), kColumns - 2);
            p.span = 2;
            p.colour = preview_colour::kBigTile;
        } else {
            p.column = columns.Next(TopPitch(tile));
        }
        placed.push_back(p);
    }
    return placed;
}

}  // namespace

std::array<std::uint8_t, 3> PreviewImage::At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

std::vector<StarMark> StarMarks(const keyfall::SongTileData& song, float maxBpm) {
    const int count = static_cast<int>(song.titledata.size());
    const keyfall::StarRecords records = keyfall::ComputeStarRecords(count, false);
    const float top = maxBpm > 0.0f ? maxBpm : song.BPM * keyfall::kTopSpeedFactor;
    std::vector<StarMark> marks;
    float factor = keyfall::kSpeedTableNotes[0];
    for (std::size_t star = 1; star <= 5; ++star) {
        // The fifth star's factor lies below every speed: the run keeps the fourth's.
        factor = std::max(factor, keyfall::kSpeedTableNotes[star]);
        const int tile = records.thresholds[star - 1];
        if (tile <= count) {  // at the count: earned with the last tile
            marks.push_back({tile, std::min(song.BPM * factor, top)});
        }
    }
    return marks;
}

PreviewImage DrawSongPreview(const keyfall::SongTileData& song, int tickPerTile,
                             const std::vector<StarMark>& stars) {
    const std::vector<Placed> placed = Place(song, std::max(1, tickPerTile));
    int rows = 1;
    for (const Placed& p : placed) {
        rows = std::max(rows, p.row + p.rows);
    }
    const int strips = (rows + kRowsPerStrip - 1) / kRowsPerStrip;
    const int boardHeight = kRowsPerStrip * kRowHeight;
    Canvas canvas(2 * kMargin + strips * kStripWidth - kStripGap, 2 * kMargin + boardHeight);
    canvas.Fill(0, 0, 1 << 16, 1 << 16, kBackground);

    const auto stripX = [](int strip) { return kMargin + strip * kStripWidth + kGutter; };
    // Row r of the song: its strip, and the y of its bottom edge (the board reads upwards).
    const auto rowBottom = [&](int row) {
        return kMargin + boardHeight - (row % kRowsPerStrip) * kRowHeight;
    };
    for (int strip = 0; strip < strips; ++strip) {
        canvas.Fill(stripX(strip), kMargin, kBoardWidth, boardHeight, kLane);
        for (int line = 1; line < kColumns; ++line) {
            canvas.Fill(stripX(strip) + line * kColumnWidth, kMargin, 1, boardHeight, kLaneLine);
        }
    }
    for (const Placed& p : placed) {
        // A long tile that runs past the top of a strip goes on at the foot of the next.
        for (int row = p.row; row < p.row + p.rows;) {
            const int strip = row / kRowsPerStrip;
            const int inStrip = std::min(p.row + p.rows - row, kRowsPerStrip - row % kRowsPerStrip);
            const int x = stripX(strip) + p.column * kColumnWidth + 2;
            const int top = rowBottom(row) - inStrip * kRowHeight;
            canvas.Fill(x, top + 1, p.span * kColumnWidth - 4, inStrip * kRowHeight - 2, p.colour);
            row += inStrip;
        }
    }
    for (std::size_t s = 0; s < stars.size(); ++s) {
        const auto index = static_cast<std::size_t>(stars[s].tileIndex);
        const int row = index < placed.size() ? placed[index].row : rows;
        const int strip = std::min(row / kRowsPerStrip, strips - 1);
        const int y = row >= strips * kRowsPerStrip ? kMargin : rowBottom(row);
        canvas.Fill(stripX(strip) - 4, y - 1, kBoardWidth + 8, 2, preview_colour::kStar);
        // The star's number over its tempo, in the gutter.
        const int x = kMargin + strip * kStripWidth;
        int after = canvas.Text(x, y - 24, {static_cast<int>(s) + 1}, kText);
        canvas.Text(after, y - 24, {kStarGlyph}, preview_colour::kStar);
        canvas.Text(x, y - 12, Digits(static_cast<int>(std::lround(stars[s].bpm))), kText);
    }
    return canvas.Take();
}

}  // namespace vandor::cli

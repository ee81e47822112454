// The picture of the screen: the 80x30 grid drawn with the 8x16 font into a
// 640x480 pixel buffer in the 16 exact colours, with the typed-line prompt's
// cursor, and that picture scaled by whole multiples into a larger buffer.
// Pure computation, shared by every front end that draws its own pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "console/ports.hpp"

namespace ruhalo::raster {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kWidth = kCols * kCellWidth;    // 640
constexpr int kHeight = kRows * kCellHeight;  // 480

using ruhalo::kPalette;  // the console's, as 0xRRGGBB

// How a pixel is stored in its 32-bit word. kXrgb: the word is 0xFFRRGGBB
// (XRGB8888 and ARGB8888 both read it right). kRgbaBytes: the four bytes in
// memory are red, green, blue, 255 (a canvas's image data), on any byte order.
enum class PixelOrder { kXrgb, kRgbaBytes };

std::uint32_t pixelOf(std::uint32_t rgb, PixelOrder order);

// A whole picture, row by row from the top left.
using Frame = std::array<std::uint32_t, kWidth * kHeight>;

// Draws every cell: its glyph in its colour on black. The cursor mark, when
// one is given and `cursorOn` (the blink phase) holds, shows inverted in the
// mark's colour: the whole cell while overwriting, its lower half while
// inserting (lit pixels turn black, dark ones take the colour).
void drawScreen(Frame& frame, const Grid& grid, std::optional<CursorMark> mark, bool cursorOn,
                PixelOrder order = PixelOrder::kXrgb);

// Draws one cell (rows and columns from 1) as drawScreen does.
void drawCell(Frame& frame, const Grid& grid, std::optional<CursorMark> mark, bool cursorOn,
              int row, int col, PixelOrder order = PixelOrder::kXrgb);

// Where the picture goes in an output of the given size: the largest whole
// scale that fits (at least 1), centred.
struct Placement {
    int scale = 1;
    int x = 0;  // left edge of the picture; negative when the output is smaller
    int y = 0;
};
Placement place(int outWidth, int outHeight);

// Fills the output (pitch in pixels per row) with the picture at its
// placement, each pixel a scale by scale square, and black around it.
void scaleInto(const Frame& frame, std::span<std::uint32_t> out, int outWidth, int outHeight,
               int pitch, PixelOrder order = PixelOrder::kXrgb);

// Copies one cell of the picture into an output that scaleInto filled, at the
// same placement; returns the output pixels it covered (empty when none).
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area&) const = default;
};
Area scaleCellInto(const Frame& frame, std::span<std::uint32_t> out, int outWidth, int outHeight,
                   int pitch, int row, int col);

}  // namespace ruhalo::raster

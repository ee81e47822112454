/*
 * Draws the text grid into a frame of fixed size, then copies that frame to an output of any size
 * at a whole scale, centred on black. drawCell and drawScreen fill the frame; scaleInto and
 * scaleCellInto read it, so drawing comes first. Both copies take their position from place, so a
 * single cell lands exactly where the full copy put it. Pixels are copied as they are, so the
 * frame and the borders need the same PixelOrder.
 */
#include "frontends/raster/raster.hpp"

#include <algorithm>
#include <bit>

#include "frontends/font/font.hpp"

namespace ruhalo::raster {

// The other order puts the bytes in memory as red, green, blue, alpha, so the number depends on
// the machine. 0x112233 becomes 0xFF332211 on a little-endian one and 0x112233FF on a big-endian
// one; kXrgb gives 0xFF112233 on both.
std::uint32_t pixelOf(std::uint32_t rgb, PixelOrder order)
{
    if (order == PixelOrder::kXrgb) return 0xFF000000u | rgb;
    const std::uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    if constexpr (std::endian::native == std::endian::little) {
        return 0xFF000000u | b << 16 | g << 8 | r;
    } else {
        return r << 24 | g << 16 | b << 8 | 0xFFu;
    }
}

void drawCell(Frame& frame, const Grid& grid, std::optional<CursorMark> mark, bool cursorOn,
              int row, int col, PixelOrder order)
{
    // Rows and columns count from 1; a cell outside the grid draws nothing.
    if (row < 1 || row > kRows || col < 1 || col > kCols) return;
    const Cell& cell = grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
    const std::uint32_t black = pixelOf(kPalette[0], order);
    const std::uint32_t ink = pixelOf(kPalette[cell.color & 15], order);
    // Rows of this cell under the cursor, inverted in its colour.
    int invertFrom = kCellHeight;
    std::uint32_t cursorInk = black;
    if (mark && cursorOn && mark->row == row && mark->col == col) {
        // Inserting inverts only the lower half of the cell, otherwise all of it. Left at
        // kCellHeight, invertFrom is past the last row and nothing is inverted.
        invertFrom = mark->inserting ? kCellHeight / 2 : 0;
        cursorInk = pixelOf(kPalette[mark->color & 15], order);
    }
    const auto& font = font::cp437Font();
    const std::size_t glyph = static_cast<std::size_t>(cell.glyph) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
        const unsigned bits = font[glyph + static_cast<std::size_t>(y)];
        std::uint32_t* out =
            frame.data() + ((row - 1) * kCellHeight + y) * kWidth + (col - 1) * kCellWidth;
        const bool inverted = y >= invertFrom;
        for (int x = 0; x < kCellWidth; ++x) {
            // The highest of the eight bits is the leftmost pixel.
            const bool lit = (bits >> (7 - x) & 1u) != 0;
            out[x] = inverted ? (lit ? black : cursorInk) : (lit ? ink : black);
        }
    }
}

void drawScreen(Frame& frame, const Grid& grid, std::optional<CursorMark> mark, bool cursorOn,
                PixelOrder order)
{
    for (int row = 1; row <= kRows; ++row) {
        for (int col = 1; col <= kCols; ++col)
            drawCell(frame, grid, mark, cursorOn, row, col, order);
    }
}

Placement place(int outWidth, int outHeight)
{
    Placement p;
    // The scale never falls below 1, so an output smaller than the picture gets a negative offset
    // and shows its middle: 10 columns too few give x = -5.
    p.scale = std::max(1, std::min(outWidth / kWidth, outHeight / kHeight));
    p.x = (outWidth - kWidth * p.scale) / 2;
    p.y = (outHeight - kHeight * p.scale) / 2;
    return p;
}

void scaleInto(const Frame& frame, std::span<std::uint32_t> out, int outWidth, int outHeight,
               int pitch, PixelOrder order)
{
    if (outWidth <= 0 || outHeight <= 0 || pitch < outWidth) return;
    // The last line needs only outWidth pixels, not a full pitch. The pitch counts pixels, not
    // bytes.
    if (out.size() < static_cast<std::size_t>(pitch) * static_cast<std::size_t>(outHeight - 1) +
                         static_cast<std::size_t>(outWidth))
        return;
    const std::uint32_t black = pixelOf(kPalette[0], order);
    const Placement p = place(outWidth, outHeight);
    // The output columns the picture covers, and the first picture column there.
    const int left = std::max(0, p.x);
    const int right = std::min(outWidth, p.x + kWidth * p.scale);
    for (int y = 0; y < outHeight; ++y) {
        std::uint32_t* line =
            out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        const int sy = y - p.y;
        if (sy < 0 || sy >= kHeight * p.scale || right <= left) {
            std::fill(line, line + outWidth, black);
            continue;
        }
        // Rows of a scaled picture row repeat the one above them.
        if (sy % p.scale != 0 && y > 0) {
            // The line above is already complete, borders included, and comes from the same
            // picture row, because sy is not the first line of its group.
            std::copy(line - pitch, line - pitch + outWidth, line);
            continue;
        }
        std::fill(line, line + left, black);
        const std::uint32_t* src = frame.data() + (sy / p.scale) * kWidth;
        // With scale 2 and p.x 5, columns 5 and 6 take picture column 0, and 7 and 8 take column
        // 1.
        for (int x = left; x < right; ++x) line[x] = src[(x - p.x) / p.scale];
        std::fill(line + right, line + outWidth, black);
    }
}

Area scaleCellInto(const Frame& frame, std::span<std::uint32_t> out, int outWidth, int outHeight,
                   int pitch, int row, int col)
{
    if (row < 1 || row > kRows || col < 1 || col > kCols || pitch < outWidth) return {};
    // Here the last line must have its full pitch too.
    if (out.size() < static_cast<std::size_t>(pitch) * static_cast<std::size_t>(outHeight))
        return {};
    const Placement p = place(outWidth, outHeight);
    // The cell's edges are cut to the output, as a negative offset can put part or all of it
    // outside. The borders are not touched, so they must already be there from scaleInto.
    const int x0 = std::max(0, p.x + (col - 1) * kCellWidth * p.scale);
    const int y0 = std::max(0, p.y + (row - 1) * kCellHeight * p.scale);
    const int x1 = std::min(outWidth, p.x + col * kCellWidth * p.scale);
    const int y1 = std::min(outHeight, p.y + row * kCellHeight * p.scale);
    if (x1 <= x0 || y1 <= y0) return {};
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* line =
            out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        const std::uint32_t* src = frame.data() + ((y - p.y) / p.scale) * kWidth;
        for (int x = x0; x < x1; ++x) line[x] = src[(x - p.x) / p.scale];
    }
    // The rectangle written, in output pixels; an empty one means that nothing was.
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ruhalo::raster

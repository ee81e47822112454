// The native side of the browser test: one frame as the page reports it (the
// glyph and colour bytes of the 2400 cells, row by row, then the cursor mark's
// row, column, insert state and colour, row 0 for none) drawn by the raster
// code into the bytes a canvas holds, red, green, blue and 255 per pixel: the
// picture with the cursor shown and, when HIDDEN is given, also with it hidden
// (the blink's other phase).
// Usage: render_frame FRAME PICTURE [HIDDEN]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "frontends/raster/raster.hpp"

namespace {

ruhalo::raster::Frame picture;

}  // namespace

int main(int argc, char** argv)
{
    using namespace ruhalo;
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: render_frame FRAME PICTURE [HIDDEN]\n");
        return 2;
    }
    std::ifstream in{argv[1], std::ios::binary};
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>{in}, {}};
    if (bytes.size() != kRows * kCols * 2 + 4) {
        std::fprintf(stderr, "render_frame: %s: %zu bytes, not a frame\n", argv[1], bytes.size());
        return 1;
    }
    Grid grid{};
    std::size_t i = 0;
    for (auto& row : grid) {
        for (auto& cell : row) {
            cell.glyph = bytes[i++];
            cell.color = bytes[i++];
        }
    }
    std::optional<CursorMark> mark;
    if (bytes[i] != 0) mark = CursorMark{bytes[i], bytes[i + 1], bytes[i + 2] != 0, bytes[i + 3]};
    for (int i = 2; i < argc; ++i) {
        raster::drawScreen(picture, grid, mark, i == 2, raster::PixelOrder::kRgbaBytes);
        std::ofstream out{argv[i], std::ios::binary};
        out.write(reinterpret_cast<const char*>(picture.data()),
                  static_cast<std::streamsize>(picture.size() * sizeof picture[0]));
        if (!out) return 1;
    }
    return 0;
}

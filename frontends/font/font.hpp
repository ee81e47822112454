// The window's font: 8 by 16 pixels for each of the 256 codes of code page 437,
// 16 bytes per code, one byte per pixel row from the top, the leftmost pixel in
// the high bit. Converted at build time from Terminus (OFL-1.1).
#pragma once

#include <array>
#include <cstdint>

namespace ruhalo::font {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;

const std::array<std::uint8_t, 256 * 16>& cp437Font();

}  // namespace ruhalo::font

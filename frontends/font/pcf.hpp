// A reader for X11 PCF bitmap fonts, enough to turn a character-cell font of
// 8 by 16 pixels into a table of 16 bytes per code, one byte per pixel row,
// the leftmost pixel in the high bit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruhalo::pcf {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kCodes = 256;

struct CellFont {
    std::array<std::uint8_t, kCodes * kCellHeight> rows{};
    std::array<bool, kCodes> present{};  // the font has a glyph for the code
};

// Reads an uncompressed PCF file whose encoding holds codes 0-255. Throws
// std::runtime_error with a plain message when the data is not such a font.
CellFont readCellFont(std::string_view data);

// Draws the codes a code page 437 font may lack from glyphs it has: 7 (the
// bullet) as code 8 (the inverse bullet) inverted, and 14 (two beamed notes)
// as code 13 (one note) with its stem and head repeated four pixels to the
// right under its three top rows, the beam. Returns the codes still missing.
std::vector<int> completeCodePage437(CellFont& font);

// The C++ source of the table: cp437Font() in namespace ruhalo::font.
std::string tableSource(const CellFont& font, std::string_view origin);

}  // namespace ruhalo::pcf

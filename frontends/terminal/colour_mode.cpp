/*
 * Turns one of the game's 16 colours into the escape sequence a terminal needs to show it.
 * chooseColourMode picks a mode from the terminal's traits, and the caller passes that mode back
 * in with each colour. sgrFor asks penFor for a pen, which penFor fills through paletteRgb,
 * nearest256 or ansiColour as the mode requires, and then spells the pen out as text. Nothing is
 * stored between calls, so the same mode and colour give the same sequence.
 */
#include "frontends/terminal/colour_mode.hpp"

#include <array>
#include <cstdlib>

#include "console/ports.hpp"

namespace ruhalo::term {
namespace {

// The palette's order of the first eight (black, blue, green, cyan, red,
// magenta, brown, grey) in ANSI's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kAnsiOrder = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a shorter text, so an empty TERM compares unequal instead of
    // throwing.
    return text.substr(0, prefix.size()) == prefix;
}

int distance(Rgb a, Rgb b)
{
    // The bytes widen to int before the subtraction, so a difference may be negative; the largest
    // sum, 3 * 255 * 255, fits easily.
    const int dr = a.red - b.red;
    const int dg = a.green - b.green;
    const int db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

ColourMode chooseColourMode(const TerminalTraits& t)
{
    // Tests run from the richest mode down, so the first match wins; a count of -1 passes them all
    // and ends in kMono.
    if (t.directColour || t.colours >= (1 << 24)) return ColourMode::kDirect;
    // Terminals that set COLORTERM honour 24-bit colour; GNU screen passes it on
    // from the outer terminal but cannot show it, and the Linux console has 8.
    const bool truecolour = t.colorterm == "truecolor" || t.colorterm == "24bit";
    if (truecolour && t.colours >= 256 && !startsWith(t.term, "screen") &&
        !startsWith(t.term, "linux"))
        return ColourMode::kDirect;
    if (t.colours >= 256) return ColourMode::kIndexed256;
    if (t.colours >= 16) return ColourMode::kAnsi16;
    if (t.colours >= 8) return ColourMode::kAnsi8;
    return ColourMode::kMono;
}

std::string_view colourModeName(ColourMode mode)
{
    switch (mode) {
        case ColourMode::kDirect:
            return "direct";
        case ColourMode::kIndexed256:
            return "256";
        case ColourMode::kAnsi16:
            return "16";
        case ColourMode::kAnsi8:
            return "8";
        case ColourMode::kMono:
            return "mono";
    }
    return "mono";
}

Rgb paletteRgb(int colour)
{
    const std::uint32_t rgb = ruhalo::kPalette[static_cast<std::size_t>(colour & 15)];
    // Each cast keeps the low eight bits: rgb >> 8 still holds red above green, and the cast drops
    // it.
    return Rgb{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
               static_cast<std::uint8_t>(rgb)};
}

Rgb entry256(int index)
{
    // The index must be 16 to 255; a lower one can reach outside kCubeLevels. The greys run from 8
    // at 232 to 238 at 255.
    if (index >= 232) {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        return {grey, grey, grey};
    }
    // The offset is a base-6 number, red first: 196 gives 180, digits 5, 0, 0, so 255, 0, 0.
    const int cube = index - 16;
    return {static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube / 36)]),
            static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)]),
            static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(cube % 6)])};
}

int nearest256(Rgb colour)
{
    // Entries 16-255 only: themes change 0-15, not these. Ties go to the lower
    // entry, so black is 16 rather than an equal grey.
    int best = 16;
    int bestDistance = distance(colour, entry256(16));
    for (int i = 17; i < 256; ++i) {
        const int d = distance(colour, entry256(i));
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

int ansiColour(int colour)
{
    colour &= 15;
    // Bit 3 is brightness in both orders, so only the low three bits are mapped: 9 becomes 4 + 8 =
    // 12.
    return kAnsiOrder[static_cast<std::size_t>(colour & 7)] + (colour & 8);
}

Pen penFor(ColourMode mode, int colour)
{
    // The kAnsi8 case compares the colour with 8, so it must be masked first: 17 is colour 1, not
    // a bold one.
    colour &= 15;
    Pen pen;
    switch (mode) {
        case ColourMode::kDirect:
            pen.kind = Pen::Kind::kRgb;
            pen.rgb = paletteRgb(colour);
            break;
        case ColourMode::kIndexed256:
            pen.kind = Pen::Kind::kIndexed;
            pen.index = nearest256(paletteRgb(colour));
            pen.backgroundIndex = nearest256(paletteRgb(0));
            break;
        case ColourMode::kAnsi16:
            pen.kind = Pen::Kind::kAnsi;
            pen.index = ansiColour(colour);
            break;
        case ColourMode::kAnsi8:
            pen.kind = Pen::Kind::kAnsi;
            // Colour 9 maps to 12, leaving index 4, with bold carrying the brightness.
            pen.index = ansiColour(colour) & 7;
            pen.bold = colour >= 8;
            break;
        case ColourMode::kMono:
            break;
    }
    return pen;
}

std::string sgrFor(ColourMode mode, int colour)
{
    const Pen pen = penFor(mode, colour);
    // The leading 0 clears bold left by an earlier bright colour, which would otherwise brighten
    // the next dark one.
    std::string s = "\x1b[0";
    if (pen.bold) s += ";1";
    switch (pen.kind) {
        case Pen::Kind::kDefault:
            break;
        case Pen::Kind::kAnsi:
            // Bright colours have their own range from 90: index 12 gives 94, index 4 gives 34.
            s += pen.index < 8 ? ";3" + std::to_string(pen.index)
                               : ";9" + std::to_string(pen.index - 8);
            s += ";40";
            break;
        case Pen::Kind::kIndexed:
            s += ";38;5;" + std::to_string(pen.index) + ";48;5;" +
                 std::to_string(pen.backgroundIndex);
            break;
        case Pen::Kind::kRgb:
            s += ";38;2;" + std::to_string(pen.rgb.red) + ";" + std::to_string(pen.rgb.green) +
                 ";" + std::to_string(pen.rgb.blue) + ";48;2;0;0;0";
            break;
    }
    return s + "m";
}

}  // namespace ruhalo::term

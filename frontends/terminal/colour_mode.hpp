// How the game's 16 colours reach a terminal: the colour mode chosen once at
// start from the terminal description and COLORTERM, and the escape sequence
// that gives each palette colour on black in that mode. No I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruhalo::term {

enum class ColourMode {
    kDirect,      // exact palette RGB (24-bit colour)
    kIndexed256,  // nearest fixed entries 16-255 of the 6x6x6 cube and the grey ramp
    kAnsi16,      // ANSI colours 0-15, bright as 8-15
    kAnsi8,       // ANSI colours 0-7, bright as bold
    kMono,        // plain text
};

// What the terminal description and the environment say.
struct TerminalTraits {
    std::string term;           // TERM
    int colours = -1;           // the description's colour count (-1: none)
    bool directColour = false;  // the description has the RGB capability
    std::string colorterm;      // COLORTERM
};

ColourMode chooseColourMode(const TerminalTraits& traits);
std::string_view colourModeName(ColourMode mode);

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

Rgb paletteRgb(int colour);  // palette index 0-15

// The entry of 16-255 nearest to the colour (the cube and the grey ramp; 16 is black).
int nearest256(Rgb colour);
Rgb entry256(int index);  // the colour of entry 16-255 in the standard xterm table

// The ANSI colour number (0-15) of a palette index: the palette's 1 is blue, ANSI's 4.
int ansiColour(int colour);

// How a palette colour on black is shown in a mode.
struct Pen {
    enum class Kind { kDefault, kAnsi, kIndexed, kRgb } kind = Kind::kDefault;
    int index = 0;  // kAnsi 0-15, kIndexed 16-255
    Rgb rgb;        // kRgb
    bool bold = false;
    int backgroundIndex = 0;  // kAnsi: 0, kIndexed: 16 (kRgb: 000000)
    bool operator==(const Pen&) const = default;
};

Pen penFor(ColourMode mode, int colour);

// The SGR sequence that selects the pen, attributes reset first.
std::string sgrFor(ColourMode mode, int colour);

}  // namespace ruhalo::term

/*
 * Converts between UTF-8 and code page 437, one byte per character on the code page side. fromUtf8
 * steps through a text with decodeUtf8 and looks up each character with fromUnicode; toUtf8 goes
 * back through toUnicode and appendUtf8. The two directions are not exact inverses: codes below 32
 * become symbols that fromUnicode does not turn back into those codes.
 */
#include "console/cp437.hpp"

#include <array>

namespace ruhalo::cp437 {
namespace {

// Indexed by the code itself. Code 0 becomes a space, so it shows as a blank.
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Entry 0 belongs to code 128. toUnicode indexes the table and fromUnicode searches it, so its
// order serves both ways.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

char32_t toUnicode(std::uint8_t code)
{
    if (code < 32) return kLow[code];
    if (code == 127) return 0x2302;
    if (code < 128) return code;
    // Code 0x84 is 132, so entry 4 gives 0x00E4.
    return kHigh[code - 128];
}

std::optional<std::uint8_t> fromUnicode(char32_t ch)
{
    if (ch >= 32 && ch < 127) return static_cast<std::uint8_t>(ch);
    if (ch == 0x2302) return 127;
    // One way only: 0xE1 comes back from toUnicode as 0x00DF.
    if (ch == 0x03B2) return 0xE1;  // beta, drawn as the sharp s
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == ch) return static_cast<std::uint8_t>(128 + i);
    }
    return std::nullopt;
}

// Returns the number of bytes used, and 0 only for an empty text, which is what ends fromUtf8's
// loop. Malformed input uses one byte, so the caller still moves on.
std::size_t decodeUtf8(std::string_view text, char32_t& ch)
{
    if (text.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    // Set ahead of the checks, so that each early return below leaves the replacement character.
    ch = 0xFFFD;
    if (b0 < 0x80) {
        ch = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t value = 0;
    char32_t least = 0;
    // The lead bytes 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the
    // malformed case, as stray continuation bytes do.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, value = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, value = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, value = b0 & 0x07, least = 0x10000;
    } else {
        return 1;
    }
    if (text.size() < len) return 1;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return 1;
        // For C3 A4 the lead byte leaves 3, and 3 * 64 + 0x24 makes 0xE4.
        value = (value << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80, whose value 0 is below 0x800, as well as
    // surrogates and values past the end of Unicode.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
    ch = value;
    return len;
}

void appendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        // 0x2592 comes out as E2 96 92: the top 4 bits, then 6 and 6.
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

std::string fromUtf8(std::string_view text)
{
    std::string codes;
    // Enough for the whole result, since each code uses up at least one byte of the text.
    codes.reserve(text.size());
    char32_t ch = 0;
    while (std::size_t len = decodeUtf8(text, ch)) {
        // The replacement character has no code either, so each malformed byte prints as '?'.
        codes += static_cast<char>(fromUnicode(ch).value_or('?'));
        text.remove_prefix(len);
    }
    return codes;
}

std::string toUtf8(std::string_view codes)
{
    std::string out;
    out.reserve(codes.size() * 2);
    for (char c : codes) appendUtf8(out, toUnicode(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace ruhalo::cp437

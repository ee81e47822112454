// Code page 437 and Unicode: the grid holds code page 437 codes, the game's
// texts and the front ends speak UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ruhalo::cp437 {

// The character each code shows as, codes 1-31 and 127 as their graphic symbols.
char32_t toUnicode(std::uint8_t code);

// The code that shows the character, if code page 437 has one (codes 32-255 only).
std::optional<std::uint8_t> fromUnicode(char32_t ch);

// Decodes one UTF-8 sequence from the front of text; returns its length (0 at
// the end, and 1 with U+FFFD for a byte that starts no valid sequence).
std::size_t decodeUtf8(std::string_view text, char32_t& ch);

void appendUtf8(std::string& out, char32_t ch);

// A UTF-8 text as code page 437 codes, one per character; a character the code
// page lacks becomes '?'.
std::string fromUtf8(std::string_view text);
std::string toUtf8(std::string_view codes);

}  // namespace ruhalo::cp437

/*
 * Maps letters to the scan codes of their keys, and tests whether a code belongs to a letter, from
 * three strings in keyboard order: a letter's index plus its row's first scan code gives the
 * result, so 's' is 30 + 1.
 */
#include "console/keys.hpp"

#include <cctype>
#include <string_view>

namespace ruhalo::key {
namespace {
// The letter rows of the keyboard, each from its first scan code.
constexpr std::string_view kRowQ = "qwertyuiop";  // 16-25
constexpr std::string_view kRowA = "asdfghjkl";   // 30-38
constexpr std::string_view kRowZ = "zxcvbnm";     // 44-50
}  // namespace

std::uint8_t altLetterScan(char letter)
{
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (auto i = kRowQ.find(c); i != std::string_view::npos)
        return static_cast<std::uint8_t>(16 + i);
    if (auto i = kRowA.find(c); i != std::string_view::npos)
        return static_cast<std::uint8_t>(30 + i);
    if (auto i = kRowZ.find(c); i != std::string_view::npos)
        return static_cast<std::uint8_t>(44 + i);
    // Zero lies outside all three ranges, so isAltLetterScan rejects it.
    return 0;
}

bool isAltLetterScan(std::uint8_t scan)
{
    return (scan >= 16 && scan < 16 + kRowQ.size()) || (scan >= 30 && scan < 30 + kRowA.size()) ||
           (scan >= 44 && scan < 44 + kRowZ.size());
}

}  // namespace ruhalo::key

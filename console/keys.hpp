// Keystroke codes: characters are their code page 437 code, extended keys are
// code 0 followed by the key's scan code.
#pragma once

#include <cstdint>
#include <string>

namespace ruhalo::key {

constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEnter = 13;
constexpr char kEsc = 27;
constexpr char kCtrlB = 2;
constexpr char kCtrlC = 3;
constexpr char kCtrlE = 5;
constexpr char kCtrlF = 6;
constexpr char kCtrlK = 11;
constexpr char kCtrlN = 14;
constexpr char kCtrlR = 18;
constexpr char kCtrlU = 21;
// The Ctrl+letters the line editor reads (Ctrl+C ends the game): a front end
// that must choose which Ctrl keys to take from its host takes these.
constexpr char kCtrlLetters[] = {kCtrlB, kCtrlC, kCtrlE, kCtrlF, kCtrlK, kCtrlN, kCtrlR, kCtrlU};

// Scan codes of the extended keys.
enum Scan : std::uint8_t {
    kBreak = 0,  // Ctrl+Break
    kF1 = 59,
    kF10 = 68,
    kHome = 71,
    kUp = 72,
    kPgUp = 73,
    kLeft = 75,
    kRight = 77,
    kEnd = 79,
    kDown = 80,
    kPgDn = 81,
    kIns = 82,
    kDel = 83,
    kCtrlLeft = 115,
    kCtrlRight = 116,
    kCtrlEnd = 117,
    kF11 = 133,
    kF12 = 134,
};

inline std::string extended(std::uint8_t scan)
{
    return std::string{'\0', static_cast<char>(scan)};
}

// The scan code of F1 to F12: F1 to F10 run on from kF1, F11 and F12 from kF11.
constexpr std::uint8_t functionScan(int n)
{
    return static_cast<std::uint8_t>(n <= 10 ? kF1 + n - 1 : kF11 + n - 11);
}

inline std::string function(int n)  // F1 to F12
{
    return extended(functionScan(n));
}

// Alt with a letter: the scan code of the letter's key on the keyboard.
std::uint8_t altLetterScan(char letter);
bool isAltLetterScan(std::uint8_t scan);

}  // namespace ruhalo::key

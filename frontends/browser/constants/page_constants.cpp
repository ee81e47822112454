// Writes the numbers the page's script shares with the core as a script of
// constants (page_constants.js), so that the page takes them from the core's
// own headers: the screen's size, the waits as the display port numbers them,
// the keystrokes of the keys the page maps and the Ctrl letters it takes from
// the browser, how many presses one step takes (the page hands over no more
// at once), and what the page may hand back as a snapshot (ruhalo.hpp).
// With a template of the page, it writes the page too, with its words
// (page_words.hpp) in their places, as the script gets its own (WORDS).
//
// ruhalo_page_constants OUT.js [TEMPLATE.html OUT.html]
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "console/events.hpp"
#include "console/keys.hpp"
#include "console/ports.hpp"
#include "frontends/browser/constants/fill_page.hpp"
#include "frontends/raster/raster.hpp"
#include "ruhalo.hpp"

namespace {

namespace key = ruhalo::key;
using ruhalo::Wait;

struct Named {
    const char* name;
    int value;
};

// A browser's key name and the scan code the core gives that key.
constexpr Named kScans[] = {
    {"Home", key::kHome},           {"ArrowUp", key::kUp},          {"PageUp", key::kPgUp},
    {"ArrowLeft", key::kLeft},      {"ArrowRight", key::kRight},    {"End", key::kEnd},
    {"ArrowDown", key::kDown},      {"PageDown", key::kPgDn},       {"Insert", key::kIns},
    {"Delete", key::kDel},          {"F1", key::functionScan(1)},   {"F2", key::functionScan(2)},
    {"F3", key::functionScan(3)},   {"F4", key::functionScan(4)},   {"F5", key::functionScan(5)},
    {"F6", key::functionScan(6)},   {"F7", key::functionScan(7)},   {"F8", key::functionScan(8)},
    {"F9", key::functionScan(9)},   {"F10", key::functionScan(10)}, {"F11", key::functionScan(11)},
    {"F12", key::functionScan(12)},
};
// With Ctrl held.
constexpr Named kCtrlScans[] = {
    {"ArrowLeft", key::kCtrlLeft},
    {"ArrowRight", key::kCtrlRight},
    {"End", key::kCtrlEnd},
};
// Keys that are one character code.
constexpr Named kPlain[] = {
    {"Enter", key::kEnter},
    {"Backspace", key::kBackspace},
    {"Tab", key::kTab},
    {"Escape", key::kEsc},
};
constexpr Named kWaits[] = {
    {"LINE", static_cast<int>(Wait::kLine)},   {"KEY", static_cast<int>(Wait::kKey)},
    {"PAUSE", static_cast<int>(Wait::kPause)}, {"TIMED_PAUSE", static_cast<int>(Wait::kTimedPause)},
    {"FRAME", static_cast<int>(Wait::kFrame)},
};

// A regular expression of the whole text made of the bytes `keeps` keeps (a
// character class of their runs), for the page to test a kept snapshot with.
template <typename Keeps>
std::string wholeTextOf(Keeps keeps)
{
    const auto escaped = [](int c) {
        const char digits[] = "0123456789abcdef";
        return std::string{"\\x"} + digits[c / 16] + digits[c % 16];
    };
    std::string out = "/^[";
    for (int c = 0; c < 128;) {
        if (!keeps(static_cast<char>(c))) {
            ++c;
            continue;
        }
        int end = c;
        while (end + 1 < 128 && keeps(static_cast<char>(end + 1))) ++end;
        out += escaped(c);
        if (end > c) out += "-" + escaped(end);
        c = end + 1;
    }
    return out + "]*$/";
}

template <std::size_t N>
std::string object(const Named (&entries)[N])
{
    std::string out = "{";
    for (std::size_t i = 0; i < N; ++i) {
        out += (i ? ", " : "") + std::string(entries[i].name) + ": " +
               std::to_string(entries[i].value);
    }
    return out + "}";
}

bool write(const char* path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) std::cerr << "ruhalo_page_constants: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: ruhalo_page_constants OUT.js [TEMPLATE.html OUT.html]\n";
        return 2;
    }
    namespace raster = ruhalo::raster;
    const Named sizes[] = {
        {"ROWS", ruhalo::kRows},
        {"COLS", ruhalo::kCols},
        {"CELL_WIDTH", raster::kCellWidth},
        {"CELL_HEIGHT", raster::kCellHeight},
        {"WIDTH", raster::kWidth},
        {"HEIGHT", raster::kHeight},
        {"PRESSES_A_STEP", static_cast<int>(ruhalo::kPressesAStep)},
        // The longest snapshot the core reads: anything longer is dropped unread.
        {"SNAPSHOT_LIMIT", static_cast<int>(ruhalo::kSnapshotLimit)},
    };
    std::string text =
        "// Made by the build from the core's headers (page_constants.cpp): do not edit.\n";
    for (const Named& size : sizes) {
        text += "const " + std::string(size.name) + " = " + std::to_string(size.value) + ";\n";
    }
    text += "const WAIT = " + object(kWaits) + ";\n";
    text += "const SCAN = " + object(kScans) + ";\n";
    text += "const CTRL_SCAN = " + object(kCtrlScans) + ";\n";
    text += "const PLAIN = " + object(kPlain) + ";\n";
    std::string letters;
    for (const char ctrl : key::kCtrlLetters) letters += static_cast<char>('a' + ctrl - 1);
    text += "const CTRL_LETTERS = '" + letters + "';\n";
    text += "const SNAPSHOT_TEXT = " + wholeTextOf(ruhalo::isSnapshotByte) + ";\n";
    text += ruhalo::scriptWords(ruhalo::kPageWords);
    if (!write(argv[1], text)) return 1;
    if (argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string page{std::istreambuf_iterator<char>(in), {}};
        if (!in) {
            std::cerr << "ruhalo_page_constants: cannot read " << argv[2] << "\n";
            return 1;
        }
        std::string error;
        const std::string filled = ruhalo::fillPage(page, ruhalo::kPageWords, error);
        if (!error.empty()) {
            std::cerr << argv[2] << ": " << error << "\n";
            return 1;
        }
        if (!write(argv[3], filled)) return 1;
    }
    return 0;
}

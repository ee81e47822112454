#include "frontends/terminal/terminfo.hpp"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frontends/process/quiet_stderr.hpp"
#include "frontends/terminal/curses_keys.hpp"

namespace ruhalo::term {
namespace {

// A value from the environment as an error line may show it: bytes outside
// printable ASCII escaped, and cut short after 64 characters.
std::string shown(const std::string& value)
{
    constexpr std::size_t kMost = 64;
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The limit counts bytes read, not characters written: 64 bytes pass whole, 65 give the
        // first 64 and the dots.
        if (i == kMost) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
        } else if (byte == '\\') {
            // Doubled, so that a backslash in the value cannot pass for the start of an escaped
            // byte.
            out += "\\\\";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

// Where tputs hands the bytes of a capability.
std::string* gCollected = nullptr;

int collect(int c)
{
    if (gCollected) *gCollected += static_cast<char>(c);
    return c;
}

// The bytes tputs sends for a value: its padding ("$<50>") as pad characters
// where the terminal's speed and flow control want them, otherwise nothing.
std::string padded(const char* value)
{
    if (value == nullptr || *value == '\0') return {};
    std::string out;
    gCollected = &out;
    ::tputs(value, 1, collect);
    gCollected = nullptr;
    return out;
}

// A capability with `values`, or empty where it takes other parameters than
// the numbers the game passes (a string, or more of them): it is left unused.
template <typename... Values>
std::string withParameters(const std::string& cap, Values... values)
{
    if (cap.empty() || !takesNumbers(cap, static_cast<int>(sizeof...(Values)))) return {};
    const char* s = ::tiparm(cap.c_str(), values...);
    return s ? padded(s) : "";
}

std::string withParameters(const char* name, int value)
{
    return withParameters(capability(name), value);
}

bool utf8Locale()
{
    // This reads the locale now in force, so it means something only after setlocale has run.
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The description's ways of moving, clearing and colouring: the renderer's
// own ECMA-48 sequences where the description's give the same bytes, its
// own bytes or nothing elsewhere.
void readMoves(CursorCaps& caps)
{
    caps.ansiAbsolute = withParameters(capability("cup"), 4, 9) == "\x1b[5;10H";
    caps.ansiRow = withParameters("vpa", 9) == "\x1b[10d";
    caps.ansiColumn = withParameters("hpa", 9) == "\x1b[10G";
    caps.ansiRelative =
        withParameters("cuu", 5) == "\x1b[5A" && withParameters("cud", 5) == "\x1b[5B" &&
        withParameters("cuf", 5) == "\x1b[5C" && withParameters("cub", 5) == "\x1b[5D";
    const std::string cr = capability("cr");
    caps.carriageReturn = cr.empty() || padded(cr.c_str()) == "\r";
    caps.backspace = padded(capability("cub1").c_str()) == "\b" || tigetflag("bs") > 0;
    caps.lineFeed = padded(capability("cud1").c_str()) == "\n";
    caps.cup.clear();
    if (!caps.ansiAbsolute) {
        const std::string cup = capability("cup");
        caps.cup.reserve(std::size_t{kRows} * kCols);
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) caps.cup.push_back(withParameters(cup, row, col));
        }
    }
    const std::string reset = sentCapability("sgr0");
    caps.ansiAttributes =
        reset.find("\x1b[m") != std::string::npos || reset.find("\x1b[0m") != std::string::npos;
    const std::string clear = sentCapability("clear");
    const bool ansiClear =
        clear == "\x1b[H\x1b[2J" || clear == "\x1b[H\x1b[J" || clear == "\x1b[2J\x1b[H";
    if (!(ansiClear && caps.ansiAttributes)) {
        caps.clear = (caps.ansiAttributes ? "\x1b[0m" : reset) + clear;
    }
}

}  // namespace

bool takesNumbers(std::string_view cap, int count)
{
    const std::size_t size = cap.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (cap[i] != '%') continue;
        if (++i >= size) return false;
        const char c = cap[i];
        if (c == 'p') {
            if (++i >= size) return false;
            const int n = cap[i] - '0';
            if (n < 1 || n > count) return false;
        } else if (c == 'l' || c == 's') {
            return false;  // a string's length, a string
        } else if (c == '\'') {
            i += 2;  // a character constant and its closing quote
        } else if (c == '{') {
            while (i < size && cap[i] != '}') ++i;
        } else if (c == 'P' || c == 'g') {
            ++i;  // a variable's name, which may be any letter
        } else if (c == ':' || c == '#' || c == ' ' || c == '.' || (c >= '0' && c <= '9')) {
            // printf's form: %[[:]flags][width[.precision]][doxXs]
            if (c == ':') ++i;
            while (i < size && std::strchr("-+# ", cap[i]) && cap[i] != '\0') ++i;
            while (i < size && ((cap[i] >= '0' && cap[i] <= '9') || cap[i] == '.')) ++i;
            if (i >= size || cap[i] == 's') return false;
        }
    }
    return true;
}

std::string sentCapability(const char* name)
{
    return padded(capability(name).c_str());
}

bool cursorlessTerminal(const char* term)
{
    if (term == nullptr || *term == '\0') return false;
    if (std::string_view{term} == "dumb") return true;
    int status = 0;
    // With a status to fill in, setupterm returns on failure instead of ending the program.
    if (quietly([&] { return setupterm(term, STDOUT_FILENO, &status); }) != OK) {
        return status == 1;  // 1: ncurses' answer for a hard-copy type; 0: no description
    }
    const char* cup = tigetstr("cup");
    const bool cursorless =
        tigetflag("hc") > 0 || cup == nullptr || cup == reinterpret_cast<char*>(-1) || *cup == '\0';
    del_curterm(cur_term);
    return cursorless;
}

std::optional<Probe> probeTerminal(std::string& error)
{
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal; run ruhalo in a terminal window.";
        return std::nullopt;
    }
    const char* termEnv = std::getenv("TERM");
    if (termEnv == nullptr || *termEnv == '\0') {
        error = "TERM is not set; set it to your terminal's type, e.g. TERM=xterm-256color.";
        return std::nullopt;
    }
    const std::string term = termEnv;

    // The screen is written in UTF-8; a locale that is not gets C.UTF-8 instead.
    std::setlocale(LC_ALL, "");
    if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

    int status = 0;
    if (quietly([&] { return setupterm(term.c_str(), STDOUT_FILENO, &status); }) != OK) {
        error = "unknown terminal type \"" + shown(term) +
                "\"; install its description (Debian: ncurses-term) or set TERM to one that "
                "exists, e.g. TERM=xterm-256color.";
        return std::nullopt;
    }
    const bool weak = tigetflag("hc") > 0 || tigetflag("gn") > 0 ||
                      withParameters(capability("cup"), 0, 0).empty() ||
                      capability("clear").empty();
    if (weak) {
        error = "terminal type \"" + shown(term) +
                "\" cannot place the cursor; run ruhalo in a full terminal such as xterm, "
                "with TERM set to match.";
        del_curterm(cur_term);
        return std::nullopt;
    }
    TerminalTraits traits;
    traits.term = term;
    traits.colours = tigetnum("colors");
    traits.directColour = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !capability("RGB").empty();
    if (const char* ct = std::getenv("COLORTERM")) traits.colorterm = ct;
    CursorCaps caps;
    readMoves(caps);
    // Colours only where the description selects them as the colour modes do.
    if (withParameters("setaf", 1).find("\x1b[") != 0 || !caps.ansiAttributes) traits.colours = -1;
    if (!caps.ansiAttributes) traits.directColour = false, traits.colorterm.clear();
    caps.hide = sentCapability("civis");
    caps.show = sentCapability("cnorm");
    const std::string shape = capability("Ss");
    caps.block = withParameters(shape, 2);
    caps.underline = withParameters(shape, 4);
    // Automatic margins are put off where they can be put back (see setUp).
    const bool marginsOff = !capability("smam").empty() && !capability("rmam").empty();
    caps.lastColumnKeepsRow = tigetflag("am") <= 0 || tigetflag("xenl") > 0 || marginsOff;
    del_curterm(cur_term);
    return Probe{chooseColourMode(traits), caps};
}

std::string capability(const char* name)
{
    const char* value = tigetstr(name);
    // tigetstr gives null for a capability that is absent and -1 for a name that is not a string
    // capability; both become empty.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

bool lineFeedMovesDown()
{
    termios modes{};
    if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return false;
    // ONLCR has effect only while OPOST is on, so either one being off is enough.
    return (modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0;
}

int escapeDelayMs()
{
    // A player's own ESCDELAY wins; otherwise 25 ms, not ncurses' second.
    if (const char* env = std::getenv("ESCDELAY"); env && *env) return std::atoi(env);
    return 25;
}

void defineKeys(input::KeyDecoder& decoder)
{
    int privateCode = KEY_MAX + 0x400;  // above what ncurses hands out for extended names
    for (const input::KeySequences& key : input::keySequences()) {
        int code = cursesCode(key.code);
        if (key.extendedName) {
            const std::string own = capability(key.extendedName);
            code = own.empty() ? 0 : key_defined(own.c_str());
            if (code <= 0) code = ++privateCode;
            decoder.defineCode(decoderCode(code), key.keystroke);
        }
        for (const char* sequence : key.sequences) {
            if (key_defined(sequence) == 0) define_key(sequence, code);
        }
    }
}

}  // namespace ruhalo::term

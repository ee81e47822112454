/*
 * Reads what the terminal can do through terminfo and termios, and teaches ncurses extra key
 * sequences. probeTerminal loads a description, copies what it needs into traits and cursor
 * strings, and frees it again. capability asks whichever description is current, so one must be
 * loaded first; defineKeys needs ncurses' screen as well. Errors go back as text for the player,
 * with the value of TERM escaped by shown.
 */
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

// tiparm answers in a buffer of ncurses' own; returning a string copies it before the next call
// overwrites it.
std::string withParameter(const std::string& cap, int value)
{
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), value);
    return s ? s : "";
}

bool utf8Locale()
{
    // This reads the locale now in force, so it means something only after setlocale has run.
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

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
    // Only the character type is replaced; the player's other locale categories stay as the
    // environment set them.
    if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

    int status = 0;
    if (quietly([&] { return setupterm(term.c_str(), STDOUT_FILENO, &status); }) != OK) {
        error = "unknown terminal type \"" + shown(term) +
                "\"; install its description (Debian: ncurses-term) or set TERM to one that "
                "exists, e.g. TERM=xterm-256color.";
        return std::nullopt;
    }
    // A generic type (gn) is refused too: its description does not stand for a real terminal.
    const bool weak = tigetflag("hc") > 0 || tigetflag("gn") > 0 || capability("cup").empty() ||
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
    // Descriptions may give RGB as a flag, a number or a string, and each lookup fails on the
    // other kinds, so all three are tried.
    traits.directColour = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !capability("RGB").empty();
    if (const char* ct = std::getenv("COLORTERM")) traits.colorterm = ct;
    // Without setaf no foreground colour can be set, whatever count was read above, so the count
    // becomes -1, as tigetnum gives for a missing one.
    if (capability("setaf").empty()) traits.colours = -1;

    CursorCaps caps;
    caps.hide = capability("civis");
    caps.show = capability("cnorm");
    const std::string shape = capability("Ss");
    // For Ss, 2 is a steady block and 4 a steady underline; without Ss both strings stay empty.
    caps.block = withParameter(shape, 2);
    caps.underline = withParameter(shape, 4);
    // Automatic margins are put off where they can be put back (see setUp).
    const bool marginsOff = !capability("smam").empty() && !capability("rmam").empty();
    // Writing the last column keeps the row if the terminal does not wrap, puts the wrap off until
    // the next character (xenl), or can have wrapping switched off and on.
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

void defineKeys(KeyDecoder& decoder)
{
    int privateCode = KEY_MAX + 0x400;  // above what ncurses hands out for extended names
    for (const KeySequences& key : keySequences()) {
        int code = key.code;
        if (key.extendedName) {
            const std::string own = capability(key.extendedName);
            // The description's own sequence leads to the code ncurses already gave this extended
            // name.
            code = own.empty() ? 0 : key_defined(own.c_str());
            // No usable code: the key gets a private one, the first being KEY_MAX + 0x401, which
            // stays clear of those of ncurses.
            if (code <= 0) code = ++privateCode;
            decoder.defineCode(code, key.keystroke);
        }
        for (const char* sequence : key.sequences) {
            // Zero means unbound. A positive answer is a binding to keep, and a negative one means
            // the sequence conflicts with longer ones, so both are left alone.
            if (key_defined(sequence) == 0) define_key(sequence, code);
        }
    }
}

}  // namespace ruhalo::term

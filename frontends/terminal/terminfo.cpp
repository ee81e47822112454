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
#include <initializer_list>

#include "console/keys.hpp"
#include "frontends/quiet/quiet_stderr.hpp"

namespace ruhalo::term {
namespace {

// A value from the environment as an error line may show it: bytes outside
// printable ASCII escaped, and cut short after 64 characters.
std::string shown(const std::string& value)
{
    constexpr std::size_t kMost = 64;
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i == kMost) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
        } else if (byte == '\\') {
            out += "\\\\";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

std::string withParameter(const std::string& cap, int value)
{
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), value);
    return s ? s : "";
}

bool utf8Locale()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The keys the line editor needs that some terminal descriptions lack or
// that terminals send in more than one form: each sequence is defined for
// ncurses when the description does not already have it.
struct Sequences {
    const char* extendedName;  // the description's own name for the key, or null
    int code;                  // ncurses' fixed code, or 0 for a key without one
    std::string keystroke;
    std::initializer_list<const char*> sequences;
};

}  // namespace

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
    traits.directColour = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !capability("RGB").empty();
    if (const char* ct = std::getenv("COLORTERM")) traits.colorterm = ct;
    if (capability("setaf").empty()) traits.colours = -1;

    CursorCaps caps;
    caps.hide = capability("civis");
    caps.show = capability("cnorm");
    const std::string shape = capability("Ss");
    caps.block = withParameter(shape, 2);
    caps.underline = withParameter(shape, 4);
    // Automatic margins are put off where they can be put back (see setUp).
    const bool marginsOff = !capability("smam").empty() && !capability("rmam").empty();
    caps.lastColumnKeepsRow = tigetflag("am") <= 0 || tigetflag("xenl") > 0 || marginsOff;
    del_curterm(cur_term);
    return Probe{chooseColourMode(traits), caps};
}

std::string capability(const char* name)
{
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

bool lineFeedMovesDown()
{
    termios modes{};
    if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return false;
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
    using namespace ruhalo::key;
    const Sequences table[] = {
        {"kLFT5", 0, extended(kCtrlLeft), {"\x1b[1;5D", "\x1b[5D", "\x1bOd", "\x1bO5D"}},
        {"kRIT5", 0, extended(kCtrlRight), {"\x1b[1;5C", "\x1b[5C", "\x1bOc", "\x1bO5C"}},
        {"kEND5",
         0,
         extended(kCtrlEnd),
         {"\x1b[1;5F", "\x1b[4;5~", "\x1b[8;5~", "\x1b[8^", "\x1bO5F"}},
        {nullptr, KEY_UP, {}, {"\x1b[A", "\x1bOA"}},
        {nullptr, KEY_DOWN, {}, {"\x1b[B", "\x1bOB"}},
        {nullptr, KEY_RIGHT, {}, {"\x1b[C", "\x1bOC"}},
        {nullptr, KEY_LEFT, {}, {"\x1b[D", "\x1bOD"}},
        {nullptr, KEY_HOME, {}, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
        {nullptr, KEY_END, {}, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
        {nullptr, KEY_IC, {}, {"\x1b[2~"}},
        {nullptr, KEY_DC, {}, {"\x1b[3~"}},
        {nullptr, KEY_PPAGE, {}, {"\x1b[5~"}},
        {nullptr, KEY_NPAGE, {}, {"\x1b[6~"}},
        {nullptr, KEY_F(1), {}, {"\x1bOP", "\x1b[11~", "\x1b[[A"}},
        {nullptr, KEY_F(2), {}, {"\x1bOQ", "\x1b[12~", "\x1b[[B"}},
        {nullptr, KEY_F(3), {}, {"\x1bOR", "\x1b[13~", "\x1b[[C"}},
        {nullptr, KEY_F(4), {}, {"\x1bOS", "\x1b[14~", "\x1b[[D"}},
        {nullptr, KEY_F(5), {}, {"\x1b[15~", "\x1b[[E"}},
        {nullptr, KEY_F(6), {}, {"\x1b[17~"}},
        {nullptr, KEY_F(7), {}, {"\x1b[18~"}},
        {nullptr, KEY_F(8), {}, {"\x1b[19~"}},
        {nullptr, KEY_F(9), {}, {"\x1b[20~"}},
        {nullptr, KEY_F(10), {}, {"\x1b[21~"}},
        {nullptr, KEY_F(11), {}, {"\x1b[23~"}},
        {nullptr, KEY_F(12), {}, {"\x1b[24~"}},
    };
    int privateCode = KEY_MAX + 0x400;  // above what ncurses hands out for extended names
    for (const Sequences& key : table) {
        int code = key.code;
        if (key.extendedName) {
            const std::string own = capability(key.extendedName);
            code = own.empty() ? 0 : key_defined(own.c_str());
            if (code <= 0) code = ++privateCode;
            decoder.defineCode(code, key.keystroke);
        }
        for (const char* sequence : key.sequences) {
            if (key_defined(sequence) == 0) define_key(sequence, code);
        }
    }
}

}  // namespace ruhalo::term

// The terminal program: builds the ports on the terminal and runs the game;
// with --plain, or under TERM=dumb, the game as plain lines instead.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "frontends/clock/system_clock.hpp"
#include "frontends/language.hpp"
#include "frontends/plain/plain.hpp"
#include "frontends/terminal/terminal.hpp"
#include "ruhalo.hpp"

namespace {

constexpr const char* kUsage = "usage: ruhalo [--plain | --help | --version]\n";
constexpr const char* kHelp =
    "Roruvod, a small management game about a mafia boss, in Finnish, on a text\n"
    "screen of 80x30 in this terminal (LANGUAGE=en ruhalo: in English).\n"
    "\n"
    "  --plain    the game as plain lines of text: for screen readers, braille\n"
    "             displays, dumb terminals, pipes and scripts (TERM=dumb\n"
    "             chooses it too); lines are typed and ended with Enter, and\n"
    "             a line ? at any wait writes the current screen again\n"
    "  --help     this text\n"
    "  --version  the version\n";

}  // namespace

int main(int argc, char** argv)
{
    bool plain = false;
    if (argc == 2 && std::string_view{argv[1]} == "--help") {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::string_view{argv[1]} == "--version") {
        std::puts("ruhalo " RUHALO_VERSION);
        return 0;
    }
    if (argc == 2 && std::string_view{argv[1]} == "--plain") {
        plain = true;
    } else if (argc != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const ruhalo::Catalogue* catalogue = ruhalo::catalogueFromEnvironment();
    const char* term = std::getenv("TERM");
    if (plain || (term != nullptr && std::string_view{term} == "dumb")) {
        return ruhalo::plain::runPlain(catalogue);
    }

    std::string error;
    auto terminal = ruhalo::term::Terminal::open(error);
    if (!terminal) {
        std::fprintf(stderr, "ruhalo: %s\n", error.c_str());
        return 1;
    }
    ruhalo::term::TerminalDisplay display{*terminal};
    ruhalo::term::TerminalKeyboard keyboard{*terminal};
    ruhalo::SystemClock clock;
    // A signal that ends the program puts the terminal back in its handler.
    const int status = ruhalo::runRuhalo(display, keyboard, clock, {.catalogue = catalogue});
    terminal->close();
    return status;
}

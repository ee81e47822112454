// The terminal program: builds the ports on the terminal and runs the game;
// with --plain, or where the terminal cannot place the cursor (TERM=dumb, a
// hard-copy or cursorless type), the game as plain lines instead.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "frontends/clock/system_clock.hpp"
#include "frontends/language.hpp"
#include "frontends/plain/plain.hpp"
#include "frontends/process/standard_streams.hpp"
#include "frontends/terminal/terminal.hpp"
#include "frontends/terminal/terminal_type.hpp"
#include "ruhalo.hpp"

namespace {

constexpr const char* kUsage = "usage: ruhalo [--plain] [--bell] | --help | --version\n";
constexpr const char* kHelp =
    "Roruvod, a small management game about a mafia boss, in Finnish, on a text\n"
    "screen of 80x30 in this terminal (LANGUAGE=en ruhalo: in English).\n"
    "\n"
    "  --plain    the game as plain lines of text: for screen readers, braille\n"
    "             displays, dumb terminals, pipes and scripts (TERM=dumb and\n"
    "             terminals that cannot place the cursor choose it too); lines\n"
    "             are typed and ended with Enter, and the arrows, Home, End,\n"
    "             Del and Ins edit them as in the full-screen game\n"
    "  --bell     plain lines ring the bell (BEL) even inside Emacs, which\n"
    "             otherwise gets none (INSIDE_EMACS is set)\n"
    "  --help     this text\n"
    "  --version  the version\n";
// Said after each refusal of the full-screen game.
constexpr const char* kPlainHint = " Or play in plain lines: ruhalo --plain";

struct Choice {
    bool plain = false;
    bool bell = false;
};

// The options a game takes, each at most once, in any order.
bool parseGameOptions(int argc, char** argv, Choice& choice)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg{argv[i]};
        bool& flag = arg == "--plain" ? choice.plain : choice.bell;
        if ((arg != "--plain" && arg != "--bell") || flag) return false;
        flag = true;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ruhalo::fillClosedStandardDescriptors();
    if (argc == 2 && std::string_view{argv[1]} == "--help") {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return ruhalo::finishStandardOutput("ruhalo");
    }
    if (argc == 2 && std::string_view{argv[1]} == "--version") {
        std::puts("ruhalo " RUHALO_VERSION);
        return ruhalo::finishStandardOutput("ruhalo");
    }
    Choice choice;
    if (!parseGameOptions(argc, argv, choice)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const ruhalo::Catalogue* catalogue = ruhalo::catalogueFromEnvironment();
    if (choice.plain || ruhalo::term::cursorlessTerminal(std::getenv("TERM"))) {
        // Emacs' shell buffer shows a BEL as ^G: there it rings only when asked.
        const bool bell = choice.bell || std::getenv("INSIDE_EMACS") == nullptr;
        return ruhalo::plain::runPlain(catalogue, {.bell = bell});
    }

    std::string error;
    auto terminal = ruhalo::term::Terminal::open(error);
    if (!terminal) {
        std::fprintf(stderr, "ruhalo: %s%s\n", error.c_str(), kPlainHint);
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

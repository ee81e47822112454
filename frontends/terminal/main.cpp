// The terminal program: builds the ports on the terminal and runs the game.
#include <csignal>
#include <cstdio>

#include "frontends/language.hpp"
#include "frontends/terminal/terminal.hpp"
#include "ruhalo.hpp"

int main()
{
    std::string error;
    auto terminal = ruhalo::term::Terminal::open(error);
    if (!terminal) {
        std::fprintf(stderr, "ruhalo: %s\n", error.c_str());
        return 1;
    }
    ruhalo::term::TerminalDisplay display{*terminal};
    ruhalo::term::TerminalKeyboard keyboard{*terminal};
    ruhalo::term::SystemClock clock;
    const int status =
        ruhalo::runRuhalo(display, keyboard, clock, ruhalo::catalogueFromEnvironment());
    // A hang-up or SIGTERM ended the game: with the terminal back, die of it.
    if (const int sig = terminal->close()) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    return status;
}

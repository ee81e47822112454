// The terminal program: builds the ports on the terminal and runs the game.
#include <cstdio>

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
    // A signal that ends the program puts the terminal back in its handler.
    const int status = ruhalo::runRuhalo(display, keyboard, clock);
    terminal->close();
    return status;
}

/*
 * Decides whether a terminal type can place the cursor, from its name or, failing that, from its
 * terminfo description.
 */
#include "frontends/terminal/terminal_type.hpp"

#include <curses.h>
#include <term.h>

#include <string_view>

namespace ruhalo::term {

bool cursorlessTerminal(const char* term)
{
    if (term == nullptr || *term == '\0') return false;
    if (std::string_view{term} == "dumb") return true;
    int status = 0;
    if (quietly([&] { return setupterm(term, STDOUT_FILENO, &status); }) != OK) {
        return status == 1;  // 1: ncurses' answer for a hard-copy type; 0: no description
    }
    const char* cup = tigetstr("cup");
    const bool cursorless =
        tigetflag("hc") > 0 || cup == nullptr || cup == reinterpret_cast<char*>(-1) || *cup == '\0';
    // cup points into the description, so it has to be judged before this frees it.
    del_curterm(cur_term);
    return cursorless;
}

}  // namespace ruhalo::term

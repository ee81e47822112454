// What TERM says before the terminal is opened: whether it can show the
// full-screen game at all, or only lines one after another.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace ruhalo::term {

// Runs `f` with standard error going nowhere: ncurses warns there about a
// broken terminal description, on the player's screen, in its own words.
template <typename F>
auto quietly(F f)
{
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
    auto result = f();
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    return result;
}

// Whether `term` names a terminal that cannot place the cursor: "dumb", a
// hard-copy type (the terminfo flag hc, as tty33 has), or a description
// without cursor addressing (cup), such as glasstty. The game is plain lines
// there. An unset TERM or one without a description is not: the terminal's
// own refusal says what is wrong.
bool cursorlessTerminal(const char* term);

}  // namespace ruhalo::term

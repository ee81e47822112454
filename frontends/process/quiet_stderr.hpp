// Standard error sent nowhere for a while: libraries that warn there in their
// own words (ncurses about a broken terminal description, ALSA about a missing
// sound card) would write over the player's screen.
#pragma once

namespace ruhalo {

// Standard error goes to /dev/null from construction to destruction.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Runs `f` with standard error going nowhere and returns what it returns.
template <typename F>
auto quietly(F f)
{
    QuietStderr quiet;
    return f();
}

}  // namespace ruhalo

// The terminal's description: whether TERM can show the full-screen game at
// all, the checks at start (a terminal, TERM set, a description that exists
// and can place the cursor), what the description says the terminal can do,
// and the keys ncurses is taught beyond it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontends/keys/key_decoder.hpp"
#include "frontends/terminal/colour_mode.hpp"
#include "frontends/terminal/screen_renderer.hpp"

namespace ruhalo::term {

// Before the terminal is opened: whether `term` names a terminal that cannot place the cursor:
// "dumb", a hard-copy type (the terminfo flag hc, as tty33 has), or a description without cursor
// addressing (cup), such as glasstty. The game is plain lines there. An unset TERM or one without a
// description is not: the terminal's own refusal says what is wrong.
bool cursorlessTerminal(const char* term);

struct Probe {
    ColourMode mode;
    CursorCaps caps;
};

// Checks the environment and reads the terminal's description (the locale
// made UTF-8 on the way). On a bad environment returns nothing and says why
// in `error`, the terminal untouched.
std::optional<Probe> probeTerminal(std::string& error);

// A string capability of the current description, or empty.
std::string capability(const char* name);
// The bytes the terminal is sent for it: its padding ("$<50>") through
// tputs, never raw.
std::string sentCapability(const char* name);

// Whether a parameterised capability takes numbers only, and no parameter
// beyond the first `count`: passing it numbers where it reads a string
// (%s, %l) would crash the program in tiparm.
bool takesNumbers(std::string_view cap, int count);

// Whether the terminal's output settings leave a line feed alone, without a
// carriage return added (ncurses' program mode puts that translation off).
bool lineFeedMovesDown();

// How long a lone Esc waits for the rest of a key's sequence.
int escapeDelayMs();

// Teaches ncurses the keys the line editor needs that some descriptions lack
// or that terminals send in more than one form (keySequences()): each
// sequence the description does not already have.
void defineKeys(input::KeyDecoder& decoder);

}  // namespace ruhalo::term

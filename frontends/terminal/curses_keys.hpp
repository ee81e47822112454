// ncurses' key codes (keypad mode) as the key decoder's, and back: the one
// place the terminal's keys meet the decoder that plain text shares.
#pragma once

namespace ruhalo::term {

// A value from wgetch as the decoder takes it: bytes and ERR as they are,
// each key the decoder knows as its code (the keypad's and shifted forms as
// the key they stand for), any other ncurses code from input::code::kFirstDefined
// on, one for one, so that the codes ncurses hands out when it runs can be
// defined and the rest are key presses.
int decoderCode(int cursesCode);

// The ncurses code of a fixed code of the decoder (input::code::kUp...), or 0.
int cursesCode(int decoderCode);

}  // namespace ruhalo::term

#include "frontends/terminal/curses_keys.hpp"

#include <curses.h>

#include <utility>

#include "frontends/keys/key_decoder.hpp"

namespace ruhalo::term {
namespace {

namespace code = input::code;

// The keys whose ncurses code is the decoder's own, first in each pair.
constexpr std::pair<int, int> kSame[] = {
    {KEY_UP, code::kUp},
    {KEY_DOWN, code::kDown},
    {KEY_LEFT, code::kLeft},
    {KEY_RIGHT, code::kRight},
    {KEY_HOME, code::kHome},
    {KEY_END, code::kEnd},
    {KEY_IC, code::kIns},
    {KEY_DC, code::kDel},
    {KEY_PPAGE, code::kPgUp},
    {KEY_NPAGE, code::kPgDn},
    {KEY_BACKSPACE, code::kBackspace},
    {KEY_ENTER, code::kEnter},
    {KEY_BTAB, code::kBackTab},
    {KEY_RESIZE, code::kResize},
};

// Keys that stand for another: the keypad's corners and its Find and Select,
// and the shifted forms.
constexpr std::pair<int, int> kAlike[] = {
    {KEY_A1, code::kHome},    {KEY_FIND, code::kHome},    {KEY_C1, code::kEnd},
    {KEY_SELECT, code::kEnd}, {KEY_A3, code::kPgUp},      {KEY_C3, code::kPgDn},
    {KEY_SLEFT, code::kLeft}, {KEY_SRIGHT, code::kRight}, {KEY_SHOME, code::kHome},
    {KEY_SEND, code::kEnd},   {KEY_SIC, code::kIns},      {KEY_SDC, code::kDel},
};

// ncurses' function keys go up to 64.
constexpr int kFunctionKeys = 64;

}  // namespace

int decoderCode(int curses)
{
    if (curses < KEY_MIN) return curses;
    for (auto [from, to] : kSame) {
        if (curses == from) return to;
    }
    for (auto [from, to] : kAlike) {
        if (curses == from) return to;
    }
    if (curses >= KEY_F(1) && curses <= KEY_F(kFunctionKeys)) {
        return input::functionCode(curses - KEY_F(0));
    }
    return code::kFirstDefined + (curses - KEY_MIN);
}

int cursesCode(int decoder)
{
    for (auto [to, from] : kSame) {
        if (decoder == from) return to;
    }
    if (decoder >= input::functionCode(1) && decoder <= input::functionCode(kFunctionKeys)) {
        return KEY_F(decoder - input::functionCode(1) + 1);
    }
    return 0;
}

}  // namespace ruhalo::term

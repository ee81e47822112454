// What one SDL key-down event means to the game. Characters come from SDL's
// text input (any layout, any dead keys); key-down events give the editor's
// keys, the Ctrl and Alt combinations, and presses that yield no keystroke.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string>

namespace ruhalo::window {

struct KeyAction {
    enum class Kind {
        kText,        // the character arrives as text input: nothing to do here
        kPress,       // a press, with this keystroke (empty: none, as Shift alone)
        kFullscreen,  // Alt+Enter or F11: the window's own, never the game's
    };
    Kind kind = Kind::kText;
    std::string keystroke;
    bool operator==(const KeyAction&) const = default;
};

KeyAction translateKey(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);

}  // namespace ruhalo::window

/*
 * Turns an SDL key, given as keycode, scancode and modifier bits, into a KeyAction: a keystroke, a
 * fullscreen switch, or a note that the key's character comes as text. translateKey sorts keys in
 * a fixed order: modifiers and locks, the keypad, named keys by scancode, then letters and other
 * characters by the layout's keycode. The keypad comes before the named keys because its digits
 * may first be turned into editing keys. No state is kept between calls.
 */
#include "frontends/window/key_map.hpp"

#include "console/keys.hpp"

namespace ruhalo::window {

namespace {

// An empty keystroke is still a press; translateKey returns one for keys that have no meaning of
// their own here.
KeyAction press(std::string keystroke)
{
    return {KeyAction::Kind::kPress, std::move(keystroke)};
}

KeyAction pressExtended(std::uint8_t scan)
{
    return press(key::extended(scan));
}

bool isModifierOrLock(SDL_Scancode scancode)
{
    // SDL numbers the left and right Ctrl, Shift, Alt and GUI keys in one run, so a range covers
    // all eight.
    return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
           scancode == SDL_SCANCODE_MODE || scancode == SDL_SCANCODE_CAPSLOCK ||
           scancode == SDL_SCANCODE_NUMLOCKCLEAR || scancode == SDL_SCANCODE_SCROLLLOCK;
}

// The keypad's digits and point with Num Lock off: the keys printed under them.
std::optional<SDL_Scancode> keypadAsEditing(SDL_Scancode scancode)
{
    // The keypad's 5 and the operators have no editing key and get nullopt; translateKey then
    // tells them apart.
    switch (scancode) {
        case SDL_SCANCODE_KP_7:
            return SDL_SCANCODE_HOME;
        case SDL_SCANCODE_KP_8:
            return SDL_SCANCODE_UP;
        case SDL_SCANCODE_KP_9:
            return SDL_SCANCODE_PAGEUP;
        case SDL_SCANCODE_KP_4:
            return SDL_SCANCODE_LEFT;
        case SDL_SCANCODE_KP_6:
            return SDL_SCANCODE_RIGHT;
        case SDL_SCANCODE_KP_1:
            return SDL_SCANCODE_END;
        case SDL_SCANCODE_KP_2:
            return SDL_SCANCODE_DOWN;
        case SDL_SCANCODE_KP_3:
            return SDL_SCANCODE_PAGEDOWN;
        case SDL_SCANCODE_KP_0:
            return SDL_SCANCODE_INSERT;
        case SDL_SCANCODE_KP_PERIOD:
            return SDL_SCANCODE_DELETE;
        default:
            return std::nullopt;
    }
}

bool isKeypadCharacter(SDL_Scancode scancode)
{
    // SDL numbers the keypad's 1 to 9, 0 and point in a row; the four operators lie outside that
    // run and are named one by one.
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD &&
            scancode != SDL_SCANCODE_KP_ENTER) ||
           scancode == SDL_SCANCODE_KP_DIVIDE || scancode == SDL_SCANCODE_KP_MULTIPLY ||
           scancode == SDL_SCANCODE_KP_MINUS || scancode == SDL_SCANCODE_KP_PLUS;
}

}  // namespace

KeyAction translateKey(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod)
{
    // Ctrl with the right Alt is AltGr on some systems: its characters come as text.
    const bool ctrl = (mod & KMOD_CTRL) != 0 && (mod & KMOD_RALT) == 0;
    // Only the left Alt counts, since the right one may be AltGr. When Ctrl counts as well, Ctrl
    // wins.
    const bool alt = (mod & KMOD_LALT) != 0 && !ctrl;
    const bool numLock = (mod & KMOD_NUM) != 0;

    if (isModifierOrLock(scancode)) return press({});
    if (isKeypadCharacter(scancode)) {
        // This returns before Ctrl and Alt are looked at, so with Num Lock on they do not change a
        // keypad character.
        if (numLock) return {KeyAction::Kind::kText, {}};
        if (auto editing = keypadAsEditing(scancode)) {
            // The replaced scancode goes on to the switch below, so Ctrl with the keypad's 4 gives
            // kCtrlLeft, as the arrow key does.
            scancode = *editing;
        } else if (scancode != SDL_SCANCODE_KP_DIVIDE && scancode != SDL_SCANCODE_KP_MULTIPLY &&
                   scancode != SDL_SCANCODE_KP_MINUS && scancode != SDL_SCANCODE_KP_PLUS) {
            return press({});  // the keypad's 5
        } else {
            // The operators type the same character whether Num Lock is on or off.
            return {KeyAction::Kind::kText, {}};
        }
    }

    switch (scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            // Either Alt will do here, unlike `alt` above, which leaves out the right one.
            if ((mod & KMOD_ALT) != 0) return {KeyAction::Kind::kFullscreen, {}};
            return press(std::string(1, key::kEnter));
        case SDL_SCANCODE_F11:
            return {KeyAction::Kind::kFullscreen, {}};
        case SDL_SCANCODE_PAUSE:
            return ctrl ? pressExtended(key::kBreak) : press({});
        case SDL_SCANCODE_BACKSPACE:
            return press(std::string(1, key::kBackspace));
        case SDL_SCANCODE_TAB:
            return press(std::string(1, key::kTab));
        case SDL_SCANCODE_ESCAPE:
            return press(std::string(1, key::kEsc));
        case SDL_SCANCODE_HOME:
            return pressExtended(key::kHome);
        case SDL_SCANCODE_END:
            // Of the editing keys only End, Left and Right have a Ctrl form; the others give the
            // same keystroke with Ctrl held.
            return pressExtended(ctrl ? key::kCtrlEnd : key::kEnd);
        case SDL_SCANCODE_LEFT:
            return pressExtended(ctrl ? key::kCtrlLeft : key::kLeft);
        case SDL_SCANCODE_RIGHT:
            return pressExtended(ctrl ? key::kCtrlRight : key::kRight);
        case SDL_SCANCODE_UP:
            return pressExtended(key::kUp);
        case SDL_SCANCODE_DOWN:
            return pressExtended(key::kDown);
        case SDL_SCANCODE_PAGEUP:
            return pressExtended(key::kPgUp);
        case SDL_SCANCODE_PAGEDOWN:
            return pressExtended(key::kPgDn);
        case SDL_SCANCODE_INSERT:
            return pressExtended(key::kIns);
        case SDL_SCANCODE_DELETE:
            return pressExtended(key::kDel);
        case SDL_SCANCODE_F12:
            return press(key::function(12));
        default:
            break;
    }
    // F1 to F10 have consecutive scancodes: F5 lies 4 past F1 and becomes function(5). F11 and F12
    // have already returned from the switch.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return press(key::function(scancode - SDL_SCANCODE_F1 + 1));
    }

    // Letters by the layout's meaning of the key, not its place.
    const bool letter = sym >= SDLK_a && sym <= SDLK_z;
    // Ctrl with a letter is its ASCII control character: for C, 2 past A, the result is 3. The
    // range runs from 1 to 26.
    if (ctrl && letter) return press(std::string(1, static_cast<char>(sym - SDLK_a + 1)));
    if (alt && letter) return pressExtended(key::altLetterScan(static_cast<char>(sym)));
    // Printable ASCII, or a code from 0xA0 up without the bit SDL sets on keys that have no
    // character. The control codes between the two ranges are left out.
    const bool character = (sym >= SDLK_SPACE && sym < SDLK_DELETE) ||
                           (sym >= 0xA0 && (sym & SDLK_SCANCODE_MASK) == 0);
    if (character) {
        // Ctrl or Alt with another character: a press, its text dropped.
        if (ctrl || alt) return press({});
        return {KeyAction::Kind::kText, {}};
    }
    return press({});  // any other key: Print Screen, Menu, the media keys...
}

}  // namespace ruhalo::window

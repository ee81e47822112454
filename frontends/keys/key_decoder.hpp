// Typed input as keystrokes, for every front end that reads a terminal's
// bytes: bytes 0-255 (UTF-8 among them) and the decoder's own key codes in
// (a terminal library's codes are mapped onto them by its front end, as the
// terminal does with ncurses' keypad mode), keystrokes of the keyboard queue
// out. No I/O and no clock: the caller says when input has paused (idle),
// which is how a lone Esc is told from Alt with a letter.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ruhalo::input {

// The keys beyond the bytes: every value from kFirst on is a key code.
namespace code {
enum : int {
    kFirst = 0x100,
    kUp = kFirst,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kIns,
    kDel,
    kPgUp,
    kPgDn,
    kBackspace,
    kEnter,
    kBackTab,
    kResize,  // the terminal's size changed: no key at all
    kF1,      // kF1 + n - 1 is function key n, up to 64
    // From here on, codes a front end defines when it runs (defineCode), and
    // any other key it passes on (a key press without a keystroke).
    kFirstDefined = 0x1000,
};
}  // namespace code
constexpr int functionCode(int n)
{
    return code::kF1 + n - 1;
}

// The escape sequences terminals send for the keys the line editor needs, in
// every form known to be sent. The terminal defines them for ncurses where its
// description lacks them; plain text, which reads them as typed, decodes them.
struct KeySequences {
    const char* extendedName;  // the terminal description's own name for the key, or null
    int code;                  // the decoder's fixed code (code::), or 0 for a key without one
    std::string keystroke;     // for a key without a fixed code
    std::vector<const char*> sequences;
};
const std::vector<KeySequences>& keySequences();

// What a piece of input means.
struct KeyEvent {
    enum class Kind {
        kKeystroke,  // a keystroke for the queue
        kPress,      // a key press without a keystroke (an unknown key): it ends a pause
        kRefused,    // a character code page 437 lacks: a beep, and a press without keystroke
        kSuspend,    // Ctrl+Z
    };
    Kind kind = Kind::kKeystroke;
    std::string keystroke;  // kKeystroke: one character 1-255, or 0 and a scan code
    bool operator==(const KeyEvent&) const = default;
};

class KeyDecoder {
public:
    KeyDecoder();

    // A code from code::kFirstDefined on that the front end hands out when it
    // runs (for the terminal, ncurses' codes of the extended key names such as
    // kLFT5 and of sequences given with define_key) and the keystroke it is.
    void defineCode(int code, std::string keystroke);

    // Input that no terminal library has translated (plain text): the escape
    // sequences of keySequences() are their keys; any other is a press. Esc
    // and a character that begins no sequence are Esc, then the character.
    void readSequences();

    // One value: a byte, a code, or below 0 nothing. Events are appended to `out`.
    void feed(int code, std::vector<KeyEvent>& out);

    // No more input is there right now: an Esc waiting alone is Esc; a character
    // or an escape sequence cut short is dropped.
    void idle(std::vector<KeyEvent>& out);

    // Holds part of an input (an Esc, a character, a sequence) until more comes or idle.
    bool holding() const { return state_ != State::kGround; }
    // Holds part of a character or sequence whose rest may still be on its way
    // (a lone Esc is not: ncurses has waited for a sequence after it already).
    bool awaitingRest() const { return holding() && state_ != State::kEsc; }

private:
    enum class State { kGround, kEsc, kCsi, kCsiBracket, kSs3, kUtf8 };

    void ground(int code, std::vector<KeyEvent>& out);
    void character(std::vector<KeyEvent>& out);
    KeyEvent sequenceEnd();  // the key of the sequence just read, or a press

    std::map<int, std::string> codes_;
    std::map<std::string, std::string> sequences_;  // after Esc, e.g. "[1;5D"
    std::string sequence_;                          // the one being read, after Esc
    State state_ = State::kGround;
    std::string bytes_;  // the character being assembled
    std::size_t need_ = 0;
    bool sequenceBody_ = false;  // an escape sequence's parameters have begun
    bool asTyped_ = false;       // readSequences: no Alt with a letter
};

}  // namespace ruhalo::input

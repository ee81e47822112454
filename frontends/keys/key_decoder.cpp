/*
 * Turns a terminal's bytes and key codes into key events with a small state machine. feed() takes
 * one value at a time: outside any sequence ground() decides what it is; after an Esc the bytes
 * gather in sequence_ until a final byte, and sequenceEnd() looks them up; the bytes of a UTF-8
 * character gather in bytes_ until character() maps them to code page 437. idle() settles whatever
 * is half read when the caller says input has paused. The constructor fills codes_, and
 * readSequences() copies keystrokes out of it, so a change to one of the table's codes has to come
 * before that call.
 */
#include "frontends/keys/key_decoder.hpp"

#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace ruhalo::input {
namespace {

KeyEvent stroke(std::string keystroke)
{
    return {KeyEvent::Kind::kKeystroke, std::move(keystroke)};
}

KeyEvent stroke(char c)
{
    return stroke(std::string(1, c));
}

KeyEvent press()
{
    return {KeyEvent::Kind::kPress, {}};
}

KeyEvent refused()
{
    return {KeyEvent::Kind::kRefused, {}};
}

bool isLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Longer ones are no key: only their length is kept track of.
constexpr std::size_t kLongestSequence = 16;

}  // namespace

const std::vector<KeySequences>& keySequences()
{
    using namespace ruhalo::key;
    // A row with code 0 carries its own keystroke; the others leave it empty and get theirs from
    // codes_. Each sequence has to start with Esc, since readSequences() cuts the first character
    // off unseen.
    static const std::vector<KeySequences> table = {
        {"kLFT5", 0, extended(kCtrlLeft), {"\x1b[1;5D", "\x1b[5D", "\x1bOd", "\x1bO5D"}},
        {"kRIT5", 0, extended(kCtrlRight), {"\x1b[1;5C", "\x1b[5C", "\x1bOc", "\x1bO5C"}},
        {"kEND5",
         0,
         extended(kCtrlEnd),
         {"\x1b[1;5F", "\x1b[4;5~", "\x1b[8;5~", "\x1b[8^", "\x1bO5F"}},
        {nullptr, code::kUp, {}, {"\x1b[A", "\x1bOA"}},
        {nullptr, code::kDown, {}, {"\x1b[B", "\x1bOB"}},
        {nullptr, code::kRight, {}, {"\x1b[C", "\x1bOC"}},
        {nullptr, code::kLeft, {}, {"\x1b[D", "\x1bOD"}},
        {nullptr, code::kHome, {}, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
        {nullptr, code::kEnd, {}, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
        {nullptr, code::kIns, {}, {"\x1b[2~"}},
        {nullptr, code::kDel, {}, {"\x1b[3~"}},
        {nullptr, code::kPgUp, {}, {"\x1b[5~"}},
        {nullptr, code::kPgDn, {}, {"\x1b[6~"}},
        {nullptr, functionCode(1), {}, {"\x1bOP", "\x1b[11~", "\x1b[[A"}},
        {nullptr, functionCode(2), {}, {"\x1bOQ", "\x1b[12~", "\x1b[[B"}},
        {nullptr, functionCode(3), {}, {"\x1bOR", "\x1b[13~", "\x1b[[C"}},
        {nullptr, functionCode(4), {}, {"\x1bOS", "\x1b[14~", "\x1b[[D"}},
        {nullptr, functionCode(5), {}, {"\x1b[15~", "\x1b[[E"}},
        {nullptr, functionCode(6), {}, {"\x1b[17~"}},
        {nullptr, functionCode(7), {}, {"\x1b[18~"}},
        {nullptr, functionCode(8), {}, {"\x1b[19~"}},
        {nullptr, functionCode(9), {}, {"\x1b[20~"}},
        {nullptr, functionCode(10), {}, {"\x1b[21~"}},
        {nullptr, functionCode(11), {}, {"\x1b[23~"}},
        {nullptr, functionCode(12), {}, {"\x1b[24~"}},
    };
    return table;
}

KeyDecoder::KeyDecoder()
{
    using namespace ruhalo::key;
    const std::pair<int, std::uint8_t> scans[] = {
        {code::kHome, kHome}, {code::kEnd, kEnd},   {code::kIns, kIns},   {code::kDel, kDel},
        {code::kUp, kUp},     {code::kDown, kDown}, {code::kLeft, kLeft}, {code::kRight, kRight},
        {code::kPgUp, kPgUp}, {code::kPgDn, kPgDn},
    };
    for (auto [code, scan] : scans) codes_[code] = extended(scan);
    for (int n = 1; n <= 12; ++n) codes_[functionCode(n)] = function(n);
    codes_[code::kBackspace] = std::string(1, kBackspace);
    codes_[code::kEnter] = std::string(1, kEnter);
    // Shift+Tab gives the same keystroke as Tab, so the two cannot be told apart in the queue.
    codes_[code::kBackTab] = std::string(1, kTab);
}

void KeyDecoder::defineCode(int code, std::string keystroke)
{
    codes_[code] = std::move(keystroke);
}

void KeyDecoder::readSequences()
{
    asTyped_ = true;
    for (const KeySequences& key : keySequences()) {
        // The constructor has given each fixed code in the table a keystroke, so codes_[] finds an
        // entry here. A new row with another code would need one there too, or its sequences would
        // map to an empty keystroke.
        const std::string& keystroke = key.code != 0 ? codes_[key.code] : key.keystroke;
        for (std::string_view sequence : key.sequences) {
            // The key is stored without its Esc because sequence_ never holds it: ground() only
            // changes the state on 27, and gathering starts with the byte after it.
            sequences_[std::string{sequence.substr(1)}] = keystroke;
        }
    }
}

KeyEvent KeyDecoder::sequenceEnd()
{
    // Without readSequences() the map is empty and each sequence ends as a plain press. One that
    // ran past kLongestSequence has only its first 16 bytes here, more than the table's longest
    // (five, as in "[1;5D"), so it matches no key.
    const auto it = sequences_.find(sequence_);
    sequence_.clear();
    return it != sequences_.end() ? stroke(it->second) : press();
}

void KeyDecoder::feed(int code, std::vector<KeyEvent>& out)
{
    if (code < 0) return;  // ERR: nothing
    // Stored before the switch, so that the final byte is part of what sequenceEnd() looks up.
    // Ctrl+Left as 27 [ 1 ; 5 D goes from kEsc to kCsi at the bracket, stays there for "1;5", and
    // ends at D with "[1;5D". Key codes above 0xFF are left out, as the cast to char would cut
    // them down to some other byte.
    if (state_ != State::kGround && state_ != State::kUtf8 && sequence_.size() < kLongestSequence &&
        code <= 0xFF) {
        sequence_ += static_cast<char>(code);
    }
    switch (state_) {
        case State::kGround:
            ground(code, out);
            return;
        case State::kEsc:
            // Set first, because ground() below may choose a new state of its own: on Esc Esc the
            // first goes out as a keystroke and the second is held again.
            state_ = State::kGround;
            if (code == '[') {
                state_ = State::kCsi;
                return;
            }
            // Tested before the letters, so Alt with a capital O waits in kSs3 until more input or
            // idle() settles it.
            if (code == 'O') {
                state_ = State::kSs3;
                return;
            }
            sequence_.clear();
            // Typed as it comes (plain text), Esc and a letter are those two
            // keys: the line editor's Esc, then the letter.
            if (isLetter(code) && !asTyped_) {
                // Alt with a letter: the terminal sends Esc and the letter together.
                out.push_back(stroke(key::extended(key::altLetterScan(static_cast<char>(code)))));
                return;
            }
            out.push_back(stroke(key::kEsc));
            ground(code, out);
            return;
        case State::kCsi:
            // An escape sequence no key's (one the terminal library did not know): swallowed whole,
            // one key press.
            if (code == '[' && !sequenceBody_) {
                // Only right after Esc [ does a second bracket lead here; once parameters have
                // begun it is a final byte like any other.
                state_ = State::kCsiBracket;  // the Linux console's F1-F5: Esc [ [ A
                return;
            }
            if (code >= 0x20 && code <= 0x3F) {
                sequenceBody_ = true;  // parameters and intermediates
                return;
            }
            // Cleared for the next sequence, which must start without parameters. The fall into
            // kSs3 does no harm: 0x30 to 0x3F have returned above, so the test there holds only
            // for Esc O.
            sequenceBody_ = false;
            [[fallthrough]];
        case State::kSs3:
            if (code >= 0x30 && code <= 0x3F) return;  // a parameter (Esc O 5 D: Ctrl+Left)
            [[fallthrough]];
        case State::kCsiBracket:
            // The sequence ends here; a byte that is not its final byte is read anew.
            state_ = State::kGround;
            // A control byte, a byte above 0x7E or a key code cuts the sequence off. It counts as
            // one press and the value is not lost: in Esc [ 1 Esc the second Esc starts a new
            // sequence.
            if (code < 0x40 || code > 0x7E) {
                sequence_.clear();
                out.push_back(press());
                ground(code, out);
            } else {
                out.push_back(sequenceEnd());
            }
            return;
        case State::kUtf8:
            if (code >= 0x80 && code <= 0xBF) {
                bytes_ += static_cast<char>(code);
                if (bytes_.size() == need_) character(out);
                return;
            }
            // Cut short: the bytes so far are no character.
            bytes_.clear();
            // The byte that broke the character off still counts: 0xC3 followed by 'a' gives a
            // refusal, then the keystroke a.
            state_ = State::kGround;
            out.push_back(refused());
            ground(code, out);
            return;
    }
}

void KeyDecoder::ground(int code, std::vector<KeyEvent>& out)
{
    if (code >= code::kFirst) {
        if (code == code::kResize) return;
        // Looked up with find(), so an unknown code adds no empty entry. It still goes out as a
        // press, as F13 does unless defineCode() has given it a keystroke.
        auto it = codes_.find(code);
        out.push_back(it != codes_.end() ? stroke(it->second) : press());
        return;
    }
    switch (code) {
        case 0:
            out.push_back(press());
            return;  // Ctrl+Space: no character
        case 27:
            state_ = State::kEsc;
            return;
        case 26:
            out.push_back({KeyEvent::Kind::kSuspend, {}});
            return;
        case 127:
            out.push_back(stroke(key::kBackspace));
            return;  // Backspace as ^?
        case 10:
            out.push_back(stroke(key::kEnter));
            return;  // a pasted line end
        default:
            break;
    }
    // The remaining control characters pass as their own keystrokes, such as 9 for Tab and 13 for
    // Enter.
    if (code < 0x80) {
        out.push_back(stroke(static_cast<char>(code)));
        return;
    }
    // The first byte of a UTF-8 character, or a byte that starts none.
    need_ = code >= 0xC2 && code <= 0xDF   ? 2
            : code >= 0xE0 && code <= 0xEF ? 3
            : code >= 0xF0 && code <= 0xF4 ? 4
                                           : 0;
    // 0x80 to 0xC1 and 0xF5 to 0xFF start no character: each is refused alone and the state stays
    // at ground.
    if (need_ == 0) {
        out.push_back(refused());
        return;
    }
    bytes_.assign(1, static_cast<char>(code));
    state_ = State::kUtf8;
}

void KeyDecoder::character(std::vector<KeyEvent>& out)
{
    char32_t ch = 0;
    const std::size_t length = cp437::decodeUtf8(bytes_, ch);
    // feed() has only checked that the later bytes lie in 0x80 to 0xBF, so an overlong form such
    // as E0 80 80 gets this far and has to be caught here. A genuine U+FFFD is refused as well.
    const bool whole = length == bytes_.size() && ch != 0xFFFD;
    bytes_.clear();
    state_ = State::kGround;
    const auto code = whole ? cp437::fromUnicode(ch) : std::nullopt;
    if (code) {
        // The keystroke is the single code page 437 byte: é arrives as C3 A9 and goes out as 0x82.
        out.push_back(stroke(static_cast<char>(*code)));
    } else {
        out.push_back(refused());
    }
}

void KeyDecoder::idle(std::vector<KeyEvent>& out)
{
    switch (state_) {
        case State::kGround:
            return;
        case State::kEsc:
            out.push_back(stroke(key::kEsc));
            break;
        case State::kSs3:
            // Esc and O with nothing after it: Alt with O, or as typed Esc and O.
            if (asTyped_) {
                out.push_back(stroke(key::kEsc));
                out.push_back(stroke('O'));
            } else {
                out.push_back(stroke(key::extended(key::altLetterScan('o'))));
            }
            break;
        case State::kCsi:
        case State::kCsiBracket:
            out.push_back(press());
            break;
        case State::kUtf8:
            out.push_back(refused());
            break;
    }
    bytes_.clear();
    sequence_.clear();
    // A sequence cut off among its parameters leaves this set; kept, it would make the next Esc [
    // [ A end at its second bracket.
    sequenceBody_ = false;
    state_ = State::kGround;
}

}  // namespace ruhalo::input

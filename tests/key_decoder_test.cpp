// The key decoder as the terminal drives it: ncurses' codes through the
// terminal's mapping (curses_keys), and bytes as plain text reads them.
#include "frontends/keys/key_decoder.hpp"

#include <curses.h>
#include <gtest/gtest.h>

#include <random>

#include "console/keys.hpp"
#include "frontends/terminal/curses_keys.hpp"

namespace ruhalo::term {
namespace {

using input::KeyDecoder;
using input::KeyEvent;
using Kind = KeyEvent::Kind;

// Feeds the values from wgetch as one burst of input, then the pause after it.
std::vector<KeyEvent> decode(KeyDecoder& decoder, std::initializer_list<int> codes)
{
    std::vector<KeyEvent> out;
    for (int c : codes) decoder.feed(decoderCode(c), out);
    decoder.idle(out);
    return out;
}

// Uses a new decoder for each call, so nothing held or defined by an earlier case can affect the
// result.
std::vector<KeyEvent> decode(std::initializer_list<int> codes)
{
    KeyDecoder decoder;
    return decode(decoder, codes);
}

std::vector<KeyEvent> decodeBytes(std::string_view bytes, bool sequences = false)
{
    KeyDecoder decoder;
    if (sequences) decoder.readSequences();
    std::vector<KeyEvent> out;
    // Plain char may be signed, in which case the byte 0xC3 would reach the decoder as -61 instead
    // of 195.
    for (char c : bytes) decoder.feed(static_cast<unsigned char>(c), out);
    decoder.idle(out);
    return out;
}

KeyEvent stroke(std::string s)
{
    return {Kind::kKeystroke, std::move(s)};
}

// Builds a string of one character. Extended keys need the string overload instead, because their
// text is two characters long and begins with code 0.
KeyEvent stroke(char c)
{
    return stroke(std::string(1, c));
}

const KeyEvent kPress{Kind::kPress, {}};
const KeyEvent kRefused{Kind::kRefused, {}};

// Terminals differ in what they send for the same key, so several codes share one result: 8, 127
// and KEY_BACKSPACE are all Backspace, and 13, 10 and KEY_ENTER are all Enter.
TEST(KeyDecoder, ControlKeysOfTheLineEditor)
{
    struct Case {
        int code;
        char keystroke;
    } cases[] = {
        {3, key::kCtrlC},
        {2, key::kCtrlB},
        {5, key::kCtrlE},
        {6, key::kCtrlF},
        {11, key::kCtrlK},
        {14, key::kCtrlN},
        {18, key::kCtrlR},
        {21, key::kCtrlU},
        {9, key::kTab},
        {13, key::kEnter},
        {10, key::kEnter},  // a pasted line end
        {8, key::kBackspace},
        {127, key::kBackspace},
        {KEY_BACKSPACE, key::kBackspace},
        {KEY_ENTER, key::kEnter},
        {'a', 'a'},
        {' ', ' '},
        {'~', '~'},
    };
    for (auto [code, keystroke] : cases) {
        EXPECT_EQ(decode({code}), std::vector{stroke(keystroke)}) << "code " << code;
    }
}

// KEY_A1 and KEY_C1 are the upper left and lower left keys of the keypad, so they count as Home
// and End.
TEST(KeyDecoder, ExtendedKeysFromNcursesCodes)
{
    using namespace ruhalo::key;
    struct Case {
        int code;
        std::uint8_t scan;
    } cases[] = {
        {KEY_HOME, kHome},  {KEY_END, kEnd},    {KEY_IC, kIns},    {KEY_DC, kDel},
        {KEY_UP, kUp},      {KEY_DOWN, kDown},  {KEY_LEFT, kLeft}, {KEY_RIGHT, kRight},
        {KEY_PPAGE, kPgUp}, {KEY_NPAGE, kPgDn}, {KEY_A1, kHome},   {KEY_C1, kEnd},
        {KEY_F(1), kF1},    {KEY_F(10), kF10},  {KEY_F(11), kF11}, {KEY_F(12), kF12},
    };
    for (auto [code, scan] : cases) {
        EXPECT_EQ(decode({code}), std::vector{stroke(extended(scan))}) << "code " << code;
    }
    // A key the game has no use for is still a key press (it ends a pause).
    EXPECT_EQ(decode({KEY_F(13)}), std::vector{kPress});
    // A resize arrives through the same input call as keys but nobody pressed anything, so it must
    // give no event at all; a press here would end a pause.
    EXPECT_TRUE(decode({KEY_RESIZE}).empty());
}

TEST(KeyDecoder, CodesDefinedWhenTheProgramRuns)
{
    KeyDecoder decoder;
    decoder.defineCode(decoderCode(550), key::extended(key::kCtrlLeft));
    decoder.defineCode(decoderCode(KEY_MAX + 0x401), key::extended(key::kCtrlEnd));
    EXPECT_EQ(
        decode(decoder, {550, KEY_MAX + 0x401}),
        (std::vector{stroke(key::extended(key::kCtrlLeft)), stroke(key::extended(key::kCtrlEnd))}));
    EXPECT_EQ(decode(decoder, {551}), std::vector{kPress});
}

// Each character is several bytes of input but must come out as one keystroke of one byte: "ä" is
// fed as C3 A4 and becomes 84, and the three bytes of "█" become DB.
TEST(KeyDecoder, Utf8CharactersBecomeCodePage437)
{
    EXPECT_EQ(
        decodeBytes("äöåÄÖÅéü£"),
        (std::vector{stroke('\x84'), stroke('\x94'), stroke('\x86'), stroke('\x8E'), stroke('\x99'),
                     stroke('\x8F'), stroke('\x82'), stroke('\x81'), stroke('\x9C')}));
    EXPECT_EQ(decodeBytes("█░ß"), (std::vector{stroke('\xDB'), stroke('\xB0'), stroke('\xE1')}));
}

TEST(KeyDecoder, CharactersTheCodePageLacksAreRefusedNeverMistyped)
{
    // The number of refusals follows the first byte. C0 can never start a character, so it is
    // refused at once and the 80 after it is refused on its own, giving two. E0 may start one, so
    // all three bytes are collected before the form is found overlong, giving a single refusal.
    // When a character is cut short by "a", the broken part is refused and the "a" is still typed.
    struct Case {
        std::string_view bytes;
        std::vector<KeyEvent> events;
    } cases[] = {
        {"€", {kRefused}},
        {"😀", {kRefused}},
        {"\xC3", {kRefused}},  // cut short by the pause
        {"\xC3"
         "a",
         {kRefused, stroke('a')}},           // cut short by another character
        {"\x80", {kRefused}},                // a continuation byte alone
        {"\xC0\x80", {kRefused, kRefused}},  // an overlong form: no valid first byte
        {"\xE0\x80\x80", {kRefused}},        // overlong in three bytes
        {"\xED\xA0\x80", {kRefused}},        // a surrogate
        {"\xFF", {kRefused}},
        {"\xE2\x82", {kRefused}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeBytes(c.bytes), c.events) << testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoder, EscAloneAltWithALetterAndUnknownSequences)
{
    using namespace ruhalo::key;
    // After Esc, a letter of either case is Alt with that letter, while a digit leaves Esc and the
    // digit as two keystrokes. "O" is both a letter and the start of a sequence: alone before the
    // pause it is Alt+O, but followed by "P" the whole is one press. Some literals are split
    // because a hex escape would otherwise take in the "a" or "1" after it.
    struct Case {
        std::string_view bytes;
        std::vector<KeyEvent> events;
    } cases[] = {
        {"\x1b", {stroke(kEsc)}},
        {"\x1b\x1b", {stroke(kEsc), stroke(kEsc)}},
        {"\x1b"
         "a",
         {stroke(extended(altLetterScan('a')))}},
        {"\x1b"
         "Q",
         {stroke(extended(altLetterScan('q')))}},
        {"\x1bO", {stroke(extended(altLetterScan('o')))}},
        {"\x1b"
         "1",
         {stroke(kEsc), stroke('1')}},
        {"\x1b\xC3\xA4", {stroke(kEsc), stroke('\x84')}},
        // Sequences ncurses did not know are one key press, never typed text.
        {"\x1b[1;5D", {kPress}},
        {"\x1b[15;2~", {kPress}},
        {"\x1b[[A", {kPress}},
        {"\x1bOP", {kPress}},
        {"\x1b[1;5Dx", {kPress, stroke('x')}},
        {"\x1b[", {kPress}},
        {"\x1b[12", {kPress}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeBytes(c.bytes), c.events) << testing::PrintToString(c.bytes);
    }
    // Holding means that something is kept back; awaitingRest means that more bytes are still due.
    // A lone Esc is only held, while C3 is the first half of a two-byte character and has to wait
    // for its second byte.
    std::vector<KeyEvent> out;
    KeyDecoder decoder;
    decoder.feed(27, out);
    EXPECT_TRUE(decoder.holding());
    EXPECT_FALSE(decoder.awaitingRest());  // ncurses has waited the escape delay already
    decoder.feed(0xC3, out);
    EXPECT_TRUE(decoder.awaitingRest());
}

// Input no terminal library has translated (plain text reads what the
// terminal sends as typed): every form of the editor's keys in the shared
// table is that key; any other sequence stays one press, swallowed whole.
TEST(KeyDecoder, SequencesReadAsTypedAreTheirKeys)
{
    using namespace ruhalo::key;
    struct Case {
        std::string_view bytes;
        std::vector<KeyEvent> events;
    } cases[] = {
        {"\x1b[D", {stroke(extended(kLeft))}},
        {"\x1bOC", {stroke(extended(kRight))}},
        {"\x1b[H", {stroke(extended(kHome))}},
        {"\x1b[1~", {stroke(extended(kHome))}},
        {"\x1bOF", {stroke(extended(kEnd))}},
        {"\x1b[2~", {stroke(extended(kIns))}},
        {"\x1b[3~", {stroke(extended(kDel))}},
        {"\x1b[A", {stroke(extended(kUp))}},
        {"\x1b[1;5D", {stroke(extended(kCtrlLeft))}},
        {"\x1bO5C", {stroke(extended(kCtrlRight))}},
        {"\x1b[8^", {stroke(extended(kCtrlEnd))}},
        {"\x1b[[A", {stroke(function(1))}},
        {"\x1b[24~", {stroke(function(12))}},
        {"1\x1b[D2", {stroke('1'), stroke(extended(kLeft)), stroke('2')}},
        {"\x1b[99z", {kPress}},
        {"\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1D", {kPress}},  // too long for a key
        {"\x1bOz", {kPress}},
        {"\x1b[3", {kPress}},  // cut short
        {"\x1b", {stroke(kEsc)}},
        // Esc and a letter typed: Esc (the line cleared), then the letter.
        {"\x1b"
         "b",
         {stroke(kEsc), stroke('b')}},
        {"x\x1bq", {stroke('x'), stroke(kEsc), stroke('q')}},
        {"\x1bO", {stroke(kEsc), stroke('O')}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeBytes(c.bytes, true), c.events) << testing::PrintToString(c.bytes);
    }
    // Every sequence of the table is a keystroke.
    for (const input::KeySequences& key : input::keySequences()) {
        for (std::string_view sequence : key.sequences) {
            const std::vector<KeyEvent> events = decodeBytes(sequence, true);
            ASSERT_EQ(events.size(), 1u) << testing::PrintToString(sequence);
            EXPECT_EQ(events[0].kind, Kind::kKeystroke) << testing::PrintToString(sequence);
        }
    }
}

TEST(KeyDecoder, TheTerminalDefinesEachSequenceByItsNcursesCode)
{
    // The codes the terminal gives ncurses for the table's sequences come back
    // as the same keys of the decoder, and ncurses' codes stay apart from them.
    for (const input::KeySequences& key : input::keySequences()) {
        if (key.code == 0) continue;
        const int curses = cursesCode(key.code);
        ASSERT_GE(curses, KEY_MIN) << key.sequences[0];
        EXPECT_EQ(decoderCode(curses), key.code) << key.sequences[0];
    }
    EXPECT_EQ(decoderCode(KEY_F(13)), input::functionCode(13));
    EXPECT_EQ(decoderCode('a'), 'a');
    EXPECT_EQ(decoderCode(ERR), ERR);
    EXPECT_GE(decoderCode(KEY_MAX + 1), input::code::kFirstDefined);
    EXPECT_NE(decoderCode(KEY_MAX + 1), decoderCode(KEY_MAX + 2));
}

// The line feed at the end of pasted text comes out as Enter, so a pasted line is entered just
// like a typed one.
TEST(KeyDecoder, PastedTextIsTyping)
{
    EXPECT_EQ(
        decodeBytes("tuli vesi\n"),
        (std::vector{stroke('t'), stroke('u'), stroke('l'), stroke('i'), stroke(' '), stroke('v'),
                     stroke('e'), stroke('s'), stroke('i'), stroke(key::kEnter)}));
}

TEST(KeyDecoder, CtrlZSuspendsAndCtrlSpaceTypesNothing)
{
    EXPECT_EQ(decode({26}), (std::vector{KeyEvent{Kind::kSuspend, {}}}));
    // Code 0 marks an extended key inside a keystroke, so it cannot be passed on as a character;
    // it only counts as a press.
    EXPECT_EQ(decode({0}), std::vector{kPress});
}

// Any input at all gives only well-formed keystrokes: one character 1-255, or
// code 0 and a scan code; after a pause nothing is held.
TEST(KeyDecoder, ArbitraryInputGivesOnlyWellFormedKeystrokes)
{
    std::mt19937 random{12345};
    std::uniform_int_distribution<int> byte{0, 255};
    std::uniform_int_distribution<int> kind{0, 9};
    KeyDecoder decoder;
    decoder.defineCode(decoderCode(600), key::extended(key::kCtrlRight));
    for (int round = 0; round < 2000; ++round) {
        std::vector<KeyEvent> out;
        const int length = 1 + round % 12;
        for (int i = 0; i < length; ++i) {
            const int k = kind(random);
            const int code = k == 0 ? KEY_MIN + byte(random) * 2 : k == 1 ? 27 : byte(random);
            decoder.feed(decoderCode(code), out);
        }
        decoder.idle(out);
        EXPECT_FALSE(decoder.holding());
        for (const KeyEvent& e : out) {
            if (e.kind != Kind::kKeystroke) {
                EXPECT_TRUE(e.keystroke.empty());
                continue;
            }
            const bool character = e.keystroke.size() == 1 && e.keystroke[0] != '\0';
            const bool extendedKey = e.keystroke.size() == 2 && e.keystroke[0] == '\0';
            EXPECT_TRUE(character || extendedKey) << testing::PrintToString(e.keystroke);
        }
    }
}

}  // namespace
}  // namespace ruhalo::term

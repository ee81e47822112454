// The console on its own: cursor and print rules, the number form, the typed
// line, key waits and pauses, rolls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "console/number_form.hpp"
#include "console/random.hpp"
#include "frontends/headless/headless.hpp"

namespace ruhalo {
namespace {

using std::chrono::milliseconds;

// A console on the headless front end whose script closes the input when
// used up; each wait is begun and played from the script to its end.
struct Rig {
    HeadlessDisplay display;
    // Members are initialised in declaration order, and both keys and con are built from this
    // clock, so it has to stay above them.
    ManualClock clock;
    ScriptedKeyboard keys{clock};
    Console con{clock};

    Rig() { con.openScreen(); }

    // The member hides the free function of the same name, so the call needs its ruhalo:: prefix;
    // the same goes for the three waits below.
    std::string promptLine() { return ruhalo::promptLine(con, keys, display); }
    void waitKey() { ruhalo::waitKey(con, keys, display); }
    void pause(Console::Limit limit = Console::Limit::kNone)
    {
        ruhalo::pause(con, keys, display, limit);
    }
    void waitUntil(milliseconds deadline) { ruhalo::waitUntil(con, keys, display, deadline); }
    std::optional<std::string> pollKey()
    {
        // Hands over the keystrokes given with typeAhead() before polling. Those given with type()
        // stay in the script until something waits.
        keys.giveAhead(con);
        return con.pollKey();
    }
    void flushKeys()
    {
        keys.giveAhead(con);
        con.flushKeys();
    }

    // Rows count from 1 here as they do for the cursor, while the grid counts from 0. Trailing
    // blanks are dropped, so an untouched row and one filled with blanks both read as "".
    std::string text(int row) const
    {
        std::string line;
        for (const Cell& cell : con.grid()[row - 1]) {
            cp437::appendUtf8(line, cp437::toUnicode(cell.glyph));
        }
        // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }
    // Each item is an extended key ("\0" and its scan code) or characters typed one by one.
    void press(const std::vector<std::string>& items)
    {
        for (const auto& item : items) {
            // An extended key must go in as one press; typed character by character, its zero byte
            // and scan code would become two keys.
            if (item.size() == 2 && item[0] == '\0') {
                keys.press(item);
            } else if (item.empty()) {
                // An empty item is a press that yields no character, such as Shift alone. Typing
                // an empty string would add no press at all.
                keys.press(item);
            } else {
                keys.type(item);
            }
        }
    }
};

// Cursor, wrap and scroll

TEST(ConsoleCursor, EightyCharactersAndALineEndAdvanceOneRow)
{
    Rig r;
    // The 80th character does not move the cursor down by itself. If it did, the line end would
    // add a second row and leave the cursor on row 3.
    r.con.printLine(std::string(80, 'a'));
    EXPECT_EQ(r.con.row(), 2);
    EXPECT_EQ(r.con.col(), 1);
}

TEST(ConsoleCursor, ColumnEightyLeavesTheWrapPending)
{
    Rig r;
    r.con.printText(std::string(80, 'a'));
    EXPECT_EQ(r.con.row(), 1);
    EXPECT_EQ(r.con.col(), 81);
    r.con.printText("b");
    EXPECT_EQ(r.text(2), "b");

    Rig placed;
    placed.con.printText(std::string(80, 'a'));
    // Placing the cursor drops the pending wrap, so "b" lands at row 5, column 10, and row 2 stays
    // empty.
    placed.con.placeCursor(5, 10);
    placed.con.printText("b");
    EXPECT_EQ(placed.text(5), std::string(9, ' ') + "b");
    EXPECT_EQ(placed.text(2), "");
}

TEST(ConsoleCursor, LineEndOnRow29ScrollsAndKeepsRow30)
{
    Rig r;
    // Row 30 lies outside the scrolled area. The line end on row 29 moves rows 2 to 29 up by one:
    // "first" is lost, "second" reaches row 1 and "last" row 28, while "bottom" stays.
    r.con.placeCursor(30, 1);
    r.con.printText("bottom");
    r.con.placeCursor(1, 1);
    r.con.printLine("first");
    r.con.printLine("second");
    r.con.placeCursor(29, 1);
    r.con.printLine("last");
    EXPECT_EQ(r.text(1), "second");
    EXPECT_EQ(r.text(28), "last");
    EXPECT_EQ(r.text(29), "");
    EXPECT_EQ(r.text(30), "bottom");
    EXPECT_EQ(r.con.row(), 29);

    // From row 30 a line end scrolls and lands on row 29.
    r.con.placeCursor(30, 7);
    r.con.printLine();
    EXPECT_EQ(r.con.row(), 29);
    EXPECT_EQ(r.text(27), "last");
    EXPECT_EQ(r.text(30), "bottom");

    // Unlike a scroll, clearing the screen also empties row 30. It sends the cursor back to row 1
    // but keeps the current colour.
    r.con.setColor(14);
    r.con.clearScreen();
    EXPECT_EQ(r.text(30), "");
    EXPECT_EQ(r.con.color(), 14);
    EXPECT_EQ(r.con.row(), 1);
}

TEST(ConsoleCursor, FitRuleMovesLongItemsToTheNextRow)
{
    Rig r;
    r.con.placeCursor(1, 75);
    r.con.printText("123456");  // exactly the six cells left
    EXPECT_EQ(r.con.row(), 1);
    r.con.printText("");  // an empty item fits even in the pending column
    EXPECT_EQ(r.con.row(), 1);
    EXPECT_EQ(r.con.col(), 81);
    r.con.placeCursor(3, 75);
    // Seven characters do not fit in the six cells from column 75, so the item moves whole to row
    // 4 rather than being split.
    r.con.printText("1234567");
    EXPECT_EQ(r.text(4), "1234567");
    // Longer than a row from column 1: wraps character by character.
    r.con.placeCursor(6, 1);
    // No row could hold 85 characters, so moving the item down would not help: 80 fill row 6 and
    // five go on to row 7.
    r.con.printText(std::string(85, 'x'));
    EXPECT_EQ(r.text(7), "xxxxx");
}

TEST(ConsoleCursor, ColoursStayWithTheirCells)
{
    Rig r;
    r.con.setColor(10);
    r.con.printText("a");
    r.con.setColor(14);
    r.con.printText("b");
    EXPECT_EQ(r.con.grid()[0][0].color, 10);
    EXPECT_EQ(r.con.grid()[0][1].color, 14);
    // A cell that was never printed keeps colour 0, whatever the current colour is.
    EXPECT_EQ(r.con.grid()[0][2].color, 0);
}

TEST(ConsoleZones, NumberColumnAfterEachLabelLength)
{
    struct Case {
        int labelLength;
        int row;
        int col;  // where the number's sign stands
    };
    // Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. A label of 13 leaves the cursor
    // in column 14, so the number goes to 15; a label of 14 leaves it on 15, already a zone start,
    // and it moves a full zone on to 29. From column 57 onwards there is no further zone on the
    // row, so a label of 56 sends the number to row 2.
    const Case cases[] = {{9, 1, 15},  {13, 1, 15}, {14, 1, 29}, {16, 1, 29}, {18, 1, 29},
                          {21, 1, 29}, {28, 1, 43}, {41, 1, 43}, {42, 1, 57}, {54, 1, 57},
                          {55, 1, 57}, {56, 2, 1},  {70, 2, 1},  {80, 2, 1}};
    for (const Case& c : cases) {
        Rig r;
        r.con.printZoned(std::string(static_cast<std::size_t>(c.labelLength), 'L'));
        EXPECT_EQ(r.con.row(), c.row) << "label of " << c.labelLength;
        EXPECT_EQ(r.con.col(), c.col) << "label of " << c.labelLength;
    }
}

TEST(ConsoleZones, ZoneBlanksOverwriteAndTheNumberEndsTheLine)
{
    Rig r;
    // The label takes nine cells, each ä counting as one although it is two bytes in UTF-8. The
    // blanks up to column 14 must wipe out the marks left there, and the number's sign cell is
    // column 15.
    r.con.printText(std::string(14, '#'));
    r.con.placeCursor(1, 1);
    r.con.printZoned(" Päivä : ");
    r.con.printNumber(12);
    EXPECT_EQ(r.text(1), " Päivä :       12");
    EXPECT_EQ(r.con.row(), 2);
    EXPECT_EQ(r.con.col(), 1);
}

TEST(ConsoleNumbers, NumericOutputForm)
{
    // The first character is the sign's place, a blank or a minus, and negative zero gets the
    // blank. Values are rounded to seven significant digits, ties away from zero: 12345685 becomes
    // 1.234569E+07, where ties to even would give 1.234568E+07. Whole numbers of up to seven
    // digits are written out, larger ones take an exponent, and the zero before a decimal point is
    // left off.
    const std::pair<float, const char*> cases[] = {
        {1500.0f, " 1500"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {-350.0f, "-350"},
        {250000.0f, " 250000"},
        {1234567.0f, " 1234567"},
        {1234567.5f, " 1234568"},  // a tie rounds away from zero
        {-1234567.5f, "-1234568"},
        {1234566.5f, " 1234567"},  // ties to even would keep 6
        {12345685.0f, " 1.234569E+07"},
        {9999999.0f, " 9999999"},
        {10000000.0f, " 1E+07"},
        {12345678.0f, " 1.234568E+07"},
        {16777216.0f, " 1.677722E+07"},
        {-25000000.0f, "-2.5E+07"},
        {-10000000.0f, "-1E+07"},
        {1.0e11f, " 1E+11"},  // 99999997952 rounds up to a power of ten
        {0.5f, " .5"},
        {0.05f, " .05"},
        {0.125f, " .125"},
        {-0.25f, "-.25"},
        {1.5f, " 1.5"},
        {0.1f, " .1"},
        {1e-7f, " .0000001"},
        {0.00000001f, " 1E-08"},
        {1.0e20f, " 1E+20"},
        {3.4028235e38f, " 3.402823E+38"},
        {1.0e-30f, " 1E-30"},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(numberForm(value), shown) << "value " << value;
}

TEST(ConsoleNumbers, PrintNumberAddsOneBlankAndFits)
{
    Rig r;
    // The closing blank counts towards the fit. " 1500" alone would fill columns 76 to 80 exactly,
    // yet the item moves to row 2, and the line end then leaves the cursor on row 3.
    r.con.placeCursor(1, 76);
    r.con.printNumber(1500);  // " 1500 " needs six cells, five are left
    EXPECT_EQ(r.text(1), "");
    EXPECT_EQ(r.text(2), " 1500");
    EXPECT_EQ(r.con.grid()[1][5].glyph, ' ');
    EXPECT_EQ(r.con.row(), 3);
}

// The typed line

TEST(ConsoleParser, TypedLines)
{
    // No value means the line is refused. That happens for a comma outside quotes and for anything
    // but blanks after a closing quote. Blanks around an unquoted text are trimmed, while those
    // inside quotes are kept.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"1", "1"},
        {"   1   ", "1"},
        {"\"1\"", "1"},
        {"  \"1\"   ", "1"},
        {"\" 1 \"", " 1 "},
        {"\" ab", " ab"},  // no closing quote: to the end, blanks kept
        {"\"\"", ""},
        {"", ""},
        {"     ", ""},
        {"a\"b\"", "a\"b\""},  // a quote after the first character is just a character
        {"tuli vesi", "tuli vesi"},
        {"1,2", std::nullopt},
        {",", std::nullopt},
        {"1 ,", std::nullopt},
        {"\"1\" x", std::nullopt},
        {"\"1\",", std::nullopt},
        {"\"1,2\"", "1,2"},
    };
    for (const auto& [line, result] : cases) EXPECT_EQ(parseTypedLine(line), result) << line;
}

TEST(ConsolePrompt, RejectedLineShowsRedoFromStartAndAsksAgain)
{
    Rig r;
    r.con.setColor(7);
    // Both lines are loaded at once because a single promptLine() call takes them both: it refuses
    // the first for its comma and goes on asking until a line is accepted.
    r.keys.type("1,2\r1\r");
    EXPECT_EQ(r.promptLine(), "1");
    EXPECT_EQ(r.text(1), "? 1,2");
    EXPECT_EQ(r.text(2), "");
    EXPECT_EQ(r.text(3), "Redo from start");
    EXPECT_EQ(r.text(4), "? 1");
    EXPECT_EQ(r.con.row(), 5);
    EXPECT_EQ(r.con.grid()[2][0].color, 7);
}

TEST(ConsolePrompt, ReturnsLettersAsTypedAndCodePageCharacters)
{
    Rig r;
    r.keys.type("Tuli \x84\x94\r");  // ä and ö as code page 437 keystrokes
    // Keystrokes are single code page 437 bytes, but the returned line is UTF-8, so each of the
    // two letters grows from one byte to two.
    EXPECT_EQ(r.promptLine(), "Tuli äö");
    EXPECT_EQ(r.text(1), "? Tuli äö");
}

std::string ext(std::uint8_t scan)
{
    return key::extended(scan);
}

TEST(ConsoleEditor, KeysInBothModes)
{
    const std::string ins = ext(key::kIns), home = ext(key::kHome), left = ext(key::kLeft),
                      right = ext(key::kRight), del = ext(key::kDel), end = ext(key::kEnd);
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string line;  // the text returned, quoted so blanks count
    };
    // Many lines open with a quote so that the parser keeps outer blanks. The quote is itself a
    // character of the edited line, at position 0, hence Home followed by Right to reach the first
    // letter. In "Left ends insert" the X replaces c and gives abX; had insert mode stayed on, the
    // result would be abXc. In the first Tab case the quote is at 0, so seven blanks reach
    // position 8.
    const Case cases[] = {
        {"overwrite", {"\"abc", home, right, "X"}, "Xbc"},
        {"insert", {"\"abc", home, right, ins, "X"}, "Xabc"},
        {"Ctrl+R is Ins", {"\"abc", home, right, "\x12", "X"}, "Xabc"},
        {"Left ends insert", {"\"abc", ins, left, "X"}, "abX"},
        {"Right ends insert", {"\"abc", home, ins, right, "X"}, "Xbc"},
        {"Home ends insert", {"\"abc", ins, home, right, "X"}, "Xbc"},
        {"End ends insert", {"\"abc", left, ins, end, "X"}, "abcX"},
        {"Esc ends insert", {"\"ab", ins, "\x1b", "\"cd", home, right, "X"}, "Xd"},
        {"typing, Del, Backspace and Tab keep insert",
         {"\"abc", home, right, ins, "X", del, "\x08", "Y"},
         "Ybc"},
        {"Backspace deletes left", {"\"abc", "\x08"}, "ab"},
        {"Backspace at the start deletes under", {"abc", home, "\x08"}, "bc"},
        {"Del", {"\"abc", left, left, del}, "ac"},
        {"Del at the end does nothing", {"\"abc", del}, "abc"},
        {"Right at the end appends a blank", {"\"ab", right, "c"}, "ab c"},
        {"Ctrl+K and Ctrl+N", {"abc", "\x0b", "X", "\x0e", "Y"}, "XbcY"},
        {"Ctrl+Left", {"\"ab cd ef", ext(key::kCtrlLeft), "X"}, "ab cd Xf"},
        {"Ctrl+B twice", {"\"ab cd ef", "\x02", "\x02", "X"}, "ab Xd ef"},
        {"Ctrl+Right", {"ab  cd", home, ext(key::kCtrlRight), "X"}, "ab  Xd"},
        {"Ctrl+F", {"ab-cd", home, "\x06", "X"}, "ab-Xd"},
        {"Ctrl+End", {"abcdef", home, right, right, ext(key::kCtrlEnd)}, "ab"},
        {"Ctrl+E", {"abcdef", left, left, "\x05"}, "abcd"},
        {"Ctrl+End ends insert",
         {"\"abcd", left, left, ins, ext(key::kCtrlEnd), home, right, "X"},
         "Xb"},
        {"Esc clears", {"abc", "\x1b", "d"}, "d"},
        {"Ctrl+U clears", {"abc", "\x15", "d"}, "d"},
        {"Tab to position 8", {"\"", "\t", "x"}, "       x"},
        {"Tab from 8 to 16", {"\"1234567", "\t", "x"}, "1234567        x"},
        {"Tab overwrites", {"\"abcdefghij", home, right, "\t"}, "       hij"},
        {"Tab pushes in insert", {"\"ab", home, right, ins, "\t"}, "       ab"},
        {"function keys do nothing", {"\"a", key::function(1), key::function(12), "b"}, "ab"},
    };
    for (const Case& c : cases) {
        // A new console for each case keeps one case's insert mode, screen and beeps from reaching
        // the next.
        Rig r;
        r.press(c.keys);
        r.keys.type("\r");
        const std::string got = r.promptLine();
        // Lines starting with a quote come back without it.
        EXPECT_EQ(got, c.line) << c.name;
        EXPECT_EQ(r.display.beeps(), 0) << c.name;
    }
}

// The display hears the line and the editing position at each present that
// shows them changed: a paste once, a refused key not at all, the end as an
// empty line.
TEST(ConsoleEditor, TheDisplayIsToldTheLineAndItsPositionAsTheyChange)
{
    using Edit = HeadlessDisplay::Edit;
    Rig r;
    r.display.keepEveryEdit();
    // Both characters are waiting before the prompt starts, so they are shown together and
    // reported as one change, "ab" at 2.
    r.keys.typeAhead("ab");
    r.press({"c", ext(key::kLeft), ext(key::kHome), ext(key::kDel), "\x84", ext(key::kUp),
             ext(key::kEnd), "\r"});
    // The literal is split because a hex escape takes in all the hex digits that follow it, and c
    // is one.
    EXPECT_EQ(r.promptLine(),
              "\xc3\xa4"
              "c");
    ASSERT_GE(r.display.edits().size(), 2u);
    EXPECT_EQ(r.display.edits().back(), (Edit{"", 0})) << "the end, with the frame after it";
    // One more wait after the prompt shows that the empty line is not reported a second time.
    r.press({"x"});
    r.waitKey();
    // Positions count characters, not bytes: after ä, two bytes long, the position is 1. The
    // refused Up between ä and End leaves no entry.
    const std::vector<Edit> told = {
        {"ab", 2},
        {"abc", 3},
        {"abc", 2},
        {"abc", 0},
        {"bc", 0},
        {"\xc3\xa4"
         "c",
         1},
        {"\xc3\xa4"
         "c",
         2},
        {"", 0},
    };
    EXPECT_EQ(r.display.edits(), told);
}

TEST(ConsoleEditor, BeepingKeysLeaveTheLine)
{
    Rig r;
    r.press({"a", ext(key::kUp), ext(key::kDown), ext(key::kPgUp), ext(key::kPgDn),
             ext(key::altLetterScan('x')), "b", "\r"});
    EXPECT_EQ(r.promptLine(), "ab");
    EXPECT_EQ(r.display.beeps(), 5);
}

TEST(ConsoleEditor, TheLineHoldsAtMost255Characters)
{
    Rig r;
    r.keys.type(std::string(254, 'a'));
    // The b is the 255th character. With the line full, whatever would lengthen it beeps, even an
    // insert at its start, while Home and Ins still work silently.
    r.keys.type("bc");  // c is refused
    r.press({ext(key::kRight), "\t", ext(key::kHome), ext(key::kIns), "d", "\r"});
    const std::string line = r.promptLine();
    EXPECT_EQ(line.size(), 255u);
    EXPECT_EQ(line.back(), 'b');
    EXPECT_EQ(r.display.beeps(), 4);  // c, Right at the end, Tab, the inserted d

    Rig tab;
    // The quote counts too, so the line is 250 long and the next tab stop is 256. Five blanks
    // bring it to 255 and the sixth is refused.
    tab.keys.type("\"" + std::string(249, 'a'));
    tab.press({"\t", "\r"});  // five blanks fit, the sixth beeps
    EXPECT_EQ(tab.promptLine(), std::string(249, 'a') + std::string(5, ' '));
    EXPECT_EQ(tab.display.beeps(), 1);
}

TEST(ConsoleEditor, ALongLineWrapsAndScrollsFromRow28)
{
    Rig r;
    r.con.placeCursor(1, 1);
    r.con.printText("top");
    r.con.placeCursor(30, 1);
    r.con.printText("kept");
    r.con.placeCursor(28, 1);
    // The prompt's "? " and 78 a's fill one row, the b's the next, and "cc" needs a third.
    r.keys.type(std::string(78, 'a') + std::string(80, 'b') + "cc");
    // The first row has already scrolled from 28 to 27 when Home is pressed, so the editor must
    // follow the line's start for X to land on it. Enter then scrolls it to 26.
    r.press({ext(key::kHome), "X", "\r"});
    EXPECT_EQ(r.promptLine(), "X" + std::string(77, 'a') + std::string(80, 'b') + "cc");
    // The line took rows 28 and 29 and a third row: one scroll while typing, one at Enter.
    EXPECT_EQ(r.text(26), "? X" + std::string(77, 'a'));
    EXPECT_EQ(r.text(27), std::string(80, 'b'));
    EXPECT_EQ(r.text(28), "cc");
    EXPECT_EQ(r.text(30), "kept");
    EXPECT_EQ(r.con.row(), 29);
    EXPECT_EQ(r.con.col(), 1);
}

TEST(ConsoleBreak, CtrlCWritesBreakAtTheEndAndEndsAfterOneKey)
{
    Rig r;
    // Home moves the editing position to the start, which shows that Ctrl+C writes after the end
    // of the line and not at the cursor.
    r.press({"a", "b", ext(key::kHome), "\x03"});
    r.keys.wait(milliseconds{100});
    r.keys.type("z");  // during the delay: flushed
    // The z comes 100 ms after Ctrl+C and the q at 700 ms, so kBreakDelay has to lie between them
    // for z to be flushed and q to count.
    r.keys.wait(milliseconds{600});
    r.keys.type("q");
    // A break returns the same empty string as an empty line; what tells them apart is the
    // console's end reason.
    EXPECT_EQ(r.promptLine(), "");
    EXPECT_EQ(r.text(1), "? ab*Break*");
    EXPECT_EQ(r.text(2), "Hit any key to return to system");
    EXPECT_EQ(r.con.endReason(), Console::EndReason::kProgram);
    EXPECT_EQ(r.keys.pending(), 0u);  // q was the key it waited for
    EXPECT_GE(r.clock.steady(), Console::kBreakDelay);
}

TEST(ConsoleBreak, CtrlBreakWritesBreakAtTheEditingPosition)
{
    Rig r;
    // Two Lefts from the end of "abc" put the position on b, so the message overwrites "bc". The q
    // is the key the break then waits for.
    r.press({"a", "b", "c", ext(key::kLeft), ext(key::kLeft), ext(key::kBreak), "q"});
    r.promptLine();
    EXPECT_EQ(r.text(1), "? a*Break*");
    EXPECT_EQ(r.con.endReason(), Console::EndReason::kProgram);
}

// Key waits and pauses

TEST(ConsoleKeys, KeyWaitTakesBothCharactersOfAnExtendedKey)
{
    Rig r;
    r.press({ext(key::kUp)});
    r.waitKey();
    // Had the wait taken just the zero byte, the scan code would turn up here as a key of its own.
    EXPECT_EQ(r.pollKey(), std::nullopt);
    EXPECT_EQ(r.con.queued(), 0u);
}

TEST(ConsoleKeys, APasteFillsTheQueueOnlyToItsCapacityAndLosesNothing)
{
    Rig r;
    // Three times the capacity makes the queue refill more than once, and the odd 17 leaves a last
    // fill that is not full.
    const std::size_t total = Console::kQueueCapacity * 3 + 17;
    std::string paste(total, ' ');
    // The cycling letters make a lost, repeated or swapped key show up in the final comparison.
    for (std::size_t i = 0; i < total; ++i) paste[i] = static_cast<char>('a' + i % 26);
    r.keys.typeAhead(paste);
    std::string taken;
    while (taken.size() < total) {
        const std::string key = r.pollKey().value_or("");
        ASSERT_FALSE(key.empty()) << "after " << taken.size() << " keys";
        // The rest waits among the events not yet taken: the queue holds a bounded number.
        EXPECT_LE(r.con.queued(), Console::kQueueCapacity);
        // Keys are conserved: those still in the script, those handed over but untaken, those
        // queued and those taken add up to the total. The 1 is the key just polled, not yet added
        // to taken.
        EXPECT_EQ(r.keys.pending() + r.con.untaken(), total - taken.size() - 1 - r.con.queued());
        taken += key;
        // EXPECT does not leave the loop, so without this one miscount would be reported again for
        // each remaining key.
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(taken, paste);
    EXPECT_EQ(r.con.queued(), 0u);
}

TEST(ConsoleKeys, WaitingKeystrokesEndAKeyWaitAndFlushAtOnce)
{
    Rig r;
    r.display.keepEveryEdit();
    r.keys.typeAhead("ab");
    r.waitKey();
    EXPECT_EQ(r.keys.blockingWaits(), 0);
    EXPECT_EQ(r.con.queued(), 1u);
    r.flushKeys();
    EXPECT_EQ(r.con.queued(), 0u);
    // Flushing an empty queue must also return at once, without blocking or ending the console.
    r.flushKeys();
    EXPECT_EQ(r.keys.blockingWaits(), 0);
    EXPECT_FALSE(r.con.ended());
}

TEST(ConsoleKeys, PollTakesWaitingKeysWithoutBlocking)
{
    Rig r;
    r.keys.typeAhead("x");
    r.keys.type("y");  // typed only while the program waits
    EXPECT_EQ(r.pollKey(), "x");
    EXPECT_EQ(r.pollKey(), std::nullopt);
    EXPECT_EQ(r.keys.blockingWaits(), 0);
}

TEST(ConsolePause, TheKeyThatEndsAPauseStaysQueued)
{
    Rig r;
    r.keys.type("1");
    // A pause notices the key without consuming it, so the "1" becomes the first character of the
    // next prompt.
    r.pause();
    EXPECT_EQ(r.con.queued(), 1u);
    r.keys.type("\r");
    EXPECT_EQ(r.promptLine(), "1");

    Rig enter;
    enter.keys.type("\r");
    enter.pause();
    // The script is already empty here, so the prompt can finish normally only with the Enter the
    // pause left queued.
    EXPECT_EQ(enter.promptLine(), "");
    EXPECT_FALSE(enter.con.ended());
}

TEST(ConsolePause, AKeystrokeAlreadyWaitingDoesNotEndIt)
{
    Rig r;
    r.keys.typeAhead("x");
    r.keys.type("y");
    // The pause ends on y, a new keystroke, and both keys stay queued in the order they were
    // typed.
    r.pause();
    EXPECT_EQ(r.pollKey(), "x");
    EXPECT_EQ(r.pollKey(), "y");
}

TEST(ConsolePause, ShiftAloneEndsAPauseButNotAKeyWait)
{
    Rig r;
    r.keys.press("");
    r.pause();
    EXPECT_EQ(r.con.queued(), 0u);
    EXPECT_FALSE(r.con.ended());

    Rig wait;
    wait.keys.press("");
    wait.keys.type("k");
    // The press without a character is passed over and the wait goes on to k. An empty script
    // afterwards shows that both were played.
    wait.waitKey();
    EXPECT_EQ(wait.keys.pending(), 0u);
    EXPECT_FALSE(wait.con.ended());
}

TEST(ConsolePause, OneSecondLimitEndsByItself)
{
    Rig r;
    // The scripted silence outlasts the limit, so the pause ends by its deadline and not because
    // the input ran out; the clock stops exactly at that deadline.
    r.keys.wait(milliseconds{5000});
    r.pause(Console::Limit::kOneSecond);
    EXPECT_EQ(r.clock.steady(), Console::kOneSecondPause);
    EXPECT_FALSE(r.con.ended());
}

TEST(ConsolePause, AKeyEndsTheOneSecondPauseEarlyAndTheKeyWaitAtOnce)
{
    Rig r;
    r.keys.wait(milliseconds{300});
    r.keys.type("k");
    r.pause(Console::Limit::kOneSecond);
    EXPECT_EQ(r.clock.steady(), milliseconds{300});
    const int waits = r.keys.blockingWaits();
    // The k left by the pause satisfies this wait and is consumed, so the count of blocking waits
    // does not rise.
    r.waitKey();
    EXPECT_EQ(r.keys.blockingWaits(), waits);
    EXPECT_EQ(r.con.queued(), 0u);
}

TEST(ConsoleEnd, ClosedInputEndsEveryWait)
{
    Rig r;
    r.waitKey();
    EXPECT_EQ(r.con.endReason(), Console::EndReason::kInputClosed);
    // Once the input has closed, later waits return instead of hanging, and the prompt gives an
    // empty line.
    r.pause();
    r.waitKey();
    EXPECT_EQ(r.promptLine(), "");
}

// A tap ends the title's frame wait, a key wait and a pause and types nothing;
// at the prompt it is nothing at all.
TEST(ConsoleTap, EndsWhereAnyKeyWillDoAndIsNothingAtThePrompt)
{
    Rig frame;
    frame.keys.tap();
    frame.waitUntil(frame.clock.steady() + milliseconds{55});
    // An empty string is a press without a character, while no value means nothing was pressed;
    // callers must keep the two apart. The clock still at 0 shows that the tap, not the 55 ms
    // deadline, ended the wait.
    EXPECT_EQ(frame.pollKey(), "");  // the title's way out: a press, with no keystroke
    EXPECT_EQ(frame.pollKey(), std::nullopt);
    EXPECT_EQ(frame.clock.steady(), milliseconds{0});

    Rig key;
    key.keys.tap();
    key.keys.type("x");
    key.waitKey();
    EXPECT_EQ(key.con.queued(), 0u);
    EXPECT_EQ(key.pollKey(), std::nullopt);  // "x" was typed only for a later wait
    // This wait needs the x. If the first one had passed over the tap and taken x, the script
    // would now be used up and the console would end.
    key.waitKey();
    EXPECT_FALSE(key.con.ended());

    Rig pause;
    pause.keys.tap();
    pause.keys.type("\r");
    pause.pause();
    EXPECT_EQ(pause.con.queued(), 0u);
    // The tap left nothing in the queue, so this Enter comes straight from the script.
    EXPECT_EQ(pause.promptLine(), "");
    EXPECT_FALSE(pause.con.ended());

    Rig prompt;
    prompt.keys.tap();
    prompt.keys.type("a");
    prompt.keys.tap();
    prompt.keys.type("\r");
    EXPECT_EQ(prompt.promptLine(), "a");
    EXPECT_EQ(prompt.text(1), "? a");
    EXPECT_FALSE(prompt.con.ended());
}

// Rolls

// Each wait tells the display what it waits for, once, even when a keystroke
// already waits and it ends at once; a "Redo from start" is a new prompt.
TEST(ConsoleWaits, EachWaitIsAnnouncedOnceWithTheGridPresented)
{
    Rig r;
    r.keys.typeAhead("x");
    r.con.printText("shown");
    r.waitKey();
    EXPECT_EQ(r.display.waits(), std::vector<Wait>{Wait::kKey});
    EXPECT_EQ(r.display.grid()[0][0].glyph, 's');

    // One call announces two line waits, since refusing "1,2" starts a second prompt.
    r.press({"1,2\r", "ok\r"});
    EXPECT_EQ(r.promptLine(), "ok");
    r.press({"a"});
    // The "a" ends the plain pause and stays queued; this silence gives the timed waits time to
    // pass instead of a used-up script.
    r.keys.wait(milliseconds{2000});
    r.pause();
    r.pause(Console::Limit::kOneSecond);
    r.waitUntil(r.clock.steady() + milliseconds{55});
    EXPECT_EQ(r.display.waits(),
              (std::vector<Wait>{Wait::kKey, Wait::kLine, Wait::kLine, Wait::kPause,
                                 Wait::kTimedPause, Wait::kFrame}));
    // The saved state carries the latest kind of wait as well.
    EXPECT_EQ(r.con.save().wait, Wait::kFrame);
}

TEST(ConsoleRoll, WorkedExample)
{
    // 12:34:56.78 as hundredths of a second since midnight, 4529678. As a float the seconds become
    // 45296.78125, the nearest value to 45296.78 that a float can hold.
    const int time = ((12 * 60 + 34) * 60 + 56) * 100 + 78;
    EXPECT_EQ(clockSeconds(time), 45296.78125f);
    EXPECT_EQ(reseedFromClock(kRandomStart, clockSeconds(time)), 0x5EFF00u);
    EXPECT_EQ(nextRandom(0x5EFF00u), 0x62A1C3u);

    // The results match k times the state over 2^24, cut to a whole number: 0x62A1C3 is 6463939,
    // about 0.385 of 2^24, giving 2.70, 1.54 and 1.16 for 7, 4 and 3. Each k needs a new console
    // because a roll moves the state on, by the same step whatever k is.
    for (const auto& [k, expected] : {std::pair{7, 2}, std::pair{4, 1}, std::pair{3, 1}}) {
        Rig r;
        r.clock.setHundredths(time);
        EXPECT_EQ(r.con.roll(k), expected) << "roll " << k;
        EXPECT_EQ(r.con.randomState(), 0x62A1C3u);
    }
}

TEST(ConsoleRoll, ReseedKeepsTheLowBitsOfThePreviousDraw)
{
    Rig r;
    r.clock.setHundredths(4529678);
    r.con.roll(7);
    // Each roll reseeds from the clock before it draws, but the reseed leaves the low byte alone.
    // That byte, C3 after the first roll, is why a second roll within the same hundredth can still
    // differ.
    const std::uint32_t low = r.con.randomState() & 0xFF;
    EXPECT_EQ(reseedFromClock(r.con.randomState(), clockSeconds(4529678)) & 0xFF, low);
    // Same clock, different low bits: a different draw.
    const std::uint32_t second = nextRandom(reseedFromClock(r.con.randomState(), 45296.78125f));
    r.con.roll(7);
    EXPECT_EQ(r.con.randomState(), second);
    EXPECT_NE(second, 0x62A1C3u);
}

TEST(ConsoleRoll, EveryRollStaysBelowK)
{
    Rig r;
    // Covers a whole day of 8640000 hundredths in steps of 997. Since 997 leaves 3 when divided by
    // 7, k runs through all of 1 to 7, and for k = 1 the bounds allow nothing but 0.
    for (int h = 0; h < 8640000; h += 997) {
        r.clock.setHundredths(h);
        const int k = 1 + h % 7;
        const int value = r.con.roll(k);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, k);
    }
}

}  // namespace
}  // namespace ruhalo

// build/ruhalo in a real terminal emulator (libvterm on a pseudo-terminal),
// looked at as a player sees it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

#include "console/cp437.hpp"
#include "frontends/terminal/colour_mode.hpp"
#include "scenario.hpp"
#include "tests/support/pty_session.hpp"

namespace ruhalo::e2e {
namespace {

using namespace std::chrono_literals;
using term::ColourMode;

// What the shell showed before the game, to be found again after it.
const std::string kBefore = "$ echo hello\r\nhello\r\n$ ruhalo";

using pty::Options;
using pty::Session;

// The program as from a job-control shell, its standard error apart.
Options withTerm(std::string term, std::string colorterm = "")
{
    Options o;
    o.program = RUHALO_PROGRAM;
    o.argv0 = "ruhalo";
    o.jobControl = true;
    o.separateStderr = true;
    o.env["TERM"] = std::move(term);
    o.env["COLORTERM"] = std::move(colorterm);
    o.before = kBefore;
    return o;
}

// The city map of a new game as the console's grid holds it, after `typed`.
Grid expectedMap(std::string_view typed = "")
{
    Scenario s{ProgramStart};
    s.type("x");
    s.type("y");
    if (!typed.empty()) s.type(typed);
    return s.display().grid();
}

std::string textOf(const Grid& grid, int row)
{
    std::string text;
    for (const Cell& c : grid[row - 1]) cp437::appendUtf8(text, cp437::toUnicode(c.glyph));
    return text;
}

std::string screenOf(const Grid& grid)
{
    std::string all;
    for (int r = 1; r <= kRows; ++r) all += textOf(grid, r) + "\n";
    return all;
}

bool showsMap(Session& t)
{
    return t.row(28).rfind("? ", 0) == 0 && t.row(2).find("Päivä :") != std::string::npos;
}

// From the title through the introduction to the map's prompt.
void toMap(Session& t)
{
    ASSERT_TRUE(t.waitFor([&] { return t.row(4).find("Roruvod - ") != std::string::npos; }))
        << t.screen();
    t.send("x");
    ASSERT_TRUE(t.waitFor([&] { return t.row(3).find("Olet juuri") != std::string::npos; }))
        << t.screen();
    t.send("y");
    ASSERT_TRUE(t.waitFor([&] { return showsMap(t) && t.cursorVisible(); })) << t.screen();
}

// The terminal as the shell left it: its screen, cursor and modes.
struct FirstState {
    std::string screen;
    bool cursorVisible;
    int cursorShape;
    termios modes;
};

FirstState firstState(Session& t)
{
    // The program's output is only taken in by the waits, so this is the screen before it.
    return {t.screen(), t.cursorVisible(), t.cursorShape(), t.initialModes()};
}

void expectFirstState(Session& t, const FirstState& first)
{
    EXPECT_FALSE(t.alternateScreen());
    EXPECT_EQ(t.screen(), first.screen);
    EXPECT_EQ(t.cursorVisible(), first.cursorVisible);
    EXPECT_EQ(t.cursorShape(), first.cursorShape);
    const termios now = t.modes();
    EXPECT_EQ(now.c_lflag, first.modes.c_lflag);
    EXPECT_EQ(now.c_iflag, first.modes.c_iflag);
    EXPECT_EQ(now.c_oflag, first.modes.c_oflag);
    EXPECT_EQ(now.c_cflag, first.modes.c_cflag);
    EXPECT_EQ(0, std::memcmp(now.c_cc, first.modes.c_cc, sizeof now.c_cc));
    // The shell's next text takes the terminal's own colours again.
    const VTermPos at = t.cursor();
    t.shellWrites("Z");
    const VTermScreenCell z = t.cell(at.row + 1, at.col + 1);
    EXPECT_EQ(z.chars[0], U'Z');
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&z.fg));
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&z.bg));
    EXPECT_FALSE(z.attrs.bold);
}

struct ModeCase {
    const char* term;
    const char* colorterm;
    ColourMode mode;
};
// Shown by name in test logs instead of as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.term << " " << c.colorterm;
}

class MapInColourModes : public testing::TestWithParam<ModeCase> {};

TEST_P(MapInColourModes, CellsAndColoursMatchTheGrid)
{
    const ModeCase& c = GetParam();
    Session t{withTerm(c.term, c.colorterm)};
    toMap(t);
    const Grid grid = expectedMap();
    EXPECT_EQ(t.screen(), screenOf(grid));
    for (int r = 1; r <= kRows; ++r) {
        for (int col = 1; col <= kCols; ++col) {
            const VTermScreenCell cell = t.cell(r, col);
            const int colour = grid[r - 1][col - 1].color;
            const term::Pen pen = term::penFor(c.mode, colour);
            SCOPED_TRACE(testing::Message()
                         << "row " << r << " column " << col << " colour " << colour);
            EXPECT_EQ(cell.attrs.bold != 0, pen.bold);
            if (c.mode == ColourMode::kDirect) {
                const term::Rgb rgb = term::paletteRgb(colour);
                ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.fg));
                EXPECT_EQ(cell.fg.rgb.red, rgb.red);
                EXPECT_EQ(cell.fg.rgb.green, rgb.green);
                EXPECT_EQ(cell.fg.rgb.blue, rgb.blue);
                ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.bg));
                EXPECT_EQ(cell.bg.rgb.red + cell.bg.rgb.green + cell.bg.rgb.blue, 0);
            } else {
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
                EXPECT_EQ(cell.fg.indexed.idx, pen.index);
                EXPECT_EQ(cell.bg.indexed.idx, pen.backgroundIndex);
            }
        }
        if (testing::Test::HasFailure()) break;
    }
    // The prompt's cursor: visible at the editing position, a block.
    EXPECT_TRUE(t.alternateScreen() || std::string{c.term} == "linux");
    EXPECT_TRUE(t.cursorVisible());
    EXPECT_EQ(t.cursor().row, 27);
    EXPECT_EQ(t.cursor().col, 2);
}

INSTANTIATE_TEST_SUITE_P(Terminals, MapInColourModes,
                         testing::Values(ModeCase{"xterm-direct", "", ColourMode::kDirect},
                                         ModeCase{"xterm-256color", "truecolor",
                                                  ColourMode::kDirect},
                                         ModeCase{"xterm-256color", "", ColourMode::kIndexed256},
                                         ModeCase{"tmux-256color", "", ColourMode::kIndexed256},
                                         ModeCase{"xterm-16color", "", ColourMode::kAnsi16},
                                         ModeCase{"screen", "", ColourMode::kAnsi8},
                                         ModeCase{"linux", "", ColourMode::kAnsi8}),
                         [](const auto& info) {
                             std::string name = std::string{info.param.term} + info.param.colorterm;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(Terminal, ResizeSmallerAndBackLosesNothing)
{
    Session t{withTerm("xterm-256color")};
    toMap(t);
    t.send("tuli");
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? tuli ", 0) == 0; }));
    t.resize(24, 70);
    ASSERT_TRUE(t.waitFor([&] { return t.row(1).rfind("The terminal is 70x24.", 0) == 0; }))
        << t.screen();
    EXPECT_EQ(t.row(2).substr(0, 28), "ruhalo needs at least 80x30.");
    EXPECT_FALSE(t.cursorVisible());
    // Keys still reach the game while only the message shows.
    t.send(" vesi");
    t.pump(200ms);
    EXPECT_EQ(t.row(1).rfind("The terminal is 70x24.", 0), 0u);
    t.resize(30, 80);
    // The whole picture comes back, the prompt's cursor with it.
    const std::string expected = screenOf(expectedMap("tuli vesi"));
    ASSERT_TRUE(t.waitFor([&] { return t.screen() == expected && t.cursorVisible(); }))
        << t.screen();
    t.send("\r");
    ASSERT_TRUE(t.waitFor([&] { return t.row(20).find("11500") != std::string::npos; }))
        << t.screen();
}

TEST(Terminal, CtrlZSuspendsAndContinueRedrawsExactly)
{
    Session t{withTerm("xterm-256color")};
    const FirstState first = firstState(t);
    toMap(t);
    t.send("tu");
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? tu ", 0) == 0; }));
    t.send("\x1a");
    ASSERT_TRUE(t.waitStopped());
    t.pump(50ms);
    expectFirstState(t, first);
    t.continueProgram();
    const std::string expected = screenOf(expectedMap("tu"));
    ASSERT_TRUE(t.waitFor([&] { return t.screen() == expected && t.cursorVisible(); }))
        << t.screen();
    EXPECT_TRUE(t.alternateScreen());
    t.send("li vesi\r");
    ASSERT_TRUE(t.waitFor([&] { return t.row(20).find("11500") != std::string::npos; }))
        << t.screen();
}

class EndedBySignal : public testing::TestWithParam<int> {};

TEST_P(EndedBySignal, LeavesTheTerminalInItsFirstStateAndDiesOfIt)
{
    Session t{withTerm("xterm-256color")};
    const FirstState first = firstState(t);
    toMap(t);
    t.send("tu");  // the prompt's cursor shows: its shape too is to be put back
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? tu ", 0) == 0; }));
    t.signal(GetParam());
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), GetParam());
    t.pump(50ms);
    expectFirstState(t, first);
}

// Every signal whose default action ends the process: the asked-for ones, the
// crashes, the timers and limits, and the real-time ones.
INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT,
                                         SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                         SIGXCPU, SIGXFSZ, SIGTRAP, SIGSYS, SIGIO, SIGPWR,
                                         SIGSTKFLT, SIGRTMIN, SIGRTMIN + 7, SIGRTMAX),
                         [](const auto& info) {
                             const int sig = info.param;
                             if (sig >= SIGRTMIN) return "RTMIN" + std::to_string(sig - SIGRTMIN);
                             return std::string{sigabbrev_np(sig)};
                         });

// LINES and COLUMNS exported by a shell, stale or plain wrong: the terminal's
// own size wins and the map stands exactly in place.
class StaleSizeInEnvironment : public testing::TestWithParam<std::pair<const char*, const char*>> {
};

TEST_P(StaleSizeInEnvironment, MapExactlyInPlace)
{
    Options o = withTerm("xterm-256color");
    o.env["LINES"] = GetParam().first;
    o.env["COLUMNS"] = GetParam().second;
    Session t{o};
    toMap(t);
    const std::string expected = screenOf(expectedMap());
    ASSERT_TRUE(t.waitFor([&] { return t.screen() == expected; })) << t.screen();
    EXPECT_EQ(t.cursor().row, 27);
    EXPECT_EQ(t.cursor().col, 2);
    t.send("q\r");
    ASSERT_TRUE(t.waitFor([&] { return t.screen().find("Kiitos tuestasi") != std::string::npos; }))
        << t.screen();
}

INSTANTIATE_TEST_SUITE_P(Sizes, StaleSizeInEnvironment,
                         testing::Values(std::pair{"24", "80"}, std::pair{"10", "10"},
                                         std::pair{"60", "200"}),
                         [](const auto& info) {
                             return std::string{"Lines"} + info.param.first + "Columns" +
                                    info.param.second;
                         });

TEST(Terminal, CtrlCBreaksAndAKeyEndsWithStatusZero)
{
    Session t{withTerm("xterm-256color")};
    const FirstState first = firstState(t);
    toMap(t);
    t.send("abc\x03");
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? abc*Break* ", 0) == 0; })) << t.screen();
    EXPECT_EQ(t.row(29).rfind("Hit any key to return to system ", 0), 0u);
    // Keys in the short delay are thrown away; the one after it ends the game.
    std::optional<int> status;
    for (int i = 0; i < 50 && !status; ++i) {
        t.send("x");
        status = t.waitExit(200ms);
    }
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    t.pump(50ms);
    expectFirstState(t, first);
}

TEST(Terminal, QuitFromTheMapEndsWithStatusZero)
{
    Session t{withTerm("linux")};
    toMap(t);
    t.send("q\r");
    ASSERT_TRUE(t.waitFor([&] { return t.screen().find("Kiitos tuestasi") != std::string::npos; }))
        << t.screen();
    t.send(" ");
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    t.pump(50ms);
    // No alternate screen on the Linux console: the game's last picture is cleared.
    EXPECT_EQ(t.screen().find("Kiitos"), std::string::npos);
    EXPECT_TRUE(t.cursorVisible());
}

// LANGUAGE=en in an otherwise C locale: the English game, laid out as the
// headless console lays it out.
TEST(Terminal, LanguageEnPlaysInEnglish)
{
    Options o = withTerm("xterm-256color");
    o.env["LANGUAGE"] = "en";
    Session t{o};
    Scenario s{ProgramStart};
    s.console().setCatalogue(findCatalogue("en"));
    ASSERT_TRUE(t.waitFor([&] { return t.row(4).find("the mafia boss's") != std::string::npos; }))
        << t.screen();
    t.send("x");
    s.type("x");
    ASSERT_TRUE(t.waitFor([&] { return t.row(3).find("You have just") != std::string::npos; }))
        << t.screen();
    EXPECT_EQ(t.screen(), screenOf(s.display().grid()));
    t.send("y");
    s.type("y");
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? ", 0) == 0; })) << t.screen();
    EXPECT_EQ(t.screen(), screenOf(s.display().grid()));
    EXPECT_NE(t.row(3).find("Police Station"), std::string::npos);
    t.send("6\r1\r");
    s.type("6\r1\r");
    ASSERT_TRUE(t.waitFor([&] { return t.row(12).find("Cash :") != std::string::npos; }))
        << t.screen();
    EXPECT_EQ(t.screen(), screenOf(s.display().grid()));
    t.send("2\r2\rq\r");
    ASSERT_TRUE(t.waitFor([&] { return t.row(3).find("Thank you") != std::string::npos; }))
        << t.screen();
    t.send(" ");
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// A locale named but not installed (only C and C.UTF-8 here): the name says
// UTF-8, so the Swedish game's letters reach the terminal as UTF-8.
TEST(Terminal, ALocaleNamedButMissingWritesUtf8)
{
    Options o = withTerm("xterm-256color");
    o.env["LANG"] = "sv_FI.UTF-8";
    Session t{o};
    ASSERT_TRUE(t.waitFor([&] { return t.screenHas("Bästa manager/business-spelet på länge"); }))
        << t.screen();
    t.send("x");
    ASSERT_TRUE(t.waitFor([&] { return t.screenHas("Woohoo!"); })) << t.screen();
    t.send("y");
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? ", 0) == 0; })) << t.screen();
    EXPECT_NE(t.row(3).find("█ Polisstationen █"), std::string::npos) << t.screen();
    t.send("q\r");
    ASSERT_TRUE(t.waitFor([&] { return t.screenHas("Tack för ditt stöd"); })) << t.screen();
    t.send(" ");
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(Terminal, HangUpEndsTheProgramAtOnce)
{
    Session t{withTerm("xterm-256color")};
    toMap(t);
    t.hangUp();
    const auto status = t.waitExit(5s);
    ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
    EXPECT_TRUE((WIFEXITED(*status) && WEXITSTATUS(*status) == 0) ||
                (WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP));
}

TEST(Terminal, EscAloneIsEscWithinTheShortEscapeDelay)
{
    Session t{withTerm("xterm-256color")};
    toMap(t);
    t.send("abc");
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? abc ", 0) == 0; }));
    // Esc and a letter together are Alt with the letter: a beep, the line unchanged.
    const int bells = t.bells();
    t.send(
        "\x1b"
        "d");
    ASSERT_TRUE(t.waitFor([&] { return t.bells() == bells + 1; }));
    EXPECT_EQ(t.row(28).rfind("? abc ", 0), 0u);
    // Esc alone, then a letter 150 ms later: with ncurses' default second the
    // two would still join into Alt+d; with the short delay Esc clears the line.
    t.send("\x1b");
    t.pump(150ms);
    t.send("d");
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? d ", 0) == 0; })) << t.row(28);
}

TEST(Terminal, Utf8CharactersArriveInCodePage437)
{
    Session t{withTerm("xterm-256color")};
    toMap(t);
    const int bells = t.bells();
    t.send("ä€Ö");
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? äÖ ", 0) == 0; })) << t.row(28);
    // The bell goes out as the program next waits, just after the picture.
    EXPECT_TRUE(t.waitFor([&] { return t.bells() >= bells + 1; }));
    t.pump(100ms);
    EXPECT_EQ(t.bells(), bells + 1) << "€ is refused with one beep";
    // Code 132 is what the grid holds: the headless console typed the same shows the same.
    EXPECT_EQ(t.row(28), textOf(expectedMap("\x84\x99"), 28));
}

struct EditCase {
    const char* term;
    const char* home;
    const char* end;
    const char* ctrlLeft;
    const char* ctrlEnd;
};
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.term;
}

class EditingKeys : public testing::TestWithParam<EditCase> {};

TEST_P(EditingKeys, ReachTheLineEditor)
{
    const EditCase& c = GetParam();
    Session t{withTerm(c.term)};
    toMap(t);
    std::string keys = "ab cd";
    keys += c.ctrlLeft;  // to the start of "cd"
    keys += "X";         // ab Xd
    keys += c.home;
    keys += "\x1b[3~";  // Del: b Xd
    keys += c.end;
    keys += "\x7f";          // Backspace as ^?: b X
    keys += "\x08";          // Backspace as ^H: b
    keys += "\x1b[2~";       // Ins
    keys += "\x1b[D\x1b[D";  // Left twice (switches back to overwrite)
    keys += "Z";             // Z
    keys += "ef gh";
    keys += c.ctrlLeft;
    keys += c.ctrlEnd;         // Zef
    keys += "\x1bOP\x1b[24~";  // F1, F12: nothing
    t.send(keys);
    ASSERT_TRUE(t.waitFor([&] { return t.row(28).rfind("? Zef  ", 0) == 0; })) << t.row(28);
    EXPECT_EQ(t.cursor().col, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, EditingKeys,
    testing::Values(EditCase{"xterm-256color", "\x1bOH", "\x1bOF", "\x1b[1;5D", "\x1b[1;5F"},
                    // screen lacks the names for Ctrl with arrows
                    EditCase{"screen", "\x1b[1~", "\x1b[4~", "\x1b[1;5D", "\x1b[1;5F"},
                    EditCase{"linux", "\x1b[1~", "\x1b[4~", "\x1b[1;5D", "\x1b[1;5F"}),
    [](const auto& info) {
        std::string name = info.param.term;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

struct BadCase {
    const char* name;
    bool terminal;
    std::string term;
    const char* message;
    int openFiles = -1;  // the most descriptors the program may have open
};
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

// A terminfo directory of our own holding "xbad", a description whose string
// table has no end (ncurses warns about it) and so no cursor addressing.
class BrokenDescription {
public:
    BrokenDescription()
    {
        char dir[] = "/tmp/ruhalo-terminfo-XXXXXX";
        if (mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = dir;
        ::mkdir((dir_ + "/x").c_str(), 0700);
        const unsigned char description[] = {0x1a, 0x01, 5,   0, 0, 0, 0, 0, 3, 0, 2, 0,    'x',
                                             'b',  'a',  'd', 0, 0, 0, 0, 1, 0, 2, 0, 0x1b, '['};
        FILE* f = std::fopen((dir_ + "/x/xbad").c_str(), "wb");
        if (f == nullptr) throw std::runtime_error("cannot write the description");
        std::fwrite(description, 1, sizeof description, f);
        std::fclose(f);
    }
    ~BrokenDescription()
    {
        std::remove((dir_ + "/x/xbad").c_str());
        rmdir((dir_ + "/x").c_str());
        rmdir(dir_.c_str());
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

class BadEnvironment : public testing::TestWithParam<BadCase> {};

TEST_P(BadEnvironment, OneLineOnStandardErrorStatusOneTerminalUntouched)
{
    const BadCase& c = GetParam();
    Options o = withTerm(c.term);
    o.stdinTerminal = c.terminal;
    o.openFiles = c.openFiles;
    // Built with AddressSanitizer, the leak check at the end needs descriptors
    // of its own; the other runs check the leaks.
    if (c.openFiles >= 0) o.env["ASAN_OPTIONS"] = "detect_leaks=0";
    Session t{o};
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string err = t.stderrText();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("ruhalo --plain"), std::string::npos) << "names the plain lines: " << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
    // Whatever TERM holds is shown escaped and cut short: no control
    // character reaches the player's terminal, and the line stays readable.
    EXPECT_LT(err.size(), 300u) << err.size() << " bytes";
    for (char ch : err.substr(0, err.size() - 1)) {
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int(byte) << " in " << err;
    }
    t.pump(20ms);
    EXPECT_EQ(t.bytesReceived(), 0u) << "nothing written to the terminal";
}

// A description without cursor addressing, even a broken one, is a terminal
// that cannot place the cursor: the game is plain lines there, as under
// TERM=dumb, and ncurses' warning about the description is not shown.
TEST(CursorlessTerminal, ABrokenDescriptionPlaysPlainLinesWithoutNcursesWords)
{
    BrokenDescription broken;
    Options o = withTerm("xbad");
    o.env["TERMINFO"] = broken.dir();
    Session t{o};
    auto showing = [&](std::string_view text) {
        return t.waitFor([&] { return t.screen().find(text) != std::string::npos; });
    };
    ASSERT_TRUE(showing("Roruvod - mafiapomon manageripeli")) << t.screen();
    EXPECT_FALSE(t.alternateScreen());
    t.send("\r");
    ASSERT_TRUE(showing("Woohoo!")) << t.screen();
    t.signal(SIGTERM);
    ASSERT_TRUE(t.waitExit().has_value());
    EXPECT_EQ(t.stderrText(), "");
    EXPECT_EQ(t.screen().find("corrupt"), std::string::npos) << t.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Environments, BadEnvironment,
    testing::Values(BadCase{"NotATerminal", false, "xterm-256color", "must be a terminal"},
                    BadCase{"TermUnset", true, "", "TERM is not set"},
                    BadCase{"TermUnknown", true, "no-such-terminal", "unknown terminal type"},
                    BadCase{"TermWithEscapes", true,
                            "\x1b[31mred\x1b]0;title\a\r\x9b"
                            "2J",
                            "unknown terminal type \"\\x1b[31mred\\x1b]0;title\\x07\\x0d\\x9b2J\""},
                    BadCase{"TermVeryLong", true, std::string(20000, 'v'),
                            "unknown terminal type \"vvvvvvvv"},
                    // Enough descriptors to read the description, not to open the terminal.
                    BadCase{"TooFewDescriptors", true, "xterm-256color",
                            "the terminal cannot be taken over", 5}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace ruhalo::e2e

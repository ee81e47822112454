// Any keystrokes into the typed-line prompt of the headless console. Beside the
// console runs a plain second line editor and parser; after every key the
// console must show that editor's line at its cells, its cursor and its beeps,
// keep row 30 and the cursor in bounds, and at Enter return what the second
// parser gives, or show "Redo from start" exactly when that parser rejects.
//
// Input: byte 0 the prompt's row, byte 1 a number of characters printed before
// it, byte 2 the colour; then the keys: a 0 byte and the next byte are an
// extended key (0 and its scan code), every other byte is one character.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "frontends/headless/headless.hpp"

namespace ruhalo {
namespace {

constexpr int kLastScrollRow = kRows - 1;
constexpr std::size_t kLongest = 255;

[[noreturn]] void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "prompt fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

void expect(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok) fail(what, detail);
}

// The parsing rules, character by character.
std::optional<std::string> parseAgain(const std::string& line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    std::string text;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) text += line[i];
        if (i == line.size()) return text;  // no closing quote: the rest of the line
        for (++i; i < line.size(); ++i) {
            if (line[i] != ' ') return std::nullopt;  // text after the closing quote
        }
        return text;
    }
    for (; i < line.size(); ++i) {
        if (line[i] == ',') return std::nullopt;
        text += line[i];
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool isLetterOrDigit(char c)
{
    return ('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z') || ('0' <= c && c <= '9');
}

bool isAltLetter(int scan)
{
    return (16 <= scan && scan <= 25) || (30 <= scan && scan <= 38) || (44 <= scan && scan <= 50);
}

// Where the console's cursor stands, with its line end.
struct Place {
    int row = 1;
    int col = 1;
    void lineEnd()
    {
        col = 1;
        row = row < kLastScrollRow ? row + 1 : kLastScrollRow;
    }
    void write()  // one character
    {
        if (col > kCols) lineEnd();
        ++col;
    }
};

// The line editor of the key table, kept apart from the console's.
class SecondEditor {
public:
    enum class Outcome { kEditing, kEnter, kBreak };

    // A new line, its "? " written from `at`.
    explicit SecondEditor(Place at)
    {
        at.write();
        at.write();
        end_ = at;
        start_ = at.col > kCols ? Place{at.row + 1, 1} : at;
        scroll();
    }

    Outcome press(const std::string& key)
    {
        if (key.size() == 1) return character(static_cast<std::uint8_t>(key[0]));
        return extended(static_cast<std::uint8_t>(key[1]));
    }

    const std::string& line() const { return line_; }
    std::size_t pos() const { return pos_; }
    bool inserting() const { return insert_; }
    int beeps() const { return beeps_; }
    int rowOf(std::size_t i) const { return start_.row + (start_.col - 1 + int(i)) / kCols; }
    int colOf(std::size_t i) const { return (start_.col - 1 + int(i)) % kCols + 1; }

    // The cursor after Enter or Ctrl+C: just after the typed text.
    Place afterText() const
    {
        if (line_.empty()) return end_;
        const int last = start_.col - 1 + int(line_.size()) - 1;
        return {start_.row + last / kCols, last % kCols + 2};
    }

private:
    Outcome character(std::uint8_t c)
    {
        switch (c) {
            case 13:
                return Outcome::kEnter;
            case 3:
                return Outcome::kBreak;
            case 8:  // Backspace
                if (pos_ > 0) {
                    --pos_;
                    line_.erase(pos_, 1);
                } else if (!line_.empty()) {
                    line_.erase(0, 1);
                }
                break;
            case 9: {  // Tab
                const std::size_t stop = pos_ - pos_ % 8 + 8;
                while (pos_ < stop && typeIn(' ')) {
                }
                break;
            }
            case 11:  // Ctrl+K
                pos_ = 0, insert_ = false;
                break;
            case 14:  // Ctrl+N
                pos_ = line_.size(), insert_ = false;
                break;
            case 2:  // Ctrl+B
                wordBack(), insert_ = false;
                break;
            case 6:  // Ctrl+F
                wordOn(), insert_ = false;
                break;
            case 5:  // Ctrl+E
                line_.resize(pos_), insert_ = false;
                break;
            case 27:  // Esc
            case 21:  // Ctrl+U
                line_.clear(), pos_ = 0, insert_ = false;
                break;
            case 18:  // Ctrl+R
                insert_ = !insert_;
                break;
            default:
                if (c >= 32) typeIn(static_cast<char>(c));
                break;
        }
        scroll();
        return Outcome::kEditing;
    }

    Outcome extended(std::uint8_t scan)
    {
        switch (scan) {
            case 0:  // Ctrl+Break
                return Outcome::kBreak;
            case 83:  // Del
                if (pos_ < line_.size()) line_.erase(pos_, 1);
                break;
            case 82:  // Ins
                insert_ = !insert_;
                break;
            case 75:  // Left
                if (pos_ > 0) --pos_;
                insert_ = false;
                break;
            case 77:  // Right
                if (pos_ == line_.size()) {
                    if (line_.size() == kLongest) {
                        ++beeps_;
                    } else {
                        line_ += ' ';
                    }
                }
                if (pos_ < line_.size()) ++pos_;
                insert_ = false;
                break;
            case 71:  // Home
                pos_ = 0, insert_ = false;
                break;
            case 79:  // End
                pos_ = line_.size(), insert_ = false;
                break;
            case 115:  // Ctrl+Left
                wordBack(), insert_ = false;
                break;
            case 116:  // Ctrl+Right
                wordOn(), insert_ = false;
                break;
            case 117:  // Ctrl+End
                line_.resize(pos_), insert_ = false;
                break;
            case 72:  // Up, Down, PgUp, PgDn
            case 80:
            case 73:
            case 81:
                ++beeps_;
                break;
            default:
                if (isAltLetter(scan)) ++beeps_;
                break;
        }
        scroll();
        return Outcome::kEditing;
    }

    bool typeIn(char c)
    {
        if (pos_ < line_.size() && !insert_) {
            line_[pos_++] = c;
            return true;
        }
        if (line_.size() == kLongest) {
            ++beeps_;
            return false;
        }
        line_.insert(line_.begin() + std::ptrdiff_t(pos_), c);
        ++pos_;
        return true;
    }

    void wordBack()
    {
        while (pos_ > 0 && !isLetterOrDigit(line_[pos_ - 1])) --pos_;
        while (pos_ > 0 && isLetterOrDigit(line_[pos_ - 1])) --pos_;
    }
    void wordOn()
    {
        while (pos_ < line_.size() && isLetterOrDigit(line_[pos_])) ++pos_;
        while (pos_ < line_.size() && !isLetterOrDigit(line_[pos_])) ++pos_;
    }

    // The grid scrolls up while the line or the position would pass row 29.
    void scroll()
    {
        while (rowOf(line_.size() > pos_ ? line_.size() : pos_) > kLastScrollRow) {
            --start_.row;
            --end_.row;
        }
    }

    std::string line_;
    std::size_t pos_ = 0;
    bool insert_ = false;
    int beeps_ = 0;
    Place start_;
    Place end_;  // the cursor just after "? "
};

// Plays the keys one for each wait that needs more than it has, and checks
// the console, as the display was shown it, before each.
class Run {
public:
    Run(const std::uint8_t* data, std::size_t size)
    {
        for (std::size_t i = 3; i < size; ++i) {
            if (data[i] == 0 && i + 1 < size) {
                keys_.push_back(std::string{'\0', static_cast<char>(data[++i])});
            } else if (data[i] != 0) {
                keys_.push_back(std::string(1, static_cast<char>(data[i])));
            }
        }
        startRow_ = 1 + data[0] % kLastScrollRow;
        prefix_ = data[1] % 170;
        color_ = data[2] % 16;
    }

    void play()
    {
        console_.openScreen();
        // Row 30 holds a mark of its own: nothing of the prompt may touch it.
        console_.setColor(9);
        console_.placeCursor(kRows, 1);
        std::string mark;
        for (int c = 0; c < kCols; ++c) mark += static_cast<char>('A' + c % 26);
        console_.printText(mark);
        row30_ = console_.grid()[kRows - 1];

        console_.setColor(color_);
        console_.placeCursor(startRow_, 1);
        console_.printText(std::string(prefix_, '.'));
        Place at{console_.row(), console_.col()};
        while (!console_.ended()) {
            beepsBefore_ = display_.beeps();
            editor_.emplace(at);
            const std::string got = promptLine();
            if (console_.ended()) break;
            expect(accepted_.has_value(), "a line returned that the second parser rejects");
            expect(got == cp437::toUtf8(*accepted_), "the typed line parsed to",
                   "\"" + got + "\", not \"" + cp437::toUtf8(*accepted_) + "\"");
            expect(cp437::fromUtf8(got) == *accepted_, "the typed line does not map back");
            at = cursor_;
            expect(console_.row() == at.row && console_.col() == at.col,
                   "the cursor after Enter is not under the line");
            accepted_.reset();
        }
        expect(row30_ == console_.grid()[kRows - 1], "row 30 changed");
        if (breaking_) {
            expect(console_.endReason() == Console::EndReason::kProgram || keys_.size() == next_,
                   "Ctrl+C did not end the program");
            const int r = console_.row();
            expect(rowText(r).rfind("Hit any key to return to system", 0) == 0,
                   "no \"Hit any key to return to system\" after *Break*");
            expect((rowText(r - 2) + rowText(r - 1)).find("*Break*") != std::string::npos,
                   "no \"*Break*\" after the line");
        } else {
            expect(console_.endReason() == Console::EndReason::kInputClosed,
                   "the prompt ended with the input still there");
        }
    }

    // The prompt begun, and played to its end (or the program's): the typed
    // line, or nothing once the program has ended.
    std::string promptLine()
    {
        console_.awaitLine();
        while (!console_.settle()) {
            showFrame(display_, console_.takeFrame());
            console_.give(next());
        }
        showFrame(display_, console_.takeFrame());
        if (console_.ended() || !console_.answered()) return {};
        std::string line = console_.answer()->line;
        console_.forgetAnswer();
        return line;
    }

    // The event for a wait that needs one: the next key, time passing to
    // the wait's deadline, or the input gone.
    Event next()
    {
        if (const auto deadline = console_.deadline()) {  // the break sequence's delay: let it pass
            expect(breaking_, "a timed wait during the prompt");
            clock_.advance(*deadline - clock_.steady());
            return Event::of(Event::Kind::kDeadline);
        }
        if (!breaking_) check();
        if (next_ == keys_.size()) return Event::of(Event::Kind::kClosed);
        const std::string& key = keys_[next_++];
        if (!breaking_) take(key);
        return Event::key(key);
    }

private:
    std::string rowText(int row) const
    {
        if (row < 1 || row > kRows) return {};
        std::string text;
        for (const Cell& cell : console_.grid()[row - 1]) text += static_cast<char>(cell.glyph);
        return text;
    }

    void take(const std::string& key)
    {
        SecondEditor& e = *editor_;
        switch (e.press(key)) {
            case SecondEditor::Outcome::kEditing:
                return;
            case SecondEditor::Outcome::kBreak:
                breaking_ = true;
                return;
            case SecondEditor::Outcome::kEnter:
                break;
        }
        cursor_ = e.afterText();
        cursor_.lineEnd();
        accepted_ = parseAgain(e.line());
        if (accepted_) return;
        // A blank row, "Redo from start", then a new "? " on the row after it.
        cursor_.lineEnd();
        cursor_.col = 16;
        cursor_.lineEnd();
        redoRow_ = cursor_.row - 1;
        beepsBefore_ += e.beeps();
        editor_.emplace(cursor_);
    }

    // The console as it waits for the next key of a line.
    void check()
    {
        const SecondEditor& e = *editor_;
        const Grid& grid = console_.grid();
        expect(display_.grid() == grid, "the display was not shown the grid before the wait");
        expect(row30_ == grid[kRows - 1], "row 30 changed");
        expect(console_.row() >= 1 && console_.row() <= kRows && console_.col() >= 1 &&
                   console_.col() <= kCols + 1,
               "the cursor left the grid");
        expect(e.line().size() <= kLongest, "the line grew past 255");
        expect(
            display_.beeps() == beepsBefore_ + e.beeps(), "beeps",
            std::to_string(display_.beeps()) + " for " + std::to_string(beepsBefore_ + e.beeps()));

        const auto mark = console_.cursorMark();
        expect(mark.has_value(), "no cursor mark during the prompt");
        expect(display_.mark() == mark, "the display shows another cursor mark");
        const CursorMark wanted{e.rowOf(e.pos()), e.colOf(e.pos()), e.inserting(),
                                std::uint8_t(color_)};
        expect(*mark == wanted, "the cursor mark",
               std::to_string(mark->row) + "," + std::to_string(mark->col) + " for " +
                   std::to_string(wanted.row) + "," + std::to_string(wanted.col));
        expect(wanted.row >= 1 && wanted.row < kRows, "the editing position left rows 1 to 29");

        // The line in its cells, blanks after it to the end of the next row.
        const int lastRow = e.rowOf(e.line().size()) + 1;
        for (std::size_t i = 0; e.rowOf(i) <= kLastScrollRow && e.rowOf(i) <= lastRow; ++i) {
            const Cell& cell = grid[e.rowOf(i) - 1][e.colOf(i) - 1];
            if (i < e.line().size()) {
                expect(cell == Cell{std::uint8_t(e.line()[i]), std::uint8_t(color_)},
                       "a cell of the line", std::to_string(i));
            } else {
                expect(cell.glyph == ' ', "a cell after the line is not blank", std::to_string(i));
            }
        }
        // "? " in the two cells before the line.
        const int before = (e.rowOf(0) - 1) * kCols + e.colOf(0) - 1;
        for (int k = 1; k <= 2; ++k) {
            const int cell = before - k;
            if (cell < 0) continue;  // scrolled off the top
            expect(grid[cell / kCols][cell % kCols].glyph == (k == 1 ? ' ' : '?'),
                   "no \"? \" before the line");
        }
        if (redoRow_) {
            expect(rowText(redoRow_).rfind("Redo from start", 0) == 0, "no \"Redo from start\"");
            expect(rowText(redoRow_ - 1) == std::string(kCols, ' '),
                   "no blank row before \"Redo from start\"");
            redoRow_ = 0;
        }
    }

    HeadlessDisplay display_;
    ManualClock clock_;
    Console console_{clock_};
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
    int startRow_ = 1;
    std::size_t prefix_ = 0;
    int color_ = 7;
    Row row30_{};
    int beepsBefore_ = 0;
    std::optional<SecondEditor> editor_;
    std::optional<std::string> accepted_;
    Place cursor_;
    int redoRow_ = 0;
    bool breaking_ = false;
};

}  // namespace
}  // namespace ruhalo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return -1;
    ruhalo::Run run{data, size};
    run.play();
    return 0;
}

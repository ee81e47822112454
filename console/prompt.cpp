// The typed-line prompt: "? ", the line editor and the parsing of the line.
#include <algorithm>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace ruhalo {

std::optional<std::string> parseTypedLine(std::string_view line)
{
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::string{};
    if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) return std::string{line.substr(i + 1)};
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string{line.substr(i + 1, close - i - 1)};
    }
    const std::size_t comma = line.find(',', i);
    if (comma != std::string_view::npos) return std::nullopt;
    std::string_view text = line.substr(i);
    return std::string{text.substr(0, text.find_last_not_of(' ') + 1)};
}

namespace {

constexpr std::size_t kMaxLine = 255;

bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// One line being edited. Its characters stand in consecutive cells from the
// cell after "? ", wrapping at column 80; the grid scrolls when the line or the
// editing position would pass row 29.
class LineEditor {
public:
    explicit LineEditor(Console& con) : con_(con)
    {
        con_.writeChar('?');
        con_.writeChar(' ');
        endRow_ = con_.row_;
        endCol_ = con_.col_;
        if (con_.col_ > kCols) {
            startRow_ = con_.row_ + 1;
            startCol_ = 1;
        } else {
            startRow_ = con_.row_;
            startCol_ = con_.col_;
        }
        redraw(0);
    }

    // Ctrl+C ends the text at its end, Ctrl+Break at the editing position.
    enum class Outcome { kEditing, kEnter, kBreak, kBreakHere };

    Outcome handle(std::string_view key)
    {
        const std::size_t before = line_.size();
        const std::size_t pos = pos_;
        const bool insert = insert_;
        Outcome outcome = Outcome::kEditing;
        if (key.size() == 1) {
            outcome = character(key[0]);
        } else if (key.size() == 2) {
            outcome = extended(static_cast<std::uint8_t>(key[1]));
        }
        // A key refused on a full line changes nothing: a paste costs no redraw per key.
        // (Every edit moves the position or changes the length.)
        if (outcome != Outcome::kEditing || line_.size() != before || pos_ != pos ||
            insert_ != insert)
            redraw(before);
        return outcome;
    }

    // The cursor goes to the end of the typed text, as for Enter and Ctrl+C.
    void moveToEnd()
    {
        if (line_.empty()) {
            con_.row_ = endRow_;
            con_.col_ = endCol_;
            return;
        }
        const int last = startCol_ - 1 + static_cast<int>(line_.size()) - 1;
        con_.row_ = startRow_ + last / kCols;
        con_.col_ = last % kCols + 2;  // 81 when the text ends in column 80
    }

    void moveToPosition()
    {
        con_.row_ = rowOf(pos_);
        con_.col_ = colOf(pos_);
    }

    const std::string& line() const { return line_; }

private:
    Outcome character(char c)
    {
        switch (c) {
            case key::kEnter:
                return Outcome::kEnter;
            case key::kCtrlC:
                return Outcome::kBreak;
            case key::kBackspace:
                if (pos_ > 0) {
                    line_.erase(--pos_, 1);
                } else if (!line_.empty()) {
                    line_.erase(0, 1);
                }
                return Outcome::kEditing;
            case key::kTab: {
                const std::size_t stop = (pos_ / 8 + 1) * 8;
                while (pos_ < stop && type(' ')) {
                }
                return Outcome::kEditing;
            }
            case key::kCtrlK:
                home();
                break;
            case key::kCtrlN:
                endOfLine();
                break;
            case key::kCtrlB:
                wordLeft();
                break;
            case key::kCtrlF:
                wordRight();
                break;
            case key::kCtrlE:
                line_.erase(pos_);
                break;
            case key::kEsc:
            case key::kCtrlU:
                line_.clear(), pos_ = 0;
                break;
            case key::kCtrlR:
                insert_ = !insert_;
                return Outcome::kEditing;
            default:
                if (static_cast<std::uint8_t>(c) >= 32) type(c);
                return Outcome::kEditing;
        }
        insert_ = false;  // the moves and the deletions to the end switch back to overwrite
        return Outcome::kEditing;
    }

    Outcome extended(std::uint8_t scan)
    {
        switch (scan) {
            case key::kBreak:
                return Outcome::kBreakHere;
            case key::kDel:
                if (pos_ < line_.size()) line_.erase(pos_, 1);
                return Outcome::kEditing;
            case key::kIns:
                insert_ = !insert_;
                return Outcome::kEditing;
            case key::kLeft:
                if (pos_ > 0) --pos_;
                break;
            case key::kRight:
                if (pos_ < line_.size()) {
                    ++pos_;
                } else if (line_.size() < kMaxLine) {
                    line_ += ' ';
                    ++pos_;
                } else {
                    con_.display_.beep();
                }
                break;
            case key::kHome:
                home();
                break;
            case key::kEnd:
                endOfLine();
                break;
            case key::kCtrlLeft:
                wordLeft();
                break;
            case key::kCtrlRight:
                wordRight();
                break;
            case key::kCtrlEnd:
                line_.erase(pos_);
                break;
            case key::kUp:
            case key::kDown:
            case key::kPgUp:
            case key::kPgDn:
                con_.display_.beep();
                return Outcome::kEditing;
            default:
                if (key::isAltLetterScan(scan)) con_.display_.beep();
                return Outcome::kEditing;  // the function keys and the rest do nothing
        }
        insert_ = false;
        return Outcome::kEditing;
    }

    // A character at the editing position; false (and a beep) when the line is full.
    bool type(char c)
    {
        if (insert_ || pos_ == line_.size()) {
            if (line_.size() >= kMaxLine) {
                con_.display_.beep();
                return false;
            }
            line_.insert(pos_, 1, c);
        } else {
            line_[pos_] = c;
        }
        ++pos_;
        return true;
    }

    void home() { pos_ = 0; }
    void endOfLine() { pos_ = line_.size(); }
    void wordLeft()
    {
        while (pos_ > 0 && !isWordChar(line_[pos_ - 1])) --pos_;
        while (pos_ > 0 && isWordChar(line_[pos_ - 1])) --pos_;
    }
    void wordRight()
    {
        while (pos_ < line_.size() && isWordChar(line_[pos_])) ++pos_;
        while (pos_ < line_.size() && !isWordChar(line_[pos_])) ++pos_;
    }

    int rowOf(std::size_t index) const
    {
        return startRow_ + (startCol_ - 1 + static_cast<int>(index)) / kCols;
    }
    int colOf(std::size_t index) const
    {
        return (startCol_ - 1 + static_cast<int>(index)) % kCols + 1;
    }

    // Shows the line in the current colour, blanking cells it no longer covers,
    // and moves the cursor mark to the editing position.
    void redraw(std::size_t previousLength)
    {
        while (rowOf(std::max(line_.size(), pos_)) > kRows - 1) {
            con_.scrollUp();
            --startRow_;
            --endRow_;
        }
        const std::size_t span = std::max(previousLength, line_.size());
        for (std::size_t i = 0; i < span; ++i) {
            const int r = rowOf(i);
            if (r < 1 || r > kRows) continue;
            con_.put(r, colOf(i), i < line_.size() ? static_cast<std::uint8_t>(line_[i]) : ' ');
        }
        con_.mark_ = CursorMark{rowOf(pos_), colOf(pos_), insert_, con_.color_};
    }

    Console& con_;
    std::string line_;
    std::size_t pos_ = 0;
    bool insert_ = false;
    int startRow_ = 1;
    int startCol_ = 1;
    int endRow_ = 1;  // where the cursor stands after "? "
    int endCol_ = 1;
};

std::string Console::promptLine()
{
    while (!ended()) {
        LineEditor editor(*this);
        reading_.texts.push_back(ReadText{.role = Role::kPrompt, .text = "?", .value = {}});
        beginWait(Wait::kLine);
        LineEditor::Outcome outcome = LineEditor::Outcome::kEditing;
        while (outcome == LineEditor::Outcome::kEditing && !ended()) {
            takeInWaiting();
            while (queue_.empty() && !ended()) blockForPress(std::nullopt);
            if (queue_.empty()) break;
            const std::string key = std::move(queue_.front());
            queue_.pop_front();
            outcome = editor.handle(key);
        }
        if (outcome == LineEditor::Outcome::kBreakHere) {
            editor.moveToPosition();
        } else {
            editor.moveToEnd();
        }
        mark_.reset();
        reading_.texts.push_back(
            ReadText{.role = Role::kTyped, .text = cp437::toUtf8(editor.line()), .value = {}});
        if (outcome == LineEditor::Outcome::kBreak || outcome == LineEditor::Outcome::kBreakHere) {
            breakSequence();
            return {};
        }
        if (ended()) return {};
        lineEnd();
        if (auto text = parseTypedLine(editor.line())) return cp437::toUtf8(*text);
        lineEnd();
        writeCodes("Redo from start");
        read("Redo from start", Role::kMessage);
        lineEnd();
    }
    return {};
}

}  // namespace ruhalo

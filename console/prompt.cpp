// The typed-line prompt: "? ", the line editor and the parsing of the line.
#include <algorithm>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "console/line_edit.hpp"

namespace ruhalo {

std::optional<std::string> parseTypedLine(std::string_view line)
{
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::string{};
    if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        // Kept from the original rules: a quote never closed runs to the end of
        // the line, trailing blanks and commas included.
        if (close == std::string_view::npos) return std::string{line.substr(i + 1)};
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string{line.substr(i + 1, close - i - 1)};
    }
    const std::size_t comma = line.find(',', i);
    if (comma != std::string_view::npos) return std::nullopt;
    std::string_view text = line.substr(i);
    return std::string{text.substr(0, text.find_last_not_of(' ') + 1)};
}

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

    // One as a snapshot kept it, its line already on the grid.
    LineEditor(Console& con, const EditorState& state)
        : con_(con),
          edit_(state.line, state.position, state.inserting),
          startRow_(state.startRow),
          startCol_(state.startCol),
          endRow_(state.endRow),
          endCol_(state.endCol)
    {
    }

    EditorState state() const
    {
        return {edit_.line(), edit_.position(), edit_.inserting(), startRow_, startCol_,
                endRow_,      endCol_};
    }

    using Outcome = LineEdit::Outcome;

    Outcome handle(std::string_view key)
    {
        const std::size_t before = edit_.line().size();
        const std::size_t pos = edit_.position();
        const bool insert = edit_.inserting();
        bool beep = false;
        const Outcome outcome = edit_.handle(key, beep);
        if (beep) con_.beep();
        // A key refused on a full line changes nothing: a paste costs no redraw per key.
        // (Every edit moves the position or changes the length.)
        if (outcome != Outcome::kEditing || edit_.line().size() != before ||
            edit_.position() != pos || edit_.inserting() != insert)
            redraw(before);
        return outcome;
    }

    // The cursor goes to the end of the typed text, as for Enter and Ctrl+C.
    void moveToEnd()
    {
        if (edit_.line().empty()) {
            con_.row_ = endRow_;
            con_.col_ = endCol_;
            return;
        }
        const int last = startCol_ - 1 + static_cast<int>(edit_.line().size()) - 1;
        con_.row_ = startRow_ + last / kCols;
        con_.col_ = last % kCols + 2;  // 81 when the text ends in column 80
    }

    void moveToPosition()
    {
        con_.row_ = rowOf(edit_.position());
        con_.col_ = colOf(edit_.position());
    }

    const std::string& line() const { return edit_.line(); }

    // The cursor mark and the typed line as the editor stands (after a restore).
    void show()
    {
        con_.mark_ = CursorMark{rowOf(edit_.position()), colOf(edit_.position()), edit_.inserting(),
                                con_.color_};
        con_.typed_ = edit_.line();
        con_.typedAt_ = edit_.position();
    }

private:
    int rowOf(std::size_t index) const
    {
        return startRow_ + (startCol_ - 1 + static_cast<int>(index)) / kCols;
    }
    int colOf(std::size_t index) const
    {
        return (startCol_ - 1 + static_cast<int>(index)) % kCols + 1;
    }

    // Shows the line in the current colour, blanking cells it no longer covers,
    // moves the cursor mark to the editing position and leaves the line and
    // the position for the console to tell the display.
    void redraw(std::size_t previousLength)
    {
        while (rowOf(std::max(edit_.line().size(), edit_.position())) > kRows - 1) {
            con_.scrollUp();
            --startRow_;
            --endRow_;
        }
        const std::size_t span = std::max(previousLength, edit_.line().size());
        for (std::size_t i = 0; i < span; ++i) {
            const int r = rowOf(i);
            if (r < 1 || r > kRows) continue;
            con_.put(r, colOf(i),
                     i < edit_.line().size() ? static_cast<std::uint8_t>(edit_.line()[i]) : ' ');
        }
        con_.mark_ = CursorMark{rowOf(edit_.position()), colOf(edit_.position()), edit_.inserting(),
                                con_.color_};
        con_.typed_ = edit_.line();
        con_.typedAt_ = edit_.position();
    }

    Console& con_;
    LineEdit edit_;
    int startRow_ = 1;
    int startCol_ = 1;
    int endRow_ = 1;  // where the cursor stands after "? "
    int endCol_ = 1;
};

EditorState Console::editorState() const
{
    return editor_->state();
}

void Console::dropEditor()
{
    delete editor_;
    editor_ = nullptr;
}

void Console::restoreEditor(const EditorState& state)
{
    dropEditor();
    editor_ = new LineEditor(*this, state);
    editor_->show();
}

Console::~Console()
{
    delete editor_;
}

void Console::awaitLine()
{
    if (ended()) return;
    startLine();
}

void Console::startLine()
{
    delete editor_;
    editor_ = new LineEditor(*this);
    reading_.texts.push_back(ReadText{.role = Role::kPrompt, .text = "?", .value = {}});
    beginWait(Wait::kLine);
    phase_ = Phase::kLine;
}

// Takes the keys there are into the line; false when it needs more.
bool Console::settleLine()
{
    for (;;) {
        takeInWaiting();
        if (queue_.empty() && !takeOne()) return false;
        if (ended()) return true;
        if (queue_.empty()) continue;
        const std::string key = std::move(queue_.front());
        queue_.pop_front();
        const LineEditor::Outcome outcome = editor_->handle(key);
        if (outcome == LineEditor::Outcome::kEditing) continue;
        endLine(static_cast<int>(outcome));
        return true;
    }
}

void Console::endLine(int outcomeCode)
{
    const auto outcome = static_cast<LineEditor::Outcome>(outcomeCode);
    if (outcome == LineEditor::Outcome::kBreakHere) {
        editor_->moveToPosition();
    } else {
        editor_->moveToEnd();
    }
    const std::string line = editor_->line();
    delete editor_;
    editor_ = nullptr;
    mark_.reset();
    typed_.clear();
    typedAt_ = 0;
    reading_.texts.push_back(
        ReadText{.role = Role::kTyped, .text = cp437::toUtf8(line), .value = {}});
    endedLine_ = reading_.texts.back().text;
    if (outcome == LineEditor::Outcome::kBreak || outcome == LineEditor::Outcome::kBreakHere) {
        breakSequence();
        return;
    }
    lineEnd();
    if (auto text = parseTypedLine(line)) {
        finish(Wait::kLine, cp437::toUtf8(*text));
        return;
    }
    lineEnd();
    writeCodes("Redo from start");
    read("Redo from start", Role::kMessage);
    lineEnd();
    startLine();
}

}  // namespace ruhalo

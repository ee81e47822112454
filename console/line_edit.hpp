// The typed-line prompt's line editor without its picture: the line, the
// editing position and the overwrite or insert state, as each keystroke
// changes them. The prompt draws what this makes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace ruhalo {

class LineEdit {
public:
    static constexpr std::size_t kMaxLength = 255;

    // Ctrl+C ends the text at its end, Ctrl+Break at the editing position.
    enum class Outcome { kEditing, kEnter, kBreak, kBreakHere };

    LineEdit() = default;
    // A line as a snapshot kept it.
    LineEdit(std::string line, std::size_t position, bool inserting)
        : line_(std::move(line)), pos_(position), insert_(inserting)
    {
    }

    // One keystroke (one character, or 0 and a scan code). `beep` becomes
    // true when the key is refused with a beep (a full line, Up, Down...).
    Outcome handle(std::string_view key, bool& beep);

    const std::string& line() const { return line_; }  // code page 437 codes
    std::size_t position() const { return pos_; }
    bool inserting() const { return insert_; }

private:
    Outcome character(char c, bool& beep);
    Outcome extended(unsigned char scan, bool& beep);
    bool type(char c, bool& beep);  // false when the line is full
    void wordLeft();
    void wordRight();

    std::string line_;
    std::size_t pos_ = 0;
    bool insert_ = false;
};

}  // namespace ruhalo

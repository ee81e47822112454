/*
 * Applies keystrokes to one typed line held as text, an editing position and an insert flag.
 * handle splits keys by length into character codes and scan codes, and both paths share the
 * typing and word-move helpers. The position must stay between 0 and the line's length, since the
 * erasing and indexing here rely on it. In both switches a case that breaks out ends insert mode,
 * while one that returns keeps it. beep is only ever set to true, so the caller clears it before
 * each key.
 */
#include "console/line_edit.hpp"

#include <cstdint>

#include "console/keys.hpp"

namespace ruhalo {

namespace {

// Only ASCII letters and digits count: accented letters of the code page, above 127, separate
// words just as blanks do.
bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

LineEdit::Outcome LineEdit::handle(std::string_view key, bool& beep)
{
    if (key.size() == 1) return character(key[0], beep);
    if (key.size() == 2) return extended(static_cast<unsigned char>(key[1]), beep);
    return Outcome::kEditing;
}

LineEdit::Outcome LineEdit::character(char c, bool& beep)
{
    switch (c) {
        case key::kEnter:
            return Outcome::kEnter;
        case key::kCtrlC:
            return Outcome::kBreak;
        case key::kBackspace:
            // Kept from the original editor: at the start of the line
            // Backspace deletes the character under the cursor.
            if (pos_ > 0) {
                line_.erase(--pos_, 1);
            } else if (!line_.empty()) {
                line_.erase(0, 1);
            }
            return Outcome::kEditing;
        case key::kTab: {
            // Kept from the original editor: the tab stops count from the
            // line's first character (position 0), not from the screen's column.
            const std::size_t stop = (pos_ / 8 + 1) * 8;
            // From position 10 the stop is 16, so six blanks are typed, replacing characters when
            // overwriting. type returning false on a full line must end the loop, as the position
            // then no longer advances.
            while (pos_ < stop && type(' ', beep)) {
            }
            return Outcome::kEditing;
        }
        case key::kCtrlK:
            pos_ = 0;
            break;
        case key::kCtrlN:
            pos_ = line_.size();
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
            // The cast keeps codes 128-255, which are negative where char is signed, from being
            // dropped as control codes.
            if (static_cast<std::uint8_t>(c) >= 32) type(c, beep);
            return Outcome::kEditing;
    }
    insert_ = false;  // the moves and the deletions to the end switch back to overwrite
    return Outcome::kEditing;
}

LineEdit::Outcome LineEdit::extended(unsigned char scan, bool& beep)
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
            } else if (line_.size() < kMaxLength) {
                // Kept from the original editor: Right at the end of the line adds a blank.
                line_ += ' ';
                ++pos_;
            } else {
                // The refused key still leaves the switch by break, so it ends insert mode too.
                beep = true;
            }
            break;
        case key::kHome:
            pos_ = 0;
            break;
        case key::kEnd:
            pos_ = line_.size();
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
            beep = true;
            return Outcome::kEditing;
        default:
            if (key::isAltLetterScan(scan)) beep = true;
            return Outcome::kEditing;  // the function keys and the rest do nothing
    }
    insert_ = false;
    return Outcome::kEditing;
}

// Only a key that lengthens the line can be refused: at 255 characters, overwriting before the end
// still works.
bool LineEdit::type(char c, bool& beep)
{
    if (insert_ || pos_ == line_.size()) {
        if (line_.size() >= kMaxLength) {
            beep = true;
            return false;
        }
        line_.insert(pos_, 1, c);
    } else {
        line_[pos_] = c;
    }
    ++pos_;
    return true;
}

// In "GO TO 10", position 8 goes to 6, then to 3: separators are skipped first, then the word.
void LineEdit::wordLeft()
{
    while (pos_ > 0 && !isWordChar(line_[pos_ - 1])) --pos_;
    while (pos_ > 0 && isWordChar(line_[pos_ - 1])) --pos_;
}

// Stops at the next word's start or the line's end, and adds no blank there, unlike Right.
void LineEdit::wordRight()
{
    while (pos_ < line_.size() && isWordChar(line_[pos_])) ++pos_;
    while (pos_ < line_.size() && !isWordChar(line_[pos_])) ++pos_;
}

}  // namespace ruhalo

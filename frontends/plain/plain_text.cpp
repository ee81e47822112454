#include "frontends/plain/plain_text.hpp"

#include <algorithm>
#include <vector>

#include "console/cp437.hpp"

namespace ruhalo::plain {

namespace {

// What the prompt's editor holds at most.
constexpr std::size_t kMaxLine = 255;
// The last row that scrolls; row 30 stays where it is.
constexpr int kLastScrolled = kRows - 1;

bool isBlank(std::uint8_t code)
{
    return code == ' ' || code == 0 || code == 255;
}

using Texts = std::array<std::string, kRows>;

// The shift, in rows, that keeps the most text of the old screen in the new one:
// lines scrolled in move the old rows up. Row 30 does not scroll.
int bestShift(const Texts& before, const Texts& now)
{
    int best = 0;
    int bestKept = -1;
    for (int s = 0; s < kLastScrolled; ++s) {
        int kept = 0;
        for (int r = 0; r + s < kLastScrolled; ++r) {
            if (!now[r].empty() && now[r] == before[r + s]) ++kept;
        }
        if (kept > bestKept) best = s, bestKept = kept;
    }
    return best;
}

}  // namespace

bool isBlockOrShade(std::uint8_t code)
{
    return (code >= 176 && code <= 178) || (code >= 219 && code <= 223);
}

std::string rowText(const Row& row, std::size_t cols, bool keepTrailing)
{
    cols = std::min<std::size_t>(cols, kCols);
    std::array<bool, kCols> decoration{};
    int stars = 0;
    bool otherText = false;
    for (std::size_t i = 0; i < kCols; ++i) {
        const std::uint8_t g = row[i].glyph;
        decoration[i] = isBlockOrShade(g);
        if (decoration[i] || isBlank(g)) continue;
        if (g == '*') {
            ++stars;
        } else {
            otherText = true;
        }
    }
    auto space = [&](std::size_t i) { return decoration[i] || isBlank(row[i].glyph); };
    if (!otherText && stars >= 2) {
        for (std::size_t i = 0; i < kCols; ++i)
            decoration[i] = decoration[i] || row[i].glyph == '*';
    } else {
        if (row[0].glyph == '*' && space(1)) decoration[0] = true;
        if (row[kCols - 1].glyph == '*' && space(kCols - 2)) decoration[kCols - 1] = true;
    }

    std::string out;
    std::size_t i = 0;
    while (i < cols) {
        if (!space(i)) {
            out += static_cast<char>(row[i].glyph);
            ++i;
            continue;
        }
        std::size_t j = i;
        bool held = false;
        for (; j < cols && space(j); ++j) {
            if (decoration[j]) held = true;
        }
        const bool atStart = out.empty();
        const bool atEnd = j == cols;
        if (!atStart && (!atEnd || keepTrailing)) out.append(held ? 3 : j - i, ' ');
        i = j;
    }
    return out;
}

std::string editedLine(std::string_view typed)
{
    std::string line;
    for (char c : typed) {
        if (c == '\t') {
            const std::size_t stop = (line.size() / 8 + 1) * 8;
            while (line.size() < stop && line.size() < kMaxLine) line += ' ';
        } else if (line.size() < kMaxLine) {
            line += c;
        }
    }
    return line;
}

void Transcript::answered(std::string_view line, bool lineEnded)
{
    if (prompt_) {
        // As the editor shows it: from the cursor on, wrapping at column 80 and
        // scrolling so that the position after the line stays on row 29.
        int startRow = prompt_->row;
        const int startCol = prompt_->col;
        auto rowOf = [&](std::size_t i) {
            return startRow + (startCol - 1 + static_cast<int>(i)) / kCols;
        };
        auto colOf = [&](std::size_t i) {
            return (startCol - 1 + static_cast<int>(i)) % kCols + 1;
        };
        for (std::size_t i = 0; i < line.size(); ++i) {
            while (rowOf(i + 1) > kLastScrolled) {
                for (int r = 0; r + 1 < kLastScrolled; ++r) known_[r] = known_[r + 1];
                known_[kLastScrolled - 1].fill(Cell{});
                --startRow;
                --midRow_;
            }
            const int r = rowOf(i);
            if (r >= 1 && r <= kRows) {
                known_[r - 1][colOf(i) - 1].glyph = static_cast<std::uint8_t>(line[i]);
            }
        }
    }
    if (lineEnded) {
        midLine_ = false;
    } else if (!line.empty()) {
        midRow_ = -1;  // the output line holds the prompt only: nothing continues it
    }
}

std::string Transcript::atWait(const Grid& grid, std::optional<CursorMark> mark, Wait what)
{
    Texts before;
    Texts now;
    for (int r = 0; r < kRows; ++r) {
        before[r] = rowText(known_[r]);
        now[r] = rowText(grid[r]);
    }

    int promptRow = -1;
    std::string promptText;
    if (what == Wait::kLine && mark) {
        if (mark->col > 1) {
            promptRow = mark->row - 1;
            promptText = rowText(grid[promptRow], mark->col - 1, true);
        } else if (mark->row > 1) {  // "? " ended in column 80
            promptRow = mark->row - 2;
            promptText = rowText(grid[promptRow], kCols, true);
        }
    }

    const int shift = bestShift(before, now);
    if (shift > 0) {
        for (int r = 0; r < kLastScrolled; ++r) {
            before[r] = r + shift < kLastScrolled ? before[r + shift] : std::string{};
        }
        midRow_ -= shift;
    }
    int old = 0;
    int kept = 0;
    for (int r = 0; r < kRows; ++r) {
        if (before[r].empty()) continue;
        ++old;
        if (before[r] == now[r]) ++kept;
    }
    // Less than half of the old screen left in place: a new screen.
    const bool block = old == 0 || kept * 2 < old;

    std::string out;
    if (midLine_) {
        // A row the output line stands on that only grew ("*Break*" after the
        // prompt) goes on where it stands; anything else starts on a line of its own.
        const int m = midRow_;
        if (!block && m >= 0 && m < kRows && m != promptRow && now[m] != before[m] &&
            !before[m].empty() && now[m].starts_with(midText_)) {
            out += cp437::toUtf8(std::string_view{now[m]}.substr(midText_.size()));
            out += '\n';
            before[m] = now[m];
        } else {
            out += '\n';
        }
        midLine_ = false;
    }

    std::vector<std::string> lines;
    bool gap = false;
    auto add = [&](const std::string& text) {
        if (text.empty()) {
            if (!lines.empty()) gap = true;
            return;
        }
        if (gap) lines.emplace_back();
        gap = false;
        lines.push_back(text);
    };
    for (int r = 0; r < kRows; ++r) {
        if (r == promptRow) continue;
        if (block) {
            if (r < promptRow || promptRow < 0 || !now[r].empty()) add(now[r]);
        } else if (now[r] != before[r] && !now[r].empty()) {
            add(now[r]);
        }
    }
    if (block && promptRow >= 0 && gap && !lines.empty()) lines.emplace_back();

    if (block && (!lines.empty() || promptRow >= 0) && wroteAny_ && !blankShown_) out += '\n';
    for (const std::string& line : lines) {
        out += cp437::toUtf8(line);
        out += '\n';
    }
    if (promptRow >= 0) {
        out += cp437::toUtf8(promptText);
        midLine_ = true;
        midRow_ = promptRow;
        midText_ = promptText;
        prompt_ = mark;
    } else {
        prompt_.reset();
    }
    if (!out.empty()) wroteAny_ = true, blankShown_ = false;
    known_ = grid;
    return out;
}

}  // namespace ruhalo::plain

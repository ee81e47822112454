// Checks on what a scenario's screens printed and in which order they came.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "scenario.hpp"

namespace ruhalo {

// A row as printed: the text up to the last cell written in a colour, so the
// trailing blanks of a text count and the cleared rest of the row does not.
inline std::string printedRow(Scenario& s, int n)
{
    const std::string cells = s.row(n);
    const std::size_t printed = s.colors(n).find_last_not_of('0') + 1;  // 0 when none
    std::string text;
    std::size_t cell = 0;
    for (std::size_t i = 0; i < cells.size() && cell < printed; ++i) {
        text += cells[i];
        const bool continues = i + 1 < cells.size() && (cells[i + 1] & 0xC0) == 0x80;
        if (!continues) ++cell;
    }
    return text;
}

// Rows 1 to `count` as printed.
inline std::vector<std::string> printedRows(Scenario& s, int count)
{
    std::vector<std::string> rows;
    for (int n = 1; n <= count; ++n) rows.push_back(printedRow(s, n));
    return rows;
}

// The last `n` screens entered, oldest first.
inline std::vector<std::string> lastScreens(Scenario& s, std::size_t n)
{
    const auto& trace = s.trace();
    return {trace.end() - static_cast<std::ptrdiff_t>(std::min(n, trace.size())), trace.end()};
}

}  // namespace ruhalo

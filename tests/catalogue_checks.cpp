/*
 * Checks a catalogue's translations against the Finnish ids they replace, and finds out which
 * texts the screens print. readPo supplies the template's texts; everyScreen runs the screens with
 * a probe catalogue that puts a numbered mark in place of each text, and reads the marks back from
 * the grids into a Sweep. Template and sweep are built on first use and kept, and a mark's number
 * is an index into the template's list, so that order must not change in between. fitFaults
 * compares entries with their ids by number, column, key and width, and usageFaults compares them
 * with what the sweep saw. Both return Fault records, which describe turns into text for a
 * translator.
 */
#include "catalogue_checks.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "console/cp437.hpp"
#include "scenario.hpp"

namespace ruhalo {

namespace {

// The string of a PO line ("..." with C escapes), unescaped.
std::string unquote(std::string_view line)
{
    // The first and the last quote bound the string, so the keyword before it is skipped and
    // escaped quotes inside do not end it. With a single quote both searches find the same place
    // and the line throws; "" gives an empty string.
    const std::size_t open = line.find('"'), close = line.rfind('"');
    if (open == std::string_view::npos || close <= open) throw std::runtime_error{"not a string"};
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
            ++i;
            out += line[i] == 'n' ? '\n' : line[i] == 't' ? '\t' : line[i];
        } else {
            out += line[i];
        }
    }
    return out;
}

}  // namespace

// Reads line by line, with in_ telling which string the continuation lines belong to. Lines that
// match no branch, such as flags or obsolete "#~" entries, are passed over. Throws if the file
// does not open or a string line lacks its quotes.
std::vector<TemplateText> readPo(const std::string& path)
{
    std::ifstream in{path};
    if (!in) throw std::runtime_error{"cannot read " + path};
    std::vector<TemplateText> texts;
    std::vector<std::string> places;
    std::string line, id, text;
    enum class In { kNothing, kId, kText } in_ = In::kNothing;
    // Stores the entry if its msgstr has been read, then resets places and state. The id and text
    // stay as they are, since the next msgid and msgstr overwrite them.
    const auto finish = [&] {
        if (in_ == In::kText && !id.empty()) {  // an empty id is the header
            // std::all_of is true for an empty range: without the test on places, an entry with no
            // reference would count as a front end's and escape the console rules in fitFaults.
            const bool frontEndOnly =
                !places.empty() &&
                std::all_of(places.begin(), places.end(),
                            [](const std::string& p) { return p.starts_with("frontends/"); });
            const bool packageOnly =
                !places.empty() &&
                std::all_of(places.begin(), places.end(),
                            [](const std::string& p) { return p.starts_with("packaging/"); });
            texts.push_back({id, text, frontEndOnly, packageOnly});
        }
        places.clear();
        in_ = In::kNothing;
    };
    while (std::getline(in, line)) {
        if (line.starts_with("#: ")) {
            // A reference right after a msgstr belongs to the next entry, so the pending one is
            // stored before the new places are added. Further "#: " lines of the same entry find
            // the state at kNothing and extend the list.
            if (in_ == In::kText) finish();
            std::size_t from = 3;
            while (from < line.size()) {
                // The last place has no blank after it; std::min turns the npos into the line's
                // end. For "#: a.cpp:1 b.cpp:22" from goes 3, 11, 20, and 20 is past the size of
                // 19, which ends the loop.
                const std::size_t end = std::min(line.find(' ', from), line.size());
                places.push_back(line.substr(from, end - from));
                from = end + 1;
            }
        } else if (line.starts_with("msgid ")) {
            if (in_ == In::kText) finish();
            id = unquote(line);
            in_ = In::kId;
        } else if (line.starts_with("msgstr ")) {
            text = unquote(line);
            in_ = In::kText;
        } else if (line.starts_with("\"")) {
            (in_ == In::kId ? id : text) += unquote(line);
        } else if (line.empty() && in_ == In::kText) {
            finish();
        }
    }
    // The last entry may end with the file, with no blank line to close it. If one did, the state
    // is kNothing and nothing is added twice.
    finish();
    return texts;
}

namespace {

// One cell per decoded code point, so widths and columns count characters and not bytes: "ä" is
// two bytes and one cell. The loop ends when the decoder returns a length of 0.
std::vector<char32_t> cellsOf(std::string_view text)
{
    std::vector<char32_t> cells;
    char32_t ch = 0;
    while (std::size_t len = cp437::decodeUtf8(text, ch)) {
        cells.push_back(ch);
        text.remove_prefix(len);
    }
    return cells;
}

std::string utf8(const std::vector<char32_t>& cells)
{
    std::string out;
    for (char32_t c : cells) cp437::appendUtf8(out, c);
    return out;
}

bool isLetter(char32_t c)
{
    // std::isalpha is defined only for unsigned char values and EOF, so it is asked about ASCII
    // alone; the second range takes in accented Latin letters such as ä and ö.
    return (c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c <= 0x24F);
}

// The probe language's marks: "«12»" and "·" up to the width of the text.
constexpr char32_t kOpen = U'«', kClose = U'»', kFill = U'·';

// The mark stands in the middle, clear of the title's star border in columns
// 1 and 80, which overwrites what lies under it.
std::string markFor(std::size_t number, std::size_t cells)
{
    // A mark is as wide as the text it replaces, so the probe leaves the layout as it was. For
    // number 12 and 10 cells, «12» takes 4, (10 - 4) / 2 = 3 fills go before it and 3 after. A
    // text shorter than its bare mark gets the mark uncut and so a wider one.
    std::vector<char32_t> mark{kOpen};
    for (char c : std::to_string(number)) mark.push_back(static_cast<char32_t>(c));
    mark.push_back(kClose);
    const std::size_t before = cells > mark.size() ? (cells - mark.size()) / 2 : 0;
    mark.insert(mark.begin(), before, kFill);
    while (mark.size() < cells) mark.push_back(kFill);
    return utf8(mark);
}

// Reads the marks of one presented grid into the sweep.
void readGrid(const Grid& grid, const std::string& screen, Sweep& sweep)
{
    const auto& texts = templateTexts();
    for (const auto& gridRow : grid) {
        std::vector<char32_t> row;
        for (const Cell& cell : gridRow) row.push_back(cp437::toUnicode(cell.glyph));
        std::vector<bool> marked(row.size(), false);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] != kOpen) continue;
            // The mark is found by its opening sign, in the middle, so its extent is grown both
            // ways: start goes back over the fills, and end becomes the first cell after it.
            std::size_t start = i, end = i + 1, number = 0;
            while (start > 0 && row[start - 1] == kFill) --start;
            while (end < row.size() && row[end] >= U'0' && row[end] <= U'9') {
                number = number * 10 + (row[end] - U'0');
                ++end;
            }
            // An opening sign without digits and a closing sign right after them, or with a number
            // beyond the template, is no mark. Its cells stay unmarked, and the bounds test on
            // number protects the index into texts below.
            if (end == row.size() || row[end] != kClose || number >= texts.size()) continue;
            ++end;
            while (end < row.size() && row[end] == kFill) ++end;
            std::fill(marked.begin() + static_cast<long>(start),
                      marked.begin() + static_cast<long>(end), true);
            Printed& printed = sweep.printed[texts[number].id];
            printed.screens.insert(screen);
            // After a zoned text the cursor moves to the next zone, where the
            // number's sign (a blank or "-") and its digits follow.
            const std::size_t zone = 14 * (end / 14 + 1);
            // With end = 10 the next zone starts at cell 14; with end = 14, a full zone, it starts
            // at 28. The zone must fit whole in the row: in 80 cells the last start that passes is
            // 56, since 70 + 14 is 84. Blanks up to the zone, a sign and a digit together tell a
            // number from other text.
            if (zone + 14 <= row.size() && zone + 1 < row.size() &&
                std::all_of(row.begin() + static_cast<long>(end),
                            row.begin() + static_cast<long>(zone),
                            [](char32_t c) { return c == U' '; }) &&
                (row[zone] == U' ' || row[zone] == U'-') && row[zone + 1] >= U'0' &&
                row[zone + 1] <= U'9') {
                printed.zoned = true;
            }
            // The loop's own ++i then goes to end, the first cell after the mark.
            i = end - 1;
        }
        // A word outside the marks (the banner's "v." is a picture's).
        for (std::size_t i = 1; i < row.size(); ++i) {
            // Two letters side by side make a word; a single letter passes. One such pair is
            // enough to record the row, hence the break, so a row is listed once per grid.
            if (!marked[i - 1] && !marked[i] && isLetter(row[i - 1]) && isLetter(row[i])) {
                sweep.strayRows.push_back(screen + ": " + utf8(row));
                break;
            }
        }
    }
}

// The id of the first mark on each row of a grid ("" for none).
std::vector<std::string> rowIds(const Grid& grid, const std::map<std::string, std::string>& marks)
{
    // Searches the row for each text's whole mark and keeps the one furthest left. A mark that is
    // not there gives npos, which is not less than at, so the id stays empty when none is found.
    // The marks must hold an entry for each template id, as at() throws otherwise.
    const auto& texts = templateTexts();
    std::vector<std::string> ids;
    for (const auto& gridRow : grid) {
        std::vector<char32_t> row;
        for (const Cell& cell : gridRow) row.push_back(cp437::toUnicode(cell.glyph));
        const std::string shown = utf8(row);
        std::string found;
        std::size_t at = std::string::npos;
        for (const TemplateText& t : texts) {
            const std::string& mark = marks.at(t.id);
            const std::size_t where = shown.find(mark);
            if (where < at) {
                found = t.id;
                at = where;
            }
        }
        ids.push_back(found);
    }
    return ids;
}

// A row's texts: each run of characters after three or more blanks (or the
// row's start), by the column it starts at, counted in cells.
struct Piece {
    std::size_t column;
    std::string text;
};
std::vector<Piece> piecesOf(std::string_view text)
{
    std::vector<Piece> pieces;
    // Blanks are counted and held back until the next character shows whether they lie inside a
    // piece or part two. "A  B   C" gives "A  B" at column 1 and "C" at column 8. Blanks at the
    // end are dropped, which is why fitFaults compares the trailing blank separately.
    std::size_t column = 0, blanks = 0;
    bool inPiece = false;
    for (char32_t c : cellsOf(text)) {
        ++column;
        if (c == U' ') {
            ++blanks;
            if (blanks >= 3) inPiece = false;
            continue;
        }
        if (!inPiece)
            pieces.push_back({column, {}});
        else if (blanks > 0)
            pieces.back().text += std::string(blanks, ' ');
        cp437::appendUtf8(pieces.back().text, c);
        inPiece = true;
        blanks = 0;
    }
    return pieces;
}

// The key of a menu entry ("1 = ...", "Q = ..."), or nothing.
std::string menuKey(const std::string& piece)
{
    // The size must exceed 4, so something has to follow the " = ": "1 = A" gives "1", while "1 =
    // " gives nothing. The key is a single byte.
    return piece.size() > 4 && piece.compare(1, 3, " = ") == 0 ? piece.substr(0, 1) : "";
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The last character of a text (0 for none).
char32_t lastCharacter(std::string_view text)
{
    if (text.empty()) return 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so the walk back stops at the lead byte of
    // the last character.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    char32_t ch = 0;
    cp437::decodeUtf8(text.substr(start), ch);
    return ch;
}

// Each piece's numbers, with the piece they stand in: "2:1000".
std::vector<std::string> placedNumbers(const std::vector<Piece>& pieces)
{
    std::vector<std::string> placed;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        for (const std::string& n : numbersOf(pieces[p].text)) {
            // Pieces count from 1, as in the messages. The position goes with the value so that
            // two numbers that swap pieces do not pass as equal.
            placed.push_back(std::to_string(p + 1) + ":" + n);
        }
    }
    return placed;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string{text} + "\"";
}

bool frontEndOnly(std::string_view id)
{
    // An id the template does not have gives false, so fitFaults holds it to the console rules.
    for (const TemplateText& t : templateTexts()) {
        if (t.id == id) return t.frontEndOnly;
    }
    return false;
}

}  // namespace

// The hiring's confirmation: printed, and cleared by the hiring corner before
// any display shows it (the game's own haste), so no sweep can see it.
const std::set<std::string> kNeverShown{" Palkkaat ruhalon!!"};

const std::vector<TemplateText>& templateTexts()
{
    // Read once, on the first call; later calls return a reference to the same list, which lives
    // until the program ends. If readPo throws, the list stays uninitialised and the next call
    // tries again.
    static const std::vector<TemplateText> texts =
        readPo(std::string{RUHALO_SOURCE_DIR} + "/po/ruhalo.pot");
    return texts;
}

OwnedCatalogue::OwnedCatalogue(std::string language, std::map<std::string, std::string> texts)
    : language_(std::move(language)), texts_(std::move(texts))
{
    // std::map orders its keys byte by byte, as the lookup does.
    for (const auto& [id, text] : texts_) entries_.push_back({id, text});
    // Comes after the loop because entries_ may move its storage while it grows, and the catalogue
    // keeps the pointer to it. entries_ must not change from here on.
    catalogue_ = {language_, entries_.data(), entries_.size()};
}

const Sweep& everyScreen()
{
    // The screens run once, on the first call, and later callers share the result.
    static const Sweep sweep = [] {
        const auto& texts = templateTexts();
        std::map<std::string, std::string> marks;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The index is the mark's number, which readGrid uses to look up the text again. The
            // width comes from the id, as that is the text the layout was made for.
            marks[texts[i].id] = markFor(i, cellsOf(texts[i].id).size());
        }
        const OwnedCatalogue probe{"probe", marks};
        Sweep result;
        for (const NamedScreen& named : allScreens()) {
            Scenario s{named.screen};
            // The catalogue and the keeping of grids are set before run, so that the first grid is
            // already drawn with marks and kept. The probe is handed over by address and outlives
            // the scenarios, being declared outside the loop.
            s.console().setCatalogue(&probe.catalogue());
            s.display().keepEveryGrid();
            s.run().wait(std::chrono::milliseconds{1000});
            for (const Grid& grid : s.display().grids())
                readGrid(grid, std::string{named.name}, result);
            // The last grid of the run stands for the map, and boxFaults takes its rows from it.
            // If the screen presented no grid, mapRows stays empty and the boxes are not checked.
            if (std::string_view{named.name} == "CityMap" && !s.display().grids().empty()) {
                result.mapRows = rowIds(s.display().grids().back(), marks);
            }
            for (const std::string& name : s.display().names()) {
                // Some texts reach the display as a name and not in a grid. The name must equal a
                // whole mark, and the number in it makes each text's mark distinct.
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    if (marks[texts[i].id] == name) result.named.insert(texts[i].id);
                }
            }
        }
        return result;
    }();
    return sweep;
}

// Returns the numbers in reading order as digit strings, with the separators of thousands taken
// out, so that "1,000", "1 000" and "1000" compare equal. Signs are not kept, and "3.14" gives "3"
// and "14".
std::vector<std::string> numbersOf(std::string_view text)
{
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        // Digits right after a letter are part of a word and are skipped as a run. The test needs
        // a whole character, as the byte before may be the tail of a two-byte letter such as "ä".
        if (i > 0 && isLetter(lastCharacter(text.substr(0, i)))) {
            while (i < text.size() && isDigit(text[i])) ++i;
            continue;
        }
        std::string value;
        for (;;) {
            while (i < text.size() && isDigit(text[i])) value += text[i++];
            // A separator followed by a group of exactly three digits.
            const std::size_t separator = text.compare(i, 2, "\u00A0") == 0 ? 2 : 1;
            // A no-break space takes two bytes in UTF-8, the other separators one. In "1,000" i is
            // 1 and group 2; three digits follow and then the end, so they join to "1000".
            // "1,0000" has a fourth digit and gives "1" and "0000".
            const std::size_t group = i + separator;
            const bool joins =
                i < text.size() &&
                (text[i] == ' ' || text[i] == ',' || text[i] == '.' || separator == 2) &&
                group + 3 <= text.size() && isDigit(text[group]) && isDigit(text[group + 1]) &&
                isDigit(text[group + 2]) && (group + 3 == text.size() || !isDigit(text[group + 3]));
            if (!joins) break;
            i = group;
        }
        numbers.push_back(value);
    }
    return numbers;
}

namespace {

// What the numbers rule says of two lists of placed numbers ("2:1000"): the
// first number that differs, and what would pass; empty when they agree.
std::string numbersFault(const std::vector<std::string>& numbers,
                         const std::vector<std::string>& fiNumbers)
{
    const auto value = [](const std::string& placed) {
        return placed.substr(placed.find(':') + 1);
    };
    const auto piece = [](const std::string& placed) { return placed.substr(0, placed.find(':')); };
    // Runs to the longer list's end, so that a number missing or added at the end is seen too. The
    // lists are compared by position, and the first difference ends the search: after a number
    // left out, the later ones would be out of step.
    for (std::size_t i = 0; i < std::max(numbers.size(), fiNumbers.size()); ++i) {
        if (i < numbers.size() && i < fiNumbers.size() && numbers[i] == fiNumbers[i]) continue;
        if (i >= numbers.size()) {
            return "the number " + value(fiNumbers[i]) + " of the Finnish text is missing: write " +
                   value(fiNumbers[i]) + " (1,000 and 1 000 read as 1000)";
        }
        if (i >= fiNumbers.size()) {
            return "the number " + value(numbers[i]) +
                   " is not in the Finnish text: leave it out, or write it in words";
        }
        if (value(numbers[i]) != value(fiNumbers[i])) {
            return "the number " + value(numbers[i]) + " where the Finnish text has " +
                   value(fiNumbers[i]) + ": write " + value(fiNumbers[i]) +
                   " (1,000 and 1 000 read as 1000)";
        }
        // The values agree here, so it is the piece that differs: "1:5" against "2:5" is the
        // number 5 in text 1 instead of text 2.
        return "the number " + value(numbers[i]) + " in text " + piece(numbers[i]) +
               " of the row, where the Finnish text has it in text " + piece(fiNumbers[i]) +
               ": keep it in the same text of the row";
    }
    return {};
}

// A row's runs of blocks, each as its first and last column (from 1).
std::vector<std::pair<std::size_t, std::size_t>> blockRuns(const std::vector<char32_t>& cells)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] != U'█') continue;
        // A block with no block to its left starts a new run; the line after it moves the run's
        // end along. The first block of a row thus always adds a run before back() is used.
        if (i == 0 || cells[i - 1] != U'█') runs.push_back({i + 1, i + 1});
        runs.back().second = i + 1;
    }
    return runs;
}

// A name row's boxes ("█ Name █"): each box's name and its first and last column.
struct Box {
    std::string name;
    std::size_t first, last;
};
std::vector<Box> boxesOf(const std::vector<char32_t>& cells)
{
    std::vector<Box> boxes;
    // The bound is written i + 2 < size because size() - 2 would wrap round on a row of fewer than
    // two cells.
    for (std::size_t i = 0; i + 2 < cells.size(); ++i) {
        // "█ " and the name's first letter: a border's end has blanks after it.
        if (cells[i] != U'█' || cells[i + 1] != U' ' || cells[i + 2] == U' ' ||
            cells[i + 2] == U'█') {
            continue;
        }
        std::size_t end = i + 1;
        while (end < cells.size() && cells[end] != U'█') ++end;
        if (end == cells.size()) break;
        // Leaves out the cell before the closing block, the blank after the name. "█ Name █" has i
        // = 0 and end = 7: the name is cells 2 to 5, and the box spans columns 1 to 8.
        std::vector<char32_t> name(cells.begin() + static_cast<long>(i + 2),
                                   cells.begin() + static_cast<long>(end - 1));
        boxes.push_back({utf8(name), i + 1, end + 1});
        // Goes on after the closing block, so that it is not taken for the opening of another box.
        i = end;
    }
    return boxes;
}

bool isNameRow(std::string_view id)
{
    return !boxesOf(cellsOf(id)).empty();
}

// The map's boxes: each border (the rows above and below a name row) covers
// exactly the columns of its box, no cell more or less.
void boxFaults(const Catalogue& catalogue, const Sweep& sweep, std::vector<Fault>& faults)
{
    const auto& rows = sweep.mapRows;
    std::set<std::pair<std::string, std::string>> seen;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!isNameRow(rows[r])) continue;
        // Both versions of the name row are parsed: the translated boxes give the columns the
        // borders must cover, the Finnish ones the names by which the message calls them.
        const auto boxes = boxesOf(cellsOf(translate(&catalogue, rows[r])));
        const auto fiBoxes = boxesOf(cellsOf(rows[r]));
        // On the first row r - 1 wraps round to the largest value, and the test b >= rows.size()
        // below drops it together with the row after the last.
        for (const std::size_t b : {r - 1, r + 1}) {
            if (b >= rows.size() || rows[b].empty() || isNameRow(rows[b])) continue;
            const std::string_view border = translate(&catalogue, rows[b]);
            auto runs = blockRuns(cellsOf(border));
            const std::string side = b < r ? "top" : "bottom";
            // Runs and boxes are paired by their order from the left. A border that lacks its
            // first run is therefore reported against the wrong columns for the boxes after it as
            // well.
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const Box& box = boxes[i];
                const std::string named =
                    "\"" + (i < fiBoxes.size() ? fiBoxes[i].name : box.name) + "\"" +
                    (i < fiBoxes.size() && fiBoxes[i].name != box.name ? " (\"" + box.name + "\")"
                                                                       : "");
                const std::string passes = ": make it " + std::to_string(box.last - box.first + 1) +
                                           " blocks from column " + std::to_string(box.first) +
                                           " to " + std::to_string(box.last);
                std::string rule;
                if (i >= runs.size()) {
                    rule = "the " + side + " of the box " + named + " is missing" + passes;
                } else if (runs[i].first != box.first || runs[i].second != box.last) {
                    rule = "the " + side + " of the box " + named + " covers columns " +
                           std::to_string(runs[i].first) + " to " + std::to_string(runs[i].second) +
                           ", its name row " + std::to_string(box.first) + " to " +
                           std::to_string(box.last) + passes;
                }
                // The same border text can stand on several rows of the map; seen lets an equal
                // complaint about it through once.
                if (!rule.empty() && seen.insert({rows[b], rule}).second) {
                    faults.push_back({rows[b], std::string{border}, rule});
                }
            }
            // Runs beyond the number of boxes have no partner above. The first of them is named,
            // and one report per border text is made.
            if (runs.size() > boxes.size() && seen.insert({rows[b], "more blocks"}).second) {
                faults.push_back({rows[b], std::string{border},
                                  "blocks at columns " + std::to_string(runs[boxes.size()].first) +
                                      " to " + std::to_string(runs[boxes.size()].second) +
                                      " under or over no box: leave them out"});
            }
        }
    }
}

}  // namespace

// Takes the catalogue's entries one at a time and gathers the faults instead of stopping at the
// first, so one entry can appear several times. The rules on numbers and the trailing blank hold
// for front-end texts too; those after the branch for front ends are the console's. The map's
// boxes come last, since they need several entries together.
std::vector<Fault> fitFaults(const Catalogue& catalogue, const Sweep& sweep)
{
    std::vector<Fault> faults;
    for (std::size_t i = 0; i < catalogue.size; ++i) {
        const std::string_view fi = catalogue.entries[i].id;
        const std::string_view text = catalogue.entries[i].text;
        const auto fault = [&](const std::string& what) {
            faults.push_back({std::string{fi}, std::string{text}, what});
        };
        const auto fiPieces = piecesOf(fi), pieces = piecesOf(text);
        if (const std::string numbers =
                numbersFault(placedNumbers(pieces), placedNumbers(fiPieces));
            !numbers.empty()) {
            fault(numbers);
        }
        if (text.ends_with(' ') != fi.ends_with(' ')) {
            fault(fi.ends_with(' ') ? "no trailing blank, where the Finnish text ends in one: "
                                      "end it with a blank"
                                    : "a trailing blank the Finnish text does not have: "
                                      "leave it out");
        }
        if (frontEndOnly(fi)) {
            // A front end's words: its lines within 80 columns.
            std::size_t from = 0, line = 1;
            // The <= lets an empty text, or the empty line after a final newline, go through once
            // with width 0. On the last line end is the text's size, so from becomes size + 1 and
            // the loop ends.
            while (from <= text.size()) {
                const std::size_t end = std::min(text.find('\n', from), text.size());
                const std::size_t width = cellsOf(text.substr(from, end - from)).size();
                if (width > 80) {
                    fault("line " + std::to_string(line) + " is " + std::to_string(width) +
                          " columns: break it at 80 columns at most");
                }
                from = end + 1;
                ++line;
            }
            continue;
        }
        const auto cells = cellsOf(text), fiCells = cellsOf(fi);
        // The console shows code page 437 alone, and a row of 80 cells does not wrap.
        for (char32_t c : cells) {
            // The first character that has no glyph is reported and the search stops, so an entry
            // gets one such fault however many it has.
            if (!cp437::fromUnicode(c)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                fault("the character \"" + utf8({c}) + "\" (" + code +
                      "), which code page 437 lacks: write it without its accent, or another "
                      "letter");
                break;
            }
        }
        if (cells.size() > 80) {
            fault(std::to_string(cells.size()) + " columns, beyond 80: shorten it by " +
                  std::to_string(cells.size() - 80));
        }
        // The same texts at the same columns: the second building, the menu's
        // column, a label's second part, each with its key.
        if (pieces.size() != fiPieces.size()) {
            fault(std::to_string(pieces.size()) + " texts on the row, not " +
                  std::to_string(fiPieces.size()) +
                  " (three blanks or more part two texts): keep the Finnish text's parts");
        } else {
            // Column and key are compared only when the counts agree, as otherwise piece p of one
            // text would be set against an unrelated piece of the other.
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                if (pieces[p].column != fiPieces[p].column) {
                    fault("text " + std::to_string(p + 1) + " at column " +
                          std::to_string(pieces[p].column) + ", not " +
                          std::to_string(fiPieces[p].column) + ": start it at column " +
                          std::to_string(fiPieces[p].column));
                }
                // An entry without a key gives an empty string on both sides and passes. A key
                // lost, added or changed in translation makes the two differ.
                if (menuKey(pieces[p].text) != menuKey(fiPieces[p].text)) {
                    fault("the key " + quoted(menuKey(pieces[p].text)) + ", not " +
                          quoted(menuKey(fiPieces[p].text)) + ": the entry keeps the key " +
                          quoted(menuKey(fiPieces[p].text)));
                }
            }
        }
        const auto printed = sweep.printed.find(std::string{fi});
        // The rules below depend on where the sweep saw the text, so an entry it did not see on a
        // grid is done here.
        if (printed == sweep.printed.end()) continue;
        // A label's number stays in its print zone of 14 columns.
        if (printed->second.zoned && cells.size() / 14 != fiCells.size() / 14) {
            // Integer division gives the zone the label ends in: 13 characters give 0 and 14 give
            // 1, so a label of 13 must stay under 14. For a Finnish label of 20 the zone is 1 and
            // the message allows 14 to 27.
            const std::size_t zone = fiCells.size() / 14;
            fault(std::to_string(cells.size()) +
                  " characters move the number to another print zone: keep the label " +
                  (zone == 0
                       ? "under 14"
                       : std::to_string(zone * 14) + " to " + std::to_string(zone * 14 + 13)) +
                  " characters long, trailing blank included");
        }
        // The title's lines end before the star border in column 80.
        if (printed->second.screens.count("TitleScreen") && cells.size() > 79) {
            fault("a title line into the border at column 80: end it by column 79");
        }
    }
    boxFaults(catalogue, sweep, faults);
    return faults;
}

// Looks both ways: for printed texts that have no entry, and for entries that nothing uses. The
// last loop keeps the list of exceptions itself in step with the sweep.
std::vector<Fault> usageFaults(const Catalogue& catalogue, const Sweep& sweep)
{
    std::vector<Fault> faults;
    for (const auto& [id, printed] : sweep.printed) {
        const auto cells = cellsOf(id);
        // Texts without a letter, such as borders and rows of blocks, need no translation and are
        // let through without an entry.
        if (std::any_of(cells.begin(), cells.end(), isLetter) && !findEntry(&catalogue, id)) {
            faults.push_back({id, "", "printed, and not translated: translate it"});
        }
    }
    for (std::size_t i = 0; i < catalogue.size; ++i) {
        const std::string id{catalogue.entries[i].id};
        // An entry is in use if a grid showed it, the display got it as a name, or its places in
        // the template are all in the front ends. kNeverShown excuses those that the sweep cannot
        // see.
        if (!sweep.printed.count(id) && !sweep.named.count(id) && !frontEndOnly(id) &&
            !kNeverShown.count(id)) {
            faults.push_back({id, std::string{catalogue.entries[i].text},
                              "no screen prints it, and no front end: remove the entry "
                              "(po/check.sh --update marks it #~)"});
        }
    }
    for (const std::string& id : kNeverShown) {
        if (sweep.printed.count(id)) {
            faults.push_back({id, "", "shown after all: take it out of kNeverShown"});
        }
    }
    return faults;
}

std::string describe(const std::vector<Fault>& faults)
{
    // The entry by its id's first line, as a translator finds it in the .po file.
    const auto excerpt = [](std::string_view id) {
        // Without a newline, line is npos and substr gives the whole text. The dots appear only if
        // something follows the newline, so "Hei\n" is shown without them.
        const std::size_t line = id.find('\n');
        const std::string_view first = id.substr(0, line);
        return quoted(first) +
               (line != std::string_view::npos && line + 1 < id.size() ? "..." : "");
    };
    std::string out;
    for (const Fault& f : faults) {
        out += "msgid " + excerpt(f.id) + "\n  msgstr " + excerpt(f.text) + "\n  " + f.rule + "\n";
    }
    return out;
}

}  // namespace ruhalo

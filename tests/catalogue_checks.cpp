/*
 * Checks a catalogue of translations against the Finnish texts of the template and against what
 * the screens print. The sweep runs the screens under a probe catalogue that replaces each
 * template text with a numbered mark, then reads the marks off the presented grids to learn which
 * text appeared on which screen and whether a number followed in a print zone. A mark's number is
 * an index into the template's list, so writing and reading the marks must use the same list in
 * the same order. fitFaults then judges the layout of each translation, and usageFaults looks for
 * missing and idle entries; both return faults that describe turns into text.
 */
#include "catalogue_checks.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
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
    const std::size_t open = line.find('"'), close = line.rfind('"');
    // A line with fewer than two quotes is refused here, so the loop below can rely on open coming
    // before close.
    if (open == std::string_view::npos || close <= open) throw std::runtime_error{"not a string"};
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        // The bound keeps a backslash just before the closing quote from taking that quote as its
        // escaped character.
        if (line[i] == '\\' && i + 1 < close) {
            ++i;
            // Escapes other than \n and \t give the character itself, which is right for \" and
            // \\.
            out += line[i] == 'n' ? '\n' : line[i] == 't' ? '\t' : line[i];
        } else {
            out += line[i];
        }
    }
    return out;
}

}  // namespace

// Reads the file as a small state machine. An entry is stored when something shows that its msgstr
// is over: a blank line, a reference line, the next msgid or the end of the file. Throws if the
// file can't be opened or a string line is malformed.
std::vector<TemplateText> readPo(const std::string& path)
{
    std::ifstream in{path};
    if (!in) throw std::runtime_error{"cannot read " + path};
    std::vector<TemplateText> texts;
    std::vector<std::string> places;
    std::string line, id, text;
    enum class In { kNothing, kId, kText } in_ = In::kNothing;
    const auto finish = [&] {
        // Called outside a msgstr this stores nothing, but it still drops the places gathered so
        // far.
        if (in_ == In::kText && !id.empty()) {  // an empty id is the header
            const bool frontEndOnly =
                !places.empty() &&
                std::all_of(places.begin(), places.end(),
                            [](const std::string& p) { return p.starts_with("frontends/"); });
            texts.push_back({id, text, frontEndOnly});
        }
        places.clear();
        in_ = In::kNothing;
    };
    while (std::getline(in, line)) {
        if (line.starts_with("#: ")) {
            // Finishes only after a msgstr, so that several reference lines in a row add up to one
            // list of places.
            if (in_ == In::kText) finish();
            std::size_t from = 3;
            while (from < line.size()) {
                // The last place on a line has no blank after it; min turns npos into the line's
                // end, and from then passes the size and ends the loop.
                const std::size_t end = std::min(line.find(' ', from), line.size());
                places.push_back(line.substr(from, end - from));
                from = end + 1;
            }
        } else if (line.starts_with("msgid ")) {
            if (in_ == In::kText) finish();
            // A long text starts with an empty string here and grows by the quoted lines that
            // follow, so whether the id is empty can't be judged before finish.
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
    // Stores a last entry that no blank line follows; after a blank line it adds nothing.
    finish();
    return texts;
}

namespace {

// One code point makes one cell, so the size of the result is a width in columns. The byte length
// would count "ä" twice.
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
    // isalpha is defined only for unsigned char values and EOF, so it is asked about ASCII alone;
    // accented Latin letters go by their range.
    return (c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c <= 0x24F);
}

// The probe language's marks: "«12»" and "·" up to the width of the text.
constexpr char32_t kOpen = U'«', kClose = U'»', kFill = U'·';

// The mark stands in the middle, clear of the title's star border in columns
// 1 and 80, which overwrites what lies under it.
std::string markFor(std::size_t number, std::size_t cells)
{
    std::vector<char32_t> mark{kOpen};
    for (char c : std::to_string(number)) mark.push_back(static_cast<char32_t>(c));
    mark.push_back(kClose);
    // For number 12 and 10 cells the mark «12» takes 4, so 3 fills go before it and the loop below
    // adds 3 after it. The comparison keeps the unsigned subtraction from wrapping when the text
    // is narrower than its mark; the mark is then wider than the text.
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
            std::size_t start = i, end = i + 1, number = 0;
            while (start > 0 && row[start - 1] == kFill) --start;
            while (end < row.size() && row[end] >= U'0' && row[end] <= U'9') {
                number = number * 10 + (row[end] - U'0');
                ++end;
            }
            // A mark cut off by the row's end or by other text, or with a number beyond the
            // template's list, is not counted.
            if (end == row.size() || row[end] != kClose || number >= texts.size()) continue;
            ++end;
            while (end < row.size() && row[end] == kFill) ++end;
            std::fill(marked.begin() + static_cast<long>(start),
                      marked.begin() + static_cast<long>(end), true);
            Printed& printed = sweep.printed[texts[number].id];
            // The entry gathers over all grids: screens are added and zoned is only ever set, so
            // one sighting with a number is enough.
            printed.screens.insert(screen);
            // After a zoned text the cursor moves to the next zone, where the
            // number's sign (a blank or "-") and its digits follow.
            const std::size_t zone = 14 * (end / 14 + 1);
            // end is the 0-based cell after the mark. With end at 10 the zone starts at 14, with
            // end at 14 at 28. The bounds come first because a mark near the right edge may have
            // no full zone after it.
            if (zone + 14 <= row.size() && zone + 1 < row.size() &&
                std::all_of(row.begin() + static_cast<long>(end),
                            row.begin() + static_cast<long>(zone),
                            [](char32_t c) { return c == U' '; }) &&
                (row[zone] == U' ' || row[zone] == U'-') && row[zone + 1] >= U'0' &&
                row[zone + 1] <= U'9') {
                printed.zoned = true;
            }
            // The loop's own step then goes on to the cell after the mark. Fill between two marks
            // counts for both, since the second one walks back over it.
            i = end - 1;
        }
        // A word outside the marks (the banner's "v." is a picture's).
        for (std::size_t i = 1; i < row.size(); ++i) {
            // Two letters side by side make a word, so a lone letter passes. A row is reported
            // once, however many words it has.
            if (!marked[i - 1] && !marked[i] && isLetter(row[i - 1]) && isLetter(row[i])) {
                sweep.strayRows.push_back(screen + ": " + utf8(row));
                break;
            }
        }
    }
}

// A row's texts: each run of characters after three or more blanks (or the
// row's start), by the column it starts at, counted in cells.
struct Piece {
    std::size_t column;
    std::string text;
};
// For "ab  cd   ef" this gives "ab  cd" at column 1 and "ef" at column 10: two blanks stay inside
// a piece, three part it. Blanks at the end of the text are dropped.
std::vector<Piece> piecesOf(std::string_view text)
{
    std::vector<Piece> pieces;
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
    // The key is one character with at least one more after the " = ", so "1 = x" gives "1", while
    // "10 = x" and a bare "1 = " give nothing.
    return piece.size() > 4 && piece.compare(1, 3, " = ") == 0 ? piece.substr(0, 1) : "";
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Each piece's numbers, with the piece they stand in: "2:1000".
std::vector<std::string> placedNumbers(const std::vector<Piece>& pieces)
{
    std::vector<std::string> placed;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        for (const std::string& n : numbersOf(pieces[p].text)) {
            placed.push_back(std::to_string(p + 1) + ":" + n);
        }
    }
    return placed;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string{text} + "\"";
}

// An id that the template lacks gives false, so it is held to the console's rules.
bool frontEndOnly(std::string_view id)
{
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
    // Read on the first call and kept for the run, which holds the mark numbers steady. If reading
    // throws, the next call tries again.
    static const std::vector<TemplateText> texts =
        readPo(std::string{RUHALO_SOURCE_DIR} + "/po/ruhalo.pot");
    return texts;
}

OwnedCatalogue::OwnedCatalogue(std::string language, std::map<std::string, std::string> texts)
    : language_(std::move(language)), texts_(std::move(texts))
{
    // std::map orders its keys byte by byte, as the lookup does.
    for (const auto& [id, text] : texts_) entries_.push_back({id, text});
    // The pointer is taken after the last push_back, because a growing vector moves its storage.
    catalogue_ = {language_, entries_.data(), entries_.size()};
}

const Sweep& everyScreen()
{
    // The sweep runs once, on the first call, and later callers share its result.
    static const Sweep sweep = [] {
        const auto& texts = templateTexts();
        std::map<std::string, std::string> marks;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            marks[texts[i].id] = markFor(i, cellsOf(texts[i].id).size());
        }
        const OwnedCatalogue probe{"probe", marks};
        Sweep result;
        for (const NamedScreen& named : allScreens()) {
            Scenario s{named.screen};
            // Both the catalogue and the keeping of grids must be set before the run, or the first
            // grids would show Finnish or be lost.
            s.console().setCatalogue(&probe.catalogue());
            s.display().keepEveryGrid();
            s.run().wait(std::chrono::milliseconds{1000});
            for (const Grid& grid : s.display().grids())
                readGrid(grid, std::string{named.name}, result);
            for (const std::string& name : s.display().names()) {
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    // A name reaches the display as a string, not as cells, so it is matched
                    // against the whole mark.
                    if (marks[texts[i].id] == name) result.named.insert(texts[i].id);
                }
            }
        }
        return result;
    }();
    return sweep;
}

// Gives the digits of each number without separators: "1 000 2 000" gives "1000" and "2000", while
// "1,5" gives "1" and "5" because no group of three follows the comma.
std::vector<std::string> numbersOf(std::string_view text)
{
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        std::string value;
        for (;;) {
            while (i < text.size() && isDigit(text[i])) value += text[i++];
            // A separator followed by a group of exactly three digits.
            const std::size_t separator = text.compare(i, 2, "\u00A0") == 0 ? 2 : 1;
            const std::size_t group = i + separator;
            // The no-break space is two bytes in UTF-8, the other separators one. A fourth digit
            // after the group rules out a thousands separator.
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
        // Separators don't count, so "1 000" may become "1,000", but a number that changes its
        // value, its order or its piece is a fault.
        if (placedNumbers(pieces) != placedNumbers(fiPieces)) {
            fault("not the Finnish text's numbers in the same places");
        }
        // The pieces leave out trailing blanks, so they are compared here, by presence and not by
        // number.
        if (text.ends_with(' ') != fi.ends_with(' ')) fault("the trailing blank");
        if (frontEndOnly(fi)) {
            // A front end's words: its lines within 80 columns.
            std::size_t from = 0;
            // The <= lets an empty text or one ending in a newline have its last, empty line; from
            // then passes the size and the loop ends.
            while (from <= text.size()) {
                const std::size_t end = std::min(text.find('\n', from), text.size());
                if (cellsOf(text.substr(from, end - from)).size() > 80) fault("a line beyond 80");
                from = end + 1;
            }
            // These words are not bound to the console's character set, columns or zones, so the
            // checks below don't apply.
            continue;
        }
        const auto cells = cellsOf(text), fiCells = cellsOf(fi);
        // The console shows code page 437 alone, and a row of 80 cells does not wrap.
        for (char32_t c : cells) {
            if (!cp437::fromUnicode(c)) {
                fault("a character code page 437 lacks");
                break;
            }
        }
        if (cells.size() > 80) fault(std::to_string(cells.size()) + " columns, beyond 80");
        // The same texts at the same columns: the second building, the menu's
        // column, a label's second part, each with its key.
        if (pieces.size() != fiPieces.size()) {
            fault(std::to_string(pieces.size()) + " texts on the row, not " +
                  std::to_string(fiPieces.size()));
        } else {
            // The counts are equal here, so p is valid in both lists.
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                if (pieces[p].column != fiPieces[p].column) {
                    fault("text " + std::to_string(p + 1) + " at column " +
                          std::to_string(pieces[p].column) + ", not " +
                          std::to_string(fiPieces[p].column));
                }
                if (menuKey(pieces[p].text) != menuKey(fiPieces[p].text)) {
                    fault("the key " + quoted(menuKey(pieces[p].text)) + ", not " +
                          quoted(menuKey(fiPieces[p].text)));
                }
            }
        }
        const auto printed = sweep.printed.find(std::string{fi});
        // Zones and title lines are known only for texts the sweep saw on a grid.
        if (printed == sweep.printed.end()) continue;
        // A label's number stays in its print zone of 14 columns.
        if (printed->second.zoned && cells.size() / 14 != fiCells.size() / 14) {
            // From column 1, labels of 10 and 13 cells both leave the number in the zone at column
            // 15; one of 14 cells pushes it to column 29.
            fault("the number moves to another print zone");
        }
        // The title's lines end before the star border in column 80.
        if (printed->second.screens.count("TitleScreen") && cells.size() > 79) {
            fault("a title line into the border at column 80");
        }
    }
    return faults;
}

std::vector<Fault> usageFaults(const Catalogue& catalogue, const Sweep& sweep)
{
    std::vector<Fault> faults;
    for (const auto& [id, printed] : sweep.printed) {
        const auto cells = cellsOf(id);
        // A text without letters, such as a rule or a bare sign, needs no translation.
        if (std::any_of(cells.begin(), cells.end(), isLetter) && !findEntry(&catalogue, id)) {
            faults.push_back({id, "", "printed, and not translated"});
        }
    }
    for (std::size_t i = 0; i < catalogue.size; ++i) {
        const std::string id{catalogue.entries[i].id};
        // An entry is in use if it was seen on a grid, passed to the display as a name, belongs to
        // a front end or is a listed exception.
        if (!sweep.printed.count(id) && !sweep.named.count(id) && !frontEndOnly(id) &&
            !kNeverShown.count(id)) {
            faults.push_back({id, std::string{catalogue.entries[i].text},
                              "no screen prints it, and no front end"});
        }
    }
    for (const std::string& id : kNeverShown) {
        // Keeps the list of exceptions true: once a sweep sees such a text, it must leave the
        // list.
        if (sweep.printed.count(id)) faults.push_back({id, "", "shown after all"});
    }
    return faults;
}

// One line for each fault; no faults give an empty string.
std::string describe(const std::vector<Fault>& faults)
{
    std::string out;
    for (const Fault& f : faults)
        out += quoted(f.id) + " -> " + quoted(f.text) + ": " + f.rule + "\n";
    return out;
}

}  // namespace ruhalo

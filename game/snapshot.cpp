/*
 * Turns a running game into lines of printable ASCII, one name=value to a line under a header, and
 * back again. saveSnapshot writes the screen, the generator and the colour, then the record by its
 * field tables, then the console's state. restoreSnapshot looks each line up by name and passes
 * the value to the matching reader, so a writer and its reader must change together. Reading fills
 * local copies first; the game's record is replaced only after the lines, the full set of fields
 * and the ranges have passed. An empty Next tells the caller that the text was refused.
 */
#include "game/snapshot.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ruhalo.hpp"

namespace ruhalo {

namespace {

// The first line names the form and its version. The first version kept a
// screen's start only (the record, the generator and the colour); it is
// still read, and the game goes on from that screen's start. The second
// keeps the console too, and so any wait.
constexpr std::string_view kHeader = "ruhalo-snapshot 2\n";
// Must stay as long as kHeader: restoreSnapshot removes kHeader.size() characters whichever of the
// two it found.
constexpr std::string_view kFirstHeader = "ruhalo-snapshot 1\n";

// A number and the values a game can give it: whole numbers from least to
// most, or for a flag only kNo and kYes.
struct NumberField {
    std::string_view name;
    // A pointer to member, so that one loop can write, read or check the numbers of any GameState.
    float GameState::*field;
    float least = 0;
    float most = kMostCount;
    // For a flag the bounds are no range: 50 lies between kNo and kYes and is still refused.
    bool flag = false;
};
struct TextField {
    std::string_view name;
    std::string GameState::*field;
};

// Every field of the record, in the order written.
#define RUHALO_NUMBER(name, least, most) {#name, &GameState::name, least, most, false},
#define RUHALO_FLAG(name) {#name, &GameState::name, kNo, kYes, true},
#define RUHALO_TEXT(name) {#name, &GameState::name},
// Built from the same lists as the record, so a field added there is saved here, and required on
// reading, with no further work. The addition also makes older snapshots incomplete, and
// restoreSnapshot refuses those.
constexpr NumberField kNumbers[] = {RUHALO_NUMBER_FIELDS(RUHALO_NUMBER)
                                        RUHALO_FLAG_FIELDS(RUHALO_FLAG)};
constexpr TextField kTexts[] = {RUHALO_TEXT_FIELDS(RUHALO_TEXT)};
#undef RUHALO_NUMBER
#undef RUHALO_FLAG
#undef RUHALO_TEXT
// 14 numbers and 7 flags make 21; with the 20 texts and the three leading fields, kRecordCount is
// 44.
constexpr std::size_t kNumberCount = sizeof kNumbers / sizeof kNumbers[0];
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];
// The screen, the generator and the colour come first; the console's part last.
constexpr std::size_t kRecordCount = 3 + kNumberCount + kTextCount;
// Equals the names in kConsoleFields and the cases of readConsoleField; a new console field
// changes all three, and appendConsole too.
constexpr std::size_t kConsoleCount = 12;
constexpr std::size_t kFieldCount = kRecordCount + kConsoleCount;
// 44 and 12 make 56, so eight more fields fit into the 64 bits of `seen` in restoreSnapshot.
static_assert(kFieldCount <= 64, "the fields seen are kept as bits");

constexpr char kHex[] = "0123456789abcdef";
// Whole numbers of this size or more are written as bits (floats hold every
// whole number below it).
constexpr long kWholeLimit = 16777216;

// Gives 0 to 15, or -1 for any other character. Capitals count as other, since kHex writes lower
// case only. Callers test for -1 before they use the digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void appendWhole(std::string& out, long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so to_chars has room and its
    // error needs no test.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// Digits, '-' first for a negative; nothing else, and below the limit.
bool readWhole(std::string_view text, long& value)
{
    const std::size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
    // Eight digits hold any value below 16777216 and keep from_chars clear of overflow, even where
    // long has 32 bits.
    if (digits == 0 || digits > 8) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end must be compared as
    // well: "12x" yields 12 and is refused.
    return error == std::errc{} && end == text.data() + text.size() && value < kWholeLimit &&
           value > -kWholeLimit;
}

// A whole number as itself, any other value as '#' and its 32 bits in hex:
// either way exact.
void appendNumber(std::string& out, float value)
{
    // 250 goes out as plain digits. Zero needs the sign test, because -0 equals 0 and would lose
    // its sign as digits; it goes out as #80000000. A NaN fails the first comparison and so takes
    // the bits too.
    if (std::fabs(value) < static_cast<float>(kWholeLimit) && value == std::trunc(value) &&
        !std::signbit(value == 0 ? value : 1.0f)) {
        appendWhole(out, static_cast<long>(value));
        return;
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out += '#';
    // Eight digits with leading zeros, highest four bits first: 0.5 has the bits 3f000000 and
    // becomes #3f000000.
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(bits >> shift) & 15];
}

// Takes either form that appendNumber writes. It knows nothing of the field's own range;
// restoreSnapshot checks that once all lines are in.
bool readNumber(std::string_view text, float& value)
{
    if (text.empty() || text[0] != '#') {
        long whole = 0;
        if (!readWhole(text, whole)) return false;
        value = static_cast<float>(whole);
        return true;
    }
    if (text.size() != 9) return false;
    std::uint32_t bits = 0;
    for (char c : text.substr(1)) {
        const int digit = hexDigit(c);
        if (digit < 0) return false;
        bits = bits << 4 | static_cast<std::uint32_t>(digit);
    }
    std::memcpy(&value, &bits, sizeof value);
    // Eight hex digits can also spell an infinity or a NaN, and neither may enter the record.
    return std::isfinite(value);
}

// Printable ASCII stays; blanks, other bytes and '%' as %XX.
void appendText(std::string& out, std::string_view text)
{
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The line "tuli vesi" becomes tuli%20vesi. Escaping '%' itself means that a '%' in the
        // output can only start an escape, and an escaped newline cannot split the field's line.
        if (byte > 0x20 && byte < 0x7F && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
}

// Undoes appendText. On failure `value` keeps the part read so far, which is harmless because
// restoreSnapshot reads into a local record and drops it.
bool readText(std::string_view text, std::string& value)
{
    value.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= 0x20 || byte >= 0x7F) return false;
        if (text[i] != '%') {
            value += text[i];
            continue;
        }
        // Both digits must be present: for "%4" the size is 2, i + 2 is 2, and the text is refused
        // before the second digit is read.
        if (i + 2 >= text.size()) return false;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        value += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// The console's texts (the grid's rows, the reading) as compact printable
// ASCII: a blank as '_', a run of four or more of one byte as '~', its count
// and '.', then the byte; '%XX' for the other bytes and for the marks
// (% _ ~ ^ / | , .).
// A byte that stands for itself: printable, not a blank, not a mark.
constexpr bool plainByte(unsigned char byte)
{
    // The marks of all console fields are held back, not just those of the field being written:
    // '/' parts rows, ',' parts items, '|' parts values and '^' sets a colour. As none of them
    // stands for itself, a field can be split by pieces before its escapes are decoded.
    switch (byte) {
        case '%':
        case '_':
        case '~':
        case '^':
        case '/':
        case '|':
        case ',':
        case '.':
            return false;
        default:
            return byte > 0x20 && byte < 0x7F;
    }
}
static_assert(!plainByte('%') && !plainByte('.') && plainByte('a') && !plainByte(' '));

void appendByte(std::string& out, unsigned char byte)
{
    if (byte == ' ') {
        out += '_';
    } else if (plainByte(byte)) {
        out += static_cast<char>(byte);
    } else {
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
}

void appendCompact(std::string& out, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t j = i;
        while (j < bytes.size() && bytes[j] == bytes[i]) ++j;
        // The short form takes at least four characters, so three equal plain bytes are shorter as
        // they are. The 47 blanks of an empty map row become ~47._ and three blanks stay ___.
        if (j - i >= 4) {
            out += '~';
            appendWhole(out, static_cast<long>(j - i));
            out += '.';
            appendByte(out, static_cast<unsigned char>(bytes[i]));
            i = j;
        } else {
            appendByte(out, static_cast<unsigned char>(bytes[i++]));
        }
    }
}

// Reads compact text up to the first of `stops` (or the end) into value;
// `at` moves past what was read. False for text that is not compact.
bool readCompact(std::string_view text, std::size_t& at, std::string_view stops, std::string& value,
                 std::size_t most = kSnapshotLimit)
{
    value.clear();
    while (at < text.size() && stops.find(text[at]) == std::string_view::npos) {
        std::size_t count = 1;
        if (text[at] == '~') {
            const std::size_t dot = text.find('.', at);
            long n = 0;
            // A count below four is not one that appendCompact writes. The upper bound is tested
            // before anything is built, so a few characters cannot ask for a huge string.
            if (dot == std::string_view::npos || !readWhole(text.substr(at + 1, dot - at - 1), n) ||
                n < 4 || static_cast<std::size_t>(n) > most)
                return false;
            count = static_cast<std::size_t>(n);
            at = dot + 1;
            // A run has to name its byte: "~5." at the end is refused.
            if (at >= text.size()) return false;
        }
        const char c = text[at];
        char byte = c;
        if (c == '_') {
            byte = ' ';
            ++at;
        } else if (c == '%') {
            if (at + 2 >= text.size()) return false;
            const int high = hexDigit(text[at + 1]);
            const int low = hexDigit(text[at + 2]);
            if (high < 0 || low < 0) return false;
            byte = static_cast<char>(high * 16 + low);
            at += 3;
        } else if (plainByte(static_cast<unsigned char>(c))) {
            ++at;
        } else {
            // A mark that is not among the stops, or a byte outside printable ASCII. This refuses
            // a run within a run as well, such as ~4.~4.a.
            return false;
        }
        // Several runs may each keep within `most` and pass it together, so the sum is tested
        // before the append. readGrid relies on this to stay inside a row.
        if (value.size() + count > most) return false;
        value.append(count, byte);
    }
    return true;
}

// Splits text at a mark into its pieces (an empty text has none).
std::vector<std::string_view> pieces(std::string_view text, char mark)
{
    // The pieces point into the caller's text and live no longer than it does. A mark at the end
    // yields a last empty piece, so "1,2," has three.
    std::vector<std::string_view> out;
    if (text.empty()) return out;
    for (;;) {
        const std::size_t end = text.find(mark);
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return out;
        text.remove_prefix(end + 1);
    }
}

// For a piece already cut out by its marks: with no stops given, a further bare mark is an error
// and not an end.
bool readCompactWhole(std::string_view text, std::string& value)
{
    std::size_t at = 0;
    return readCompact(text, at, {}, value) && at == text.size();
}

// From 0 to `most`, both included. The lower bound matters to the callers that cast the result to
// an unsigned type.
bool readCount(std::string_view text, long& value, long most)
{
    return readWhole(text, value) && value >= 0 && value <= most;
}

// The grid, row by row ('/' between rows): '^' and a hex digit where the
// colour changes, from 0.
void appendGrid(std::string& out, const Grid& grid)
{
    // Set once for the whole grid: a row that starts in the colour the last one ended with writes
    // no '^'. readGrid carries the colour over in the same way, and both must keep to it or rows
    // would change colour.
    int color = 0;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        if (r > 0) out += '/';
        std::size_t c = 0;
        while (c < grid[r].size()) {
            if (grid[r][c].color != color) {
                color = grid[r][c].color;
                out += '^';
                out += kHex[color & 15];
            }
            std::string run;
            // A run ends at a colour change as well as at the row's end, so one '^' covers all of
            // it: 47 blanks in colour 7, after colour 0, become ^7~47._.
            while (c < grid[r].size() && grid[r][c].color == color)
                run += static_cast<char>(grid[r][c++].glyph);
            appendCompact(out, run);
        }
    }
}

bool readGrid(std::string_view text, Grid& grid)
{
    const std::vector<std::string_view> rows = pieces(text, '/');
    // The grid keeps its own size, so the text must bring exactly as many rows; the loop below
    // indexes the grid by them.
    if (rows.size() != grid.size()) return false;
    int color = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::size_t at = 0;
        std::size_t c = 0;
        const std::string_view row = rows[r];
        while (at < row.size()) {
            if (row[at] == '^') {
                if (at + 1 >= row.size()) return false;
                color = hexDigit(row[at + 1]);
                if (color < 0) return false;
                at += 2;
                continue;
            }
            std::string run;
            // Only the cells left in the row may be filled, so the loop below cannot write past
            // its end. In a full row the limit is 0 and one more byte is refused.
            if (!readCompact(row, at, "^", run, kCols - c)) return false;
            for (char glyph : run)
                grid[r][c++] =
                    Cell{static_cast<std::uint8_t>(glyph), static_cast<std::uint8_t>(color)};
        }
        // A short row is refused too, so no cell is left without a value from the text.
        if (c != kCols) return false;
    }
    return true;
}

// A letter's place is the number of its Event::Kind: appendConsole indexes by the kind and
// readConsoleField looks the letter up. The order has to follow the enum, and a new order would
// turn the events of stored snapshots into others.
constexpr std::string_view kEventKinds = "KPTLDC";

// A hash, as 16 hex digits.
void appendHex(std::string& out, std::uint64_t value)
{
    // Leading zeros are kept, so 1 is fifteen zeros and a 1, and readHex can insist on the length.
    // appendWhole would not do here, as readWhole refuses anything from 16777216 up.
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

bool readHex(std::string_view text, std::uint64_t& value)
{
    if (text.size() != 16) return false;
    value = 0;
    for (char h : text) {
        const int digit = hexDigit(h);
        if (digit < 0) return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

// Writes the console's lines under the names in kConsoleFields. Each starts with the newline that
// ends the line before it; the first needs none, because saveSnapshot has already ended the last
// text's line.
void appendConsole(std::string& out, const Console::State& c)
{
    out += "grid=";
    appendGrid(out, c.grid);
    out += "\ncursor=";
    appendWhole(out, c.row);
    out += ',';
    appendWhole(out, c.col);
    out += "\nrolls=";
    appendWhole(out, static_cast<long>(c.rolls % 100000000));
    out += "\nqueue=";
    for (std::size_t i = 0; i < c.queue.size(); ++i) {
        if (i > 0) out += ',';
        // Without this mark a queue of one empty keystroke would look just like an empty queue.
        if (c.queue[i].empty()) out += '|';  // a tap's empty keystroke
        appendCompact(out, c.queue[i]);
    }
    out += "\ninbox=";
    for (std::size_t i = 0; i < c.inbox.size(); ++i) {
        if (i > 0) out += ',';
        out += kEventKinds[static_cast<std::size_t>(c.inbox[i].kind)];
        if (c.inbox[i].refused) out += '!';
        appendCompact(out, c.inbox[i].text);
    }
    out += "\nwait=";
    appendWhole(out, c.phase);
    out += ',';
    appendWhole(out, static_cast<int>(c.wait));
    out += ',';
    appendWhole(out, static_cast<long>(c.left.count()));
    out += ',';
    appendWhole(out, static_cast<long>(c.pauseMark));
    out += "\neditor=";
    // With no editor the field stays empty. An editor whose line is empty still writes six commas
    // and numbers, so the reader can tell the two apart.
    if (c.editor) {
        const EditorState& e = *c.editor;
        appendCompact(out, e.line);
        for (long n : {static_cast<long>(e.position), static_cast<long>(e.inserting),
                       static_cast<long>(e.startRow), static_cast<long>(e.startCol),
                       static_cast<long>(e.endRow), static_cast<long>(e.endCol)}) {
            out += ',';
            appendWhole(out, n);
        }
    }
    out += "\nreading=";
    for (std::size_t i = 0; i < c.reading.texts.size(); ++i) {
        const ReadText& text = c.reading.texts[i];
        if (i > 0) out += ',';
        // The role comes first as one character, so an item is not empty even when its text is.
        // The value and its '|' follow only when there is a value.
        out += static_cast<char>('0' + static_cast<int>(text.role));
        appendCompact(out, text.text);
        if (!text.value.empty()) {
            out += '|';
            appendCompact(out, text.value);
        }
    }
    out += "\nscreenName=";
    appendCompact(out, c.reading.name);
    out += "\nread=";
    appendWhole(out, static_cast<long>(c.reading.fresh));
    out += ',';
    appendWhole(out, c.reading.cleared ? 1 : 0);
    out += ',';
    appendWhole(out, static_cast<int>(c.reading.wait));
    out += ',';
    appendWhole(out, static_cast<long>(c.statusAt));
    out += ',';
    // -1 stands for an empty lastTold; readWait takes only 0 and up, so it cannot be mistaken for
    // a wait.
    appendWhole(out, c.lastTold ? static_cast<int>(*c.lastTold) : -1);
    out += "\ntold=";
    for (std::size_t i = 0; i < c.menus.size(); ++i) {
        if (i > 0) out += ',';
        appendHex(out, c.menus[i].identity);
        for (const std::string& value : c.menus[i].values) {
            out += '|';
            appendCompact(out, value);
        }
    }
    out += "\nheard=";
    appendHex(out, c.lastMenu);
    out += ',';
    // Kept modulo 100000 so that it fits the reader's bound of 99999: 100001 is written as 1.
    appendWhole(out, static_cast<long>(c.givenSince % 100000));
    out += ',';
    appendWhole(out, c.input ? 1 : 0);
    // An empty endedLine still writes its comma. The reader goes by the count of pieces, four or
    // three, and so tells an empty line from none.
    if (c.endedLine) {
        out += ',';
        appendCompact(out, *c.endedLine);
    }
    // The last line needs its newline too: restoreSnapshot takes a line without one as cut short.
    out += '\n';
}

// A name's index here picks the case in readConsoleField and the bit in `seen`, so this order and
// the cases must agree. The order of the lines in the text is free, since they are found by name.
constexpr std::string_view kConsoleFields[] = {"grid",       "cursor", "rolls",  "queue",
                                               "inbox",      "wait",   "editor", "reading",
                                               "screenName", "read",   "told",   "heard"};

// Tested before the cast, which would take any number. It relies on kOver being the highest value
// of Wait.
bool readWait(long value)
{
    return value >= 0 && value <= static_cast<long>(Wait::kOver);
}

// One line of the console's part into the state; false for a value no console has.
bool readConsoleField(std::size_t index, std::string_view value, Console::State& c)
{
    std::string text;
    // The lists below are appended to, so `c` must come in fresh. A false may leave it partly
    // filled; the caller then drops it.
    switch (index) {
        case 0:
            return readGrid(value, c.grid);
        case 1: {
            const auto at = pieces(value, ',');
            long row = 0, col = 0;
            if (at.size() != 2 || !readCount(at[0], row, kRows) ||
                !readCount(at[1], col, kCols + 1))
                return false;
            c.row = static_cast<int>(row);
            c.col = static_cast<int>(col);
            return true;
        }
        case 2: {
            long rolls = 0;
            if (!readCount(value, rolls, 99999999)) return false;
            c.rolls = static_cast<std::uint64_t>(rolls);
            return true;
        }
        case 3:
            for (std::string_view key : pieces(value, ',')) {
                if (key == "|") {
                    c.queue.emplace_back();
                    continue;
                }
                // A keystroke is one or two bytes once decoded. Two commas in a row are refused,
                // because an empty keystroke has its own mark.
                if (!readCompactWhole(key, text) || text.empty() || text.size() > 2) return false;
                c.queue.push_back(text);
            }
            return true;
        case 4:
            for (std::string_view item : pieces(value, ',')) {
                if (item.empty()) return false;
                const std::size_t kind = kEventKinds.find(item[0]);
                if (kind == std::string_view::npos) return false;
                Event event = Event::of(static_cast<Event::Kind>(kind));
                item.remove_prefix(1);
                if (!item.empty() && item[0] == '!') {
                    event.refused = true;
                    item.remove_prefix(1);
                }
                if (!readCompactWhole(item, event.text)) return false;
                c.inbox.push_back(std::move(event));
            }
            return true;
        case 5: {
            const auto at = pieces(value, ',');
            long phase = 0, wait = 0, left = 0, mark = 0;
            // The four parts stand in the order appendConsole wrote them; the time left is in
            // milliseconds, so it may be 100 seconds at most.
            if (at.size() != 4 || !readCount(at[0], phase, 16) || !readWhole(at[1], wait) ||
                !readWait(wait) || !readCount(at[2], left, 100000) ||
                !readCount(at[3], mark, 100000))
                return false;
            c.phase = static_cast<int>(phase);
            c.wait = static_cast<Wait>(wait);
            c.left = std::chrono::milliseconds{left};
            c.pauseMark = static_cast<std::size_t>(mark);
            return true;
        }
        case 6: {
            if (value.empty()) return true;
            const auto at = pieces(value, ',');
            // The line and six numbers. A comma typed into the line was written as %2c, so
            // splitting first does not cut the line apart.
            if (at.size() != 7 || !readCompactWhole(at[0], text)) return false;
            EditorState e;
            e.line = text;
            long n[6] = {};
            for (int i = 0; i < 6; ++i) {
                if (!readWhole(at[static_cast<std::size_t>(i) + 1], n[i])) return false;
            }
            if (n[0] < 0 || n[1] < 0 || n[1] > 1) return false;
            e.position = static_cast<std::size_t>(n[0]);
            e.inserting = n[1] == 1;
            e.startRow = static_cast<int>(n[2]);
            e.startCol = static_cast<int>(n[3]);
            e.endRow = static_cast<int>(n[4]);
            e.endCol = static_cast<int>(n[5]);
            c.editor = std::move(e);
            return true;
        }
        case 7:
            for (std::string_view item : pieces(value, ',')) {
                if (item.empty()) return false;
                const int role = item[0] - '0';
                if (role < 0 || role > static_cast<int>(Role::kTyped)) return false;
                ReadText read;
                read.role = static_cast<Role>(role);
                const auto parts = pieces(item.substr(1), '|');
                if (parts.size() > 2) return false;
                if (!parts.empty() && !readCompactWhole(parts[0], read.text)) return false;
                // appendConsole writes no '|' for an empty value, so an empty part after one is
                // refused.
                if (parts.size() == 2 &&
                    (!readCompactWhole(parts[1], read.value) || read.value.empty()))
                    return false;
                c.reading.texts.push_back(std::move(read));
            }
            return true;
        case 8:
            return readCompactWhole(value, c.reading.name);
        case 9: {
            const auto at = pieces(value, ',');
            long fresh = 0, cleared = 0, wait = 0, statusAt = 0, told = 0;
            if (at.size() != 5 || !readCount(at[0], fresh, 100000) ||
                !readCount(at[1], cleared, 1) || !readWhole(at[2], wait) || !readWait(wait) ||
                !readCount(at[3], statusAt, 100000) || !readWhole(at[4], told) ||
                (told != -1 && !readWait(told)))
                return false;
            c.reading.fresh = static_cast<std::size_t>(fresh);
            c.reading.cleared = cleared == 1;
            c.reading.wait = static_cast<Wait>(wait);
            c.statusAt = static_cast<std::size_t>(statusAt);
            // For -1 nothing is set, and lastTold stays empty.
            if (told >= 0) c.lastTold = static_cast<Wait>(told);
            return true;
        }
        case 10:
            for (std::string_view item : pieces(value, ',')) {
                const auto parts = pieces(item, '|');
                Teller::Menu menu;
                // The identity alone is a menu without values; each further part is one value, and
                // an empty part is an empty value.
                if (parts.empty() || !readHex(parts[0], menu.identity)) return false;
                for (std::size_t i = 1; i < parts.size(); ++i) {
                    if (!readCompactWhole(parts[i], text)) return false;
                    menu.values.push_back(text);
                }
                c.menus.push_back(std::move(menu));
            }
            return true;
        case 11: {
            // The menu told last, the events given since the wait began,
            // whether one was taken, and a prompt's line not yet told.
            const auto parts = pieces(value, ',');
            long since = 0, input = 0;
            if (parts.size() < 3 || parts.size() > 4 || !readHex(parts[0], c.lastMenu) ||
                !readCount(parts[1], since, 99999) || !readCount(parts[2], input, 1))
                return false;
            c.givenSince = static_cast<std::uint64_t>(since);
            c.input = input == 1;
            if (parts.size() == 4) {
                if (!readCompactWhole(parts[3], text)) return false;
                c.endedLine = text;
            }
            return true;
        }
        default:
            return false;
    }
}

void appendName(std::string& out, std::string_view name)
{
    out += name;
    out += '=';
}

}  // namespace

// The caller names the screen to go on from. During a wait that is the waiting screen itself,
// which is called again with the answer. Its name must be one that allScreens lists, or the text
// cannot be restored.
std::string saveSnapshot(const Game& game, Next screen)
{
    const GameState& s = game.state;
    std::string out{kHeader};
    appendName(out, "screen");
    out += screenName(screen);
    out += "\nrandom=";
    appendWhole(out, static_cast<long>(game.console.randomState()));
    out += "\ncolor=";
    appendWhole(out, game.console.color());
    out += '\n';
    for (const auto& number : kNumbers) {
        appendName(out, number.name);
        appendNumber(out, s.*number.field);
        out += '\n';
    }
    for (const auto& text : kTexts) {
        appendName(out, text.name);
        appendText(out, s.*text.field);
        out += '\n';
    }
    appendConsole(out, game.console.save());
    return out;
}

// Gives an empty text when there is nothing to go on with: no next screen, an ended console, or
// one of the two last screens, whose only successor is EndOfGame.
std::string keptSnapshot(const Game& game, Next next)
{
    if (!next || game.console.ended() || next == FarewellScreen || next == GameOverScreen)
        return {};
    return saveSnapshot(game, next);
}

Next restoreSnapshot(Game& game, std::string_view text)
{
    if (text.size() > kSnapshotLimit) return {};
    const bool first = text.substr(0, kFirstHeader.size()) == kFirstHeader;
    if (!first && text.substr(0, kHeader.size()) != kHeader) return {};
    text.remove_prefix(kHeader.size());
    // 44 lines for the first version, 56 for the second.
    const std::size_t fieldCount = first ? kRecordCount : kFieldCount;
    Console::State console;

    // Local copies: a return {} from the loop or the checks below it leaves the game as it was.
    GameState state;
    Next screen;
    long random = 0;
    long color = 0;
    std::uint64_t seen = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return {};  // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return {};
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);

        // The field's place among all of them, and its value read.
        std::size_t index = kFieldCount;
        bool read = false;
        if (name == "screen") {
            index = 0;
            for (const auto& named : allScreens()) {
                if (named.name == value) screen = named.screen;
            }
            // An unknown name leaves `screen` empty, which converts to false, so the whole text is
            // refused.
            read = static_cast<bool>(screen);
        } else if (name == "random") {
            index = 1;
            read = readWhole(value, random) && random >= 0;
        } else if (name == "color") {
            index = 2;
            read = readWhole(value, color) && color >= 0 && color <= 15;
        }
        // `index` also tells whether the name has been found: the three loops run only while it is
        // still kFieldCount, so at most one reader gets the value.
        for (std::size_t i = 0; i < kNumberCount && index == kFieldCount; ++i) {
            if (kNumbers[i].name != name) continue;
            index = 3 + i;
            read = readNumber(value, state.*kNumbers[i].field);
        }
        for (std::size_t i = 0; i < kTextCount && index == kFieldCount; ++i) {
            if (kTexts[i].name != name) continue;
            index = 3 + kNumberCount + i;
            read = readText(value, state.*kTexts[i].field);
        }
        // For the first version this lookup is skipped, so a console line in such a text counts as
        // an unknown name and is refused.
        for (std::size_t i = 0; i < kConsoleCount && index == kFieldCount && !first; ++i) {
            if (kConsoleFields[i] != name) continue;
            index = kRecordCount + i;
            read = readConsoleField(i, value, console);
        }
        const std::uint64_t bit = std::uint64_t{1} << index;
        // An unknown name has left `read` false. A name seen before is refused as well, so a later
        // line cannot replace an earlier value.
        if (!read || (seen & bit) != 0) return {};
        seen |= bit;
    }
    // Nothing may be missing either: for the first version the lowest 44 bits must all be set.
    // Shifting a 64-bit one by 64 is undefined in C++, hence the separate case.
    if (seen != (fieldCount == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << fieldCount) - 1)) {
        return {};
    }

    // Values no game can give its fields.
    for (const auto& number : kNumbers) {
        // readNumber takes any finite value, so the ranges are tested here: a money of 12.5, a day
        // of 0 or an eventRoll of 7 is refused.
        const float value = state.*number.field;
        const bool fits = number.flag ? value == kNo || value == kYes
                                      : value >= number.least && value <= number.most &&
                                            value == std::trunc(value);
        if (!fits) return {};
    }

    if (!first) {
        console.color = static_cast<std::uint8_t>(color);
        console.random = static_cast<std::uint32_t>(random);
        // The console is asked before the record is replaced, so if it refuses the state,
        // game.state still holds the old game.
        if (!game.console.restore(std::move(console))) return {};
    } else {
        // The first version carries no grid and no wait, so only the generator and the colour are
        // set on the console as it stands.
        game.console.setRandomState(static_cast<std::uint32_t>(random));
        game.console.setColor(static_cast<int>(color));
    }
    game.state = std::move(state);
    return screen;
}

}  // namespace ruhalo

/*
 * Turns printed text into cells of a character grid and, beside them, into a list of texts with
 * roles, and turns key presses into a queue of keystrokes. Printing changes only memory: the
 * display gets the grid when a wait begins or is about to block. A wait starts with beginWait,
 * which also hands over the texts, and then takes presses from the keyboard through takeIn. Once
 * the console has ended, the waits no longer block.
 */
#include "console/console.hpp"

#include <algorithm>

#include "console/cp437.hpp"
#include "console/number_form.hpp"

namespace ruhalo {

Console::Console(Display& display, Keyboard& keyboard, Clock& clock)
    : display_(display), keyboard_(keyboard), clock_(clock)
{
}

void Console::openScreen()
{
    for (auto& r : grid_) r.fill(Cell{});
    row_ = 1;
    col_ = 1;
    color_ = 15;
    dirty_ = true;
}

void Console::clearScreen()
{
    // The colour stays as it was, unlike in openScreen, which leaves the list of texts alone
    // instead.
    for (auto& r : grid_) r.fill(Cell{});
    row_ = 1;
    col_ = 1;
    dirty_ = true;
    reading_.texts.clear();
    reading_.name.clear();
    reading_.fresh = 0;
    reading_.cleared = true;
    // It is a position in the list just emptied, so it must not outlive it.
    statusAt_ = 0;
}

void Console::setColor(int color)
{
    color_ = static_cast<std::uint8_t>(color & 15);
}

void Console::placeCursor(int row, int col)
{
    // put indexes the grid unchecked and relies on this clamp.
    row_ = row < 1 ? 1 : row > kRows ? kRows : row;
    col_ = col < 1 ? 1 : col > kCols ? kCols : col;
}

void Console::put(int row, int col, std::uint8_t code)
{
    grid_[row - 1][col - 1] = Cell{code, color_};
    dirty_ = true;
}

void Console::writeChar(std::uint8_t code)
{
    // The line breaks only when another character comes. After a full row col_ rests at kCols + 1,
    // so a lineEnd that follows leaves no blank row.
    if (col_ > kCols) lineEnd();
    put(row_, col_, code);
    ++col_;
}

void Console::writeCodes(std::string_view codes)
{
    for (char c : codes) writeChar(static_cast<std::uint8_t>(c));
}

void Console::scrollUp()
{
    // Rows 1 to 29 move up; row 30 lies outside the scrolling region.
    for (int r = 0; r < kRows - 2; ++r) grid_[r] = grid_[r + 1];
    grid_[kRows - 2].fill(Cell{});
    dirty_ = true;
}

void Console::lineEnd()
{
    col_ = 1;
    // From row 29, and from row 30 if the cursor was placed there, the region scrolls and the
    // cursor lands on row 29.
    if (row_ < kRows - 1) {
        ++row_;
    } else {
        scrollUp();
        row_ = kRows - 1;
    }
}

void Console::fit(std::size_t length)
{
    // A text too long for the rest of the row moves whole to the next one; from column 1 it wraps
    // in writeChar instead. With 80 columns, 6 are left at column 75: a length of 6 stays, 7
    // moves.
    if (col_ != 1 && length > static_cast<std::size_t>(kCols + 1 - col_)) lineEnd();
}

void Console::read(std::string_view codes, Role role)
{
    std::vector<ReadText>& texts = reading_.texts;
    // The title's border turns frame after frame: the picture is said once.
    if (role == Role::kDecoration && !texts.empty() && texts.back().role == Role::kDecoration)
        return;
    // Trims the spaces around a piece, drops one that is all spaces, and keeps neighbouring
    // decorations as one entry.
    auto add = [&](Role as, std::string_view piece) {
        const std::size_t from = piece.find_first_not_of(' ');
        if (from == std::string_view::npos) return;
        piece = piece.substr(from, piece.find_last_not_of(' ') - from + 1);
        if (as == Role::kDecoration && !texts.empty() && texts.back().role == Role::kDecoration)
            return;
        texts.push_back(ReadText{.role = as, .text = cp437::toUtf8(piece), .value = {}});
    };
    if (role == Role::kDecoration) {
        add(role, codes);
        return;
    }
    // Block and shade characters are the picture, the rest between them its texts.
    const auto block = [](char c) { return isBlockOrShade(static_cast<unsigned char>(c)); };
    // Cuts the codes into runs: a name between two bars of blocks gives a decoration, the name in
    // its role, and a decoration.
    std::size_t i = 0;
    while (i < codes.size()) {
        std::size_t j = i;
        const bool picture = block(codes[i]);
        while (j < codes.size() && block(codes[j]) == picture) ++j;
        add(picture ? Role::kDecoration : role, codes.substr(i, j - i));
        i = j;
    }
}

void Console::print(std::string_view text, Role role)
{
    // Printable ASCII is its own code page 437: no conversion, no copy.
    std::string converted;
    std::string_view codes = text;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        converted = cp437::fromUtf8(text);
        codes = converted;
    }
    // Measured after the conversion, since a letter of two UTF-8 bytes takes one cell.
    fit(codes.size());
    writeCodes(codes);
    read(codes, role);
}

void Console::printText(std::string_view text, Role role)
{
    print(text, role);
}

void Console::printLine(std::string_view text, Role role)
{
    print(ruhalo::translate(catalogue_, text), role);
    lineEnd();
}

void Console::printZoned(std::string_view text)
{
    print(ruhalo::translate(catalogue_, text), Role::kStatus);
    // Remembers the list's length, so that printNumber can tell whether this status is still the
    // last text.
    statusAt_ = reading_.texts.size();
    const int c = col_ - 1;
    // Zones are 14 columns wide. From column 11 the next starts at 15; from column 15, after
    // exactly 14 characters, at 29. A zone that would not fit whole becomes a new line.
    const int zone = 14 * (c / 14 + 1);
    if (zone + 14 <= kCols) {
        while (col_ < zone + 1) writeChar(' ');
    } else {
        lineEnd();
    }
}

void Console::markChoice(std::string_view key)
{
    for (ReadText& text : reading_.texts) {
        const bool entry = text.role == Role::kMessage || text.role == Role::kCaption;
        // Something must follow the " = ": key "1" marks "1 = Yes" but not "1 =".
        if (entry && text.text.size() > key.size() + 3 && text.text.starts_with(key) &&
            std::string_view{text.text}.substr(key.size(), 3) == " = ") {
            text.role = Role::kChoice;
        }
    }
}

void Console::printNumber(float value)
{
    const std::string item = numberForm(value) + " ";
    fit(item.size());
    writeCodes(item);
    lineEnd();
    std::vector<ReadText>& texts = reading_.texts;
    // The number becomes the value of the status printed just before it; otherwise it is a message
    // of its own.
    if (statusAt_ > 0 && statusAt_ == texts.size() && texts.back().role == Role::kStatus) {
        texts.back().value = item.substr(item.find_first_not_of(' '));
        // Takes off the space added after the number above.
        texts.back().value.pop_back();
    } else {
        read(item, Role::kMessage);
    }
    statusAt_ = 0;
}

// Keyboard

void Console::takeIn(const KeyPress& press)
{
    if (press.closed) {
        end(EndReason::kInputClosed);
        return;
    }
    if (press.tap) {
        // The title and a key wait take it as an empty keystroke; a pause ends on
        // it as on any press, leaving nothing; the prompt ignores it.
        if (wait_ == Wait::kKey || wait_ == Wait::kFrame) queue_.emplace_back();
        return;
    }
    if (!press.keystroke.empty()) queue_.push_back(press.keystroke);
}

void Console::takeInWaiting()
{
    // Presses beyond the capacity are not fetched here. takeIn itself does not check it.
    while (!ended() && queue_.size() < kQueueCapacity) {
        auto press = keyboard_.nextPress(std::chrono::milliseconds{0});
        if (!press) break;
        takeIn(*press);
    }
}

void Console::present()
{
    // A change to the grid shows only if it sets dirty_, as put and scrollUp do.
    if (dirty_ || mark_ != shownMark_) {
        display_.present(grid_, mark_);
        dirty_ = false;
        shownMark_ = mark_;
    }
    if (typed_ != toldTyped_ || typedAt_ != toldTypedAt_) {
        toldTyped_ = typed_;
        toldTypedAt_ = typedAt_;
        display_.editing(cp437::toUtf8(typed_), typedAt_);
    }
}

void Console::beginWait(Wait what)
{
    if (ended()) return;
    // Set before any press is taken, because takeIn decides by it what a tap means. It keeps its
    // value after the wait, so a pollKey after waitUntil still counts taps.
    wait_ = what;
    present();
    reading_.wait = what;
    display_.waiting(reading_);
    // Moved only after the display was told, so that it can see which texts are new since the last
    // wait.
    reading_.fresh = reading_.texts.size();
    reading_.cleared = false;
}

bool Console::blockForPress(std::optional<std::chrono::milliseconds> timeout)
{
    if (ended()) return false;
    present();
    auto press = keyboard_.nextPress(timeout);
    if (!press) return false;
    takeIn(*press);
    // True for any press, even a tap or the closing of the input, which queue no keystroke.
    return true;
}

std::optional<std::string> Console::pollKey()
{
    takeInWaiting();
    // No key is nullopt; an empty string is a tap.
    if (queue_.empty()) return std::nullopt;
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    return key;
}

void Console::waitKey()
{
    beginWait(Wait::kKey);
    takeInWaiting();
    while (queue_.empty() && !ended()) blockForPress(std::nullopt);
    // Uses up one keystroke, perhaps one typed earlier; the others stay queued.
    if (!queue_.empty()) queue_.pop_front();
}

void Console::flushKeys()
{
    // Fetched first, so that presses still waiting at the keyboard are dropped too.
    takeInWaiting();
    queue_.clear();
}

void Console::pause(Limit limit)
{
    beginWait(limit == Limit::kNone ? Wait::kPause : Wait::kTimedPause);
    // Keystrokes already typed join the queue first: only a new press ends the pause.
    takeInWaiting();
    if (limit == Limit::kNone) {
        // The keystroke that ends a pause stays in the queue for the next reader.
        blockForPress(std::nullopt);
        return;
    }
    const auto deadline = clock_.steady() + kOneSecondPause;
    while (!ended()) {
        const auto left = deadline - clock_.steady();
        if (left <= std::chrono::milliseconds{0}) return;
        if (blockForPress(left)) return;
    }
}

void Console::waitUntil(std::chrono::milliseconds steadyDeadline)
{
    // No separate look at the port first: a press already there ends the
    // blocking wait at once, and a frame paced by this costs one wait.
    beginWait(Wait::kFrame);
    while (queue_.empty() && !ended()) {
        // Worked out anew each time round, since a press that queues nothing does not end the
        // wait. A key that does stays for pollKey.
        const auto left = steadyDeadline - clock_.steady();
        if (left <= std::chrono::milliseconds{0}) return;
        blockForPress(left);
    }
}

int Console::roll(int k)
{
    ++rolls_;
    // The clock's seconds go in before every step, so repeating a series of rolls takes the same
    // clock as well as the same starting state.
    random_ = reseedFromClock(random_, clockSeconds(clock_.hundredthsSinceMidnight()));
    random_ = nextRandom(random_);
    return scaleRoll(random_, k);
}

void Console::endProgram()
{
    end(EndReason::kProgram);
}

void Console::breakSequence()
{
    // Written straight to the cells, past the catalogue and fit: these lines are never translated.
    writeCodes("*Break*");
    read("*Break*", Role::kMessage);
    lineEnd();
    writeCodes("Hit any key to return to system");
    read("Hit any key to return to system", Role::kMessage);
    const auto deadline = clock_.steady() + kBreakDelay;
    while (!ended()) {
        const auto left = deadline - clock_.steady();
        if (left <= std::chrono::milliseconds{0}) break;
        // The result is ignored: unlike in pause, a press does not shorten the delay.
        blockForPress(left);
    }
    // Drops what was typed during the delay, so that waitKey needs a new press.
    flushKeys();
    waitKey();
    endProgram();
}

}  // namespace ruhalo

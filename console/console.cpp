/*
 * Runs a text screen as a state machine that does not block. Print calls write code page 437 cells
 * into a grid and collect the same texts, with their roles, in a reading. An await call hands that
 * reading to the teller and sets a phase; events given land in an inbox, and settle moves them on
 * to the key queue as the wait in force allows, until an answer is ready or the game has ended.
 * takeFrame then hands the display what has built up and resets those counters. save and restore
 * carry the state across, with a deadline kept as time left.
 */
#include "console/console.hpp"

#include <algorithm>

#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "console/line_edit.hpp"
#include "console/number_form.hpp"

namespace ruhalo {

Console::Console(Clock& clock) : clock_(clock) {}

void Console::openScreen()
{
    for (auto& r : grid_) r.fill(Cell{});
    row_ = 1;
    col_ = 1;
    color_ = 15;
    dirty_ = true;
}

// Unlike openScreen this keeps the colour and starts a new reading. With fresh at 0, every text
// printed from here on counts as new at the next wait.
void Console::clearScreen()
{
    for (auto& r : grid_) r.fill(Cell{});
    row_ = 1;
    col_ = 1;
    dirty_ = true;
    reading_.texts.clear();
    reading_.name.clear();
    reading_.fresh = 0;
    reading_.cleared = true;
    statusAt_ = 0;
}

void Console::setColor(int color)
{
    // The mask keeps the colour within 0 to 15, the range restore insists on: 17 becomes 1.
    color_ = static_cast<std::uint8_t>(color & 15);
}

void Console::placeCursor(int row, int col)
{
    // Clamping keeps put's indices inside the grid. The pending column 81 cannot be set from here,
    // only reached by writing.
    row_ = row < 1 ? 1 : row > kRows ? kRows : row;
    col_ = col < 1 ? 1 : col > kCols ? kCols : col;
}

void Console::put(int row, int col, std::uint8_t code)
{
    grid_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] =
        Cell{code, color_};
    dirty_ = true;
}

void Console::writeChar(std::uint8_t code)
{
    // The wrap is put off until another character comes. A text that fills column 80 leaves col_
    // at 81, so a lineEnd after it moves down one row, not two.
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
    for (std::size_t r = 0; r + 2 < grid_.size(); ++r) grid_[r] = grid_[r + 1];
    grid_[kRows - 2].fill(Cell{});
    dirty_ = true;
}

void Console::lineEnd()
{
    col_ = 1;
    // Row 29 is the last one that lines flow into. From row 30, where placeCursor may have put the
    // cursor, the region scrolls as well and writing goes on in row 29.
    if (row_ < kRows - 1) {
        ++row_;
    } else {
        scrollUp();
        row_ = kRows - 1;
    }
}

void Console::fit(std::size_t length)
{
    // A text too long for the rest of the row starts on the next one. At column 75 six cells are
    // left, so a length of 7 breaks the line. At column 1 a break would gain nothing, and
    // writeChar wraps the text instead.
    if (col_ != 1 && length > static_cast<std::size_t>(kCols + 1 - col_)) lineEnd();
}

void Console::read(std::string_view codes, Role role)
{
    std::vector<ReadText>& texts = reading_.texts;
    // The title's border turns frame after frame: the picture is said once.
    if (role == Role::kDecoration && !texts.empty() && texts.back().role == Role::kDecoration)
        return;
    // Trims spaces at both ends, drops a blank piece and folds a decoration into the one before
    // it, so that neighbouring picture runs make one entry.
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
    std::size_t i = 0;
    // Cuts the codes into runs of one kind. Two blocks, " AB " and two more blocks become a
    // decoration, the text "AB" and a decoration. A run holds at least its first character, so i
    // moves on each time round.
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
    // The view may end up pointing into converted, which is therefore declared outside the branch
    // that fills it.
    std::string_view codes = text;
    // Control characters fail this test too, and the conversion turns them into '?': a newline in
    // the text prints as a question mark and does not end the line.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        converted = cp437::fromUtf8(text);
        codes = converted;
    }
    // The length counts codes, one per cell, so an accented letter of two UTF-8 bytes takes one
    // place. This has to run before the cursor moves.
    fit(codes.size());
    writeCodes(codes);
    read(codes, role);
}

void Console::printText(std::string_view text, Role role)
{
    // The text goes out as given, without the catalogue lookup that printLine and printZoned make.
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
    // Remembers the label's place, so that printNumber can tell whether anything was read after
    // it.
    statusAt_ = reading_.texts.size();
    const int c = col_ - 1;
    // Zones are 14 cells wide. With 10 cells used the next zone starts after cell 14, at column
    // 15; with exactly 14 used it is column 29. With 60 used the next would start after 70 and not
    // fit in 80, so the line ends.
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
        // The size test asks for at least one character after " = ". For the key "1", "1 = Play"
        // becomes a choice, while "10 = Play" does not match.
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
    // The number belongs to the label only if that is still the last text read. The test for a
    // value above 0 also keeps back() off an empty list.
    if (statusAt_ > 0 && statusAt_ == texts.size() && texts.back().role == Role::kStatus) {
        texts.back().value = item.substr(item.find_first_not_of(' '));
        texts.back().value.pop_back();
    } else {
        read(item, Role::kMessage);
    }
    // Cleared in both cases: a label takes one value, and a second number is read as a message.
    statusAt_ = 0;
}

// Keyboard

void Console::give(Event event)
{
    inbox_.push_back(std::move(event));
    // given_ less the inbox's size is the number of events taken off so far, which takeIn compares
    // with waitMark_.
    ++given_;
}

// Turns one event into queued keystrokes, or into the end of the game. Input is noted only for
// events given after the wait began: with waitMark_ at 5 and a sixth event given, taking the fifth
// makes 6 - 1 = 5 and is not input, while taking the sixth makes 6 and is.
void Console::takeIn(const Event& event)
{
    // Called with the inbox's front just taken off it.
    if (given_ - inbox_.size() > waitMark_) input_ = true;
    switch (event.kind) {
        case Event::Kind::kClosed:
            end(EndReason::kInputClosed);
            break;
        case Event::Kind::kTap:
            // The title and a key wait take it as an empty keystroke; a pause ends on
            // it as on any press, leaving nothing; the prompt ignores it.
            if (wait_ == Wait::kKey || wait_ == Wait::kFrame) queue_.emplace_back();
            break;
        case Event::Kind::kKey:
            // An empty string in the queue stands for a tap, so a key without text must not get
            // there.
            if (!event.text.empty()) queue_.push_back(event.text);
            break;
        case Event::Kind::kLine:
            // A whole line: at the prompt its keys and Enter, at any other
            // wait that takes a key, Enter alone.
            if (event.refused && wait_ == Wait::kLine) beep();
            if (wait_ == Wait::kLine) {
                for (std::size_t i = 0; i < event.text.size(); ++i) {
                    // A zero byte and the one after it form a single keystroke and must stay
                    // together: 'a', 0, 'H' gives two queue entries, not three.
                    const std::size_t n = event.text[i] == 0 && i + 1 < event.text.size() ? 2 : 1;
                    queue_.push_back(event.text.substr(i, n));
                    i += n - 1;
                }
            }
            queue_.emplace_back(1, key::kEnter);
            break;
        // These queue nothing. A press matters to takeOne, where it can end a pause.
        case Event::Kind::kPress:
        case Event::Kind::kDeadline:
            break;
    }
}

void Console::takeInWaiting()
{
    // A line is taken only by a wait of its own (takeOne): one line, one wait.
    while (!ended() && queue_.size() < kQueueCapacity && !inbox_.empty() &&
           inbox_.front().kind != Event::Kind::kLine) {
        // The event comes off the inbox before takeIn sees it, since takeIn counts by the inbox's
        // size without it.
        const Event event = std::move(inbox_.front());
        inbox_.pop_front();
        // A deadline event is dropped here, as takeIn would count it as input.
        if (event.kind != Event::Kind::kDeadline) takeIn(event);
    }
}

// True means that the wait may move on: an event was taken, or a pause has seen something new. The
// caller still has to look at the queue, as the event may have put nothing there.
bool Console::takeOne()
{
    while (!inbox_.empty() && inbox_.front().kind == Event::Kind::kDeadline) inbox_.pop_front();
    if (ended() || inbox_.empty()) return false;
    Event& event = inbox_.front();
    const bool pause = phase_ == Phase::kPause || phase_ == Phase::kTimedPause;
    if (event.kind == Event::Kind::kLine) {
        // A pause ends on a line typed after it began, as on a key pressed
        // then; the line stays for the next wait.
        if (pause) return inbox_.size() > pauseMark_;
    } else if (pause && pauseMark_ > 0) {
        // A mark above 0 means that the front event is older than the pause. With a mark of 2, a
        // third event ends the pause, and all of them stay in the inbox.
        return inbox_.size() > pauseMark_;
    }
    const Event taken = std::move(event);
    inbox_.pop_front();
    takeIn(taken);
    return true;
}

void Console::beginWait(Wait what)
{
    if (ended()) return;
    wait_ = what;
    reading_.wait = what;
    // input_ still speaks of the previous wait here, so the teller must be asked before it is
    // reset.
    Announcement said = teller_.atWait(reading_, input_);
    input_ = false;
    waitMark_ = given_;
    // Only the beeps since the last wait told go with this one: one beep before a first wait and
    // two before a second are told as 1 and 2, while the frame's total is 3.
    told_.push_back(Told{reading_, std::move(said), beeps_ - beepsTold_, std::move(endedLine_)});
    // An optional that has been moved from still holds a value, so without the reset the next wait
    // would be told a line again.
    endedLine_.reset();
    beepsTold_ = beeps_;
    // Set after the reading was copied, so that the copy still marks what was new at this wait.
    reading_.fresh = reading_.texts.size();
    reading_.cleared = false;
}

void Console::finish(Wait what, std::string line)
{
    answer_ = Answer{what, std::move(line), deadline_};
    phase_ = Phase::kNone;
}

std::optional<std::string> Console::pollKey()
{
    takeInWaiting();
    if (queue_.empty()) return std::nullopt;
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    return key;
}

void Console::awaitKey()
{
    if (ended()) return;
    // beginWait comes before the intake: it sets wait_, which decides whether a tap already in the
    // inbox is queued, and waitMark_, which keeps older events from counting as input.
    beginWait(Wait::kKey);
    takeInWaiting();
    phase_ = Phase::kKey;
}

void Console::flushKeys()
{
    // Keys still in the inbox are brought in first so that they are thrown away too. A whole line
    // stops the intake, and it stays with whatever follows it.
    takeInWaiting();
    queue_.clear();
}

void Console::awaitPause(Limit limit)
{
    if (ended()) return;
    beginWait(limit == Limit::kNone ? Wait::kPause : Wait::kTimedPause);
    // Keystrokes already typed join the queue first: only a new press ends the pause.
    takeInWaiting();
    // What is left now is a whole line with the events behind it, or keys a full queue had no room
    // for. takeOne looks for an inbox larger than this.
    pauseMark_ = inbox_.size();
    phase_ = limit == Limit::kNone ? Phase::kPause : Phase::kTimedPause;
    deadline_ = limit == Limit::kNone ? std::chrono::milliseconds{0} : now() + kOneSecondPause;
}

void Console::awaitFrame(std::chrono::milliseconds steadyDeadline)
{
    if (ended()) return;
    // No separate look at the events first: one already there ends the wait at once.
    beginWait(Wait::kFrame);
    phase_ = Phase::kFrame;
    deadline_ = steadyDeadline;
}

// Returns true when no wait is in force any more or the game has ended, and false when the wait
// needs more events or time. Each continue looks again at the phase, the queue and the end reason
// after an event was taken.
bool Console::settle()
{
    while (!ended()) {
        switch (phase_) {
            case Phase::kNone:
                return true;
            case Phase::kLine:
                if (!settleLine()) return false;
                continue;
            case Phase::kKey:
            case Phase::kBreakKey:
                takeInWaiting();
                if (!queue_.empty()) {
                    queue_.pop_front();
                    if (phase_ == Phase::kBreakKey) {
                        phase_ = Phase::kNone;
                        endProgram();
                        return true;
                    }
                    finish(Wait::kKey);
                    return true;
                }
                // Needed for a whole line, which takeInWaiting leaves in place: taken here it
                // queues an Enter, and the next round uses that up.
                if (!takeOne()) return false;
                continue;
            case Phase::kPause:
                if (!takeOne()) return false;
                finish(Wait::kPause);
                return true;
            case Phase::kTimedPause:
                // The time is tested before the events, so a press that arrives after the deadline
                // is not what ends the pause.
                if (now() >= deadline_) {
                    finish(Wait::kTimedPause);
                    return true;
                }
                if (!takeOne()) return false;
                finish(Wait::kTimedPause);
                return true;
            case Phase::kFrame:
                if (!queue_.empty() || now() >= deadline_) {
                    finish(Wait::kFrame);
                    return true;
                }
                if (!takeOne()) return false;
                // The event may have queued nothing, as with a press, and then the frame wait goes
                // on.
                continue;
            case Phase::kBreakDelay:
                if (now() >= deadline_) {
                    flushKeys();
                    // What was typed within the delay is thrown away with the queue.
                    while (!inbox_.empty() && inbox_.front().kind == Event::Kind::kLine)
                        inbox_.pop_front();
                    // Begun only once the delay is over, with the queue emptied, so that the key
                    // which ends the program is one typed after it.
                    beginWait(Wait::kKey);
                    takeInWaiting();
                    phase_ = Phase::kBreakKey;
                    continue;
                }
                if (!takeOne()) return false;
                continue;
        }
    }
    // Once broken off, the program ends by itself, whatever else ends it.
    if (phase_ == Phase::kBreakDelay || phase_ == Phase::kBreakKey) endProgram();
    phase_ = Phase::kNone;
    return true;
}

std::optional<std::chrono::milliseconds> Console::deadline() const
{
    // deadline_ keeps its old value through waits without a limit, so the phase decides whether it
    // means anything.
    const bool timed =
        phase_ == Phase::kTimedPause || phase_ == Phase::kFrame || phase_ == Phase::kBreakDelay;
    if (!timed || ended()) return std::nullopt;
    return deadline_;
}

void Console::retell()
{
    // No beeps and no ended line go along, and the marks of the wait in force stay as they are.
    if (waiting() && !ended()) told_.push_back(Told{reading_, teller_.again(reading_), 0, {}});
}

Frame Console::takeFrame()
{
    Frame frame;
    // The frame points at the console's own grid: later printing shows through it, and it must not
    // outlive the console.
    frame.grid = &grid_;
    frame.mark = mark_;
    // A cursor mark that changed counts as a change of the picture even when no cell was written.
    frame.changed = dirty_ || mark_ != shownMark_;
    dirty_ = false;
    shownMark_ = mark_;
    frame.beeps = beeps_;
    beeps_ = 0;
    // Reset together with beeps_, or the difference taken in beginWait would fall below zero.
    beepsTold_ = 0;
    if (typed_ != toldTyped_ || typedAt_ != toldTypedAt_) {
        toldTyped_ = typed_;
        toldTypedAt_ = typedAt_;
        frame.typed = Frame::Typed{cp437::toUtf8(typed_), typedAt_};
    }
    // A wait begun in this step that the game ended in waited for nothing new.
    if (ended() && !told_.empty()) told_.back().said.waits = false;
    frame.waits = std::move(told_);
    told_.clear();
    frame.over = ended();
    frame.wait = frame.over ? Wait::kOver : wait_;
    frame.deadline = deadline();
    return frame;
}

int Console::roll(int k)
{
    ++rolls_;
    // Each roll reseeds the state the last roll left, advances it one step and stores it before
    // scaling to k.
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
    // Written without print, so the message is neither translated nor moved to a new row to fit.
    writeCodes("*Break*");
    read("*Break*", Role::kMessage);
    lineEnd();
    writeCodes("Hit any key to return to system");
    read("Hit any key to return to system", Role::kMessage);
    // The delay's presses join the queue, which is emptied at its end.
    phase_ = Phase::kBreakDelay;
    // No wait has begun yet: settle begins one when this time is up, and the two messages are told
    // then.
    deadline_ = now() + kBreakDelay;
}

Console::State Console::save() const
{
    State state;
    state.grid = grid_;
    state.row = row_;
    state.col = col_;
    state.color = color_;
    state.random = random_;
    state.rolls = rolls_;
    state.queue = queue_;
    state.inbox = inbox_;
    state.phase = static_cast<int>(phase_);
    state.wait = wait_;
    const bool timed =
        phase_ == Phase::kTimedPause || phase_ == Phase::kFrame || phase_ == Phase::kBreakDelay;
    // A steady clock's time means nothing to another run, so the remainder is stored: a deadline
    // of 5000 ms at 4700 ms gives 300, and one already past gives 0.
    state.left = timed ? std::max(deadline_ - clock_.steady(), std::chrono::milliseconds{0})
                       : std::chrono::milliseconds{0};
    // What the pause began with matters only while a pause is in force.
    state.pauseMark = phase_ == Phase::kPause || phase_ == Phase::kTimedPause ? pauseMark_ : 0;
    if (editor_) state.editor = editorState();
    state.reading = reading_;
    state.statusAt = statusAt_;
    state.menus = teller_.menus();
    state.lastTold = teller_.lastWait();
    state.lastMenu = teller_.lastMenu();
    state.givenSince = given_ - waitMark_;
    state.input = input_;
    state.endedLine = endedLine_;
    return state;
}

// Every check comes before the first assignment, so a refused state leaves the console untouched.
bool Console::restore(State state)
{
    const auto phase = static_cast<Phase>(state.phase);
    // Column 81 is allowed as the pending column. The time left may be at most 1978 ms, twice the
    // longer of the two fixed delays. An editor must be there at the prompt and nowhere else.
    const bool inRange = state.row >= 1 && state.row <= kRows && state.col >= 1 &&
                         state.col <= kCols + 1 && state.color <= 15 && state.phase >= 0 &&
                         state.phase <= static_cast<int>(Phase::kBreakKey) &&
                         state.queue.size() <= kQueueCapacity &&
                         state.pauseMark <= state.inbox.size() &&
                         state.left <= std::max(kOneSecondPause, kBreakDelay) * 2 &&
                         state.statusAt <= state.reading.texts.size() &&
                         state.reading.fresh <= state.reading.texts.size() &&
                         (phase == Phase::kLine) == state.editor.has_value();
    if (!inRange) return false;
    for (const Row& row : state.grid) {
        for (const Cell& cell : row) {
            if (cell.color > 15) return false;
        }
    }
    if (state.editor) {
        const EditorState& e = *state.editor;
        // A long line can scroll its own start off the top, so the rows may be zero or negative,
        // down to the height of the longest line plus one row.
        const auto last = static_cast<int>(LineEdit::kMaxLength) + kCols;
        const bool editorFits = e.line.size() <= LineEdit::kMaxLength &&
                                e.position <= e.line.size() && e.startCol >= 1 &&
                                e.startCol <= kCols && e.endCol >= 1 && e.endCol <= kCols + 1 &&
                                e.startRow >= -last / kCols && e.startRow <= kRows &&
                                e.endRow >= -last / kCols && e.endRow <= kRows;
        if (!editorFits) return false;
    }
    grid_ = state.grid;
    row_ = state.row;
    col_ = state.col;
    color_ = state.color;
    // Keeps the state within 24 bits, as setRandomState does.
    random_ = state.random & 0xFFFFFF;
    rolls_ = state.rolls;
    queue_ = std::move(state.queue);
    inbox_ = std::move(state.inbox);
    phase_ = phase;
    wait_ = state.wait;
    deadline_ = now() + state.left;
    pauseMark_ = state.pauseMark;
    // The old editor and its traces go before restoreEditor runs, so that what that call sets
    // stays.
    dropEditor();
    mark_.reset();
    typed_.clear();
    typedAt_ = 0;
    if (state.editor) restoreEditor(*state.editor);
    reading_ = std::move(state.reading);
    statusAt_ = state.statusAt;
    teller_.restore(std::move(state.menus), state.lastTold, state.lastMenu);
    // Only the count since the wait began matters: events given since then
    // beyond those still in the inbox were taken.
    waitMark_ = inbox_.size();
    // With 3 events given since the wait began and 2 of them still untaken, the mark is 2 and
    // given_ is 5. Taking the next one makes 5 - 1 = 4, above the mark, and so counts as input,
    // just as before the save.
    given_ = waitMark_ + state.givenSince;
    input_ = state.input;
    endedLine_ = std::move(state.endedLine);
    dirty_ = true;
    // Forgetting what the display was shown makes the next frame carry a restored mark and typed
    // line as changes.
    shownMark_.reset();
    toldTyped_.clear();
    toldTypedAt_ = 0;
    endReason_ = EndReason::kNone;
    answer_.reset();
    return true;
}

}  // namespace ruhalo

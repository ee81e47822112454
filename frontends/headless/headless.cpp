/*
 * Plays the game from a script, with no screen or real clock: grids are kept in memory, keystrokes
 * come from a queue, and time moves as the queue's pauses are used up. The script is filled first;
 * then playScript steps a Machine, or promptLine, waitKey, pause and waitUntil each open one wait
 * on a Console and drive it. Both paths hand over leading type-ahead before the wait starts, show
 * frames, and ask next() for events. An empty list from next() means a stepped script has run out,
 * and the loops stop there.
 */
#include "frontends/headless/headless.hpp"

#include "console/cp437.hpp"
#include "ruhalo.hpp"

namespace ruhalo {

void HeadlessDisplay::present(const Grid& grid, std::optional<CursorMark> mark)
{
    grid_ = grid;
    mark_ = mark;
    ++presents_;
    if (keepGrids_) grids_.push_back(grid);
}

std::string HeadlessDisplay::row(int row) const
{
    std::string text;
    // Rows count from 1 to kRows. The text is UTF-8, so a byte's index is not always its column.
    for (const Cell& cell : grid_[row - 1]) cp437::appendUtf8(text, cp437::toUnicode(cell.glyph));
    return text;
}

std::string HeadlessDisplay::colors(int row) const
{
    std::string digits;
    // One digit per cell, from the low four bits: a color of 30 gives E.
    for (const Cell& cell : grid_[row - 1]) digits += "0123456789ABCDEF"[cell.color & 15];
    return digits;
}

std::string HeadlessDisplay::dump() const
{
    std::string all;
    for (int r = 1; r <= kRows; ++r) all += row(r) + "\n";
    return all;
}

void ManualClock::setTime(int hours, int minutes, int seconds, int hundredths)
{
    // 1:02:03.04 becomes (62 * 60 + 3) * 100 + 4 = 372304.
    hundredths_ = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

int ManualClock::hundredthsSinceMidnight()
{
    // Queued readings go first, one per call, and replace the set time; the last one stays once
    // the queue is empty.
    if (!readings_.empty()) {
        hundredths_ = readings_.front();
        readings_.pop_front();
    }
    return hundredths_;
}

void ScriptedKeyboard::add(Item item)
{
    script_.push_back(std::move(item));
}

void ScriptedKeyboard::script(std::vector<Item> items)
{
    for (Item& item : items) script_.push_back(std::move(item));
}

void ScriptedKeyboard::type(std::string_view text)
{
    // One press per byte; press() keeps a keystroke of several bytes whole.
    for (char c : text) add({Item::Kind::kPress, std::string(1, c), {}});
}

void ScriptedKeyboard::press(std::string keystroke)
{
    add({Item::Kind::kPress, std::move(keystroke), {}});
}

void ScriptedKeyboard::tap()
{
    add({Item::Kind::kPress, {}, {}, true});
}

void ScriptedKeyboard::typeAhead(std::string_view text)
{
    for (char c : text) add({Item::Kind::kAhead, std::string(1, c), {}});
}

void ScriptedKeyboard::wait(std::chrono::milliseconds ms)
{
    add({Item::Kind::kWait, {}, ms});
}

void ScriptedKeyboard::close()
{
    add({Item::Kind::kClose, {}, {}});
}

namespace {

Event eventOf(const ScriptedKeyboard::Item& item)
{
    // The tap is tested first because its keystroke is empty too.
    if (item.tap) return Event::of(Event::Kind::kTap);
    if (item.keystroke.empty()) return Event::of(Event::Kind::kPress);
    return Event::key(item.keystroke);
}

}  // namespace

void ScriptedKeyboard::giveAhead(Console& console)
{
    while (!script_.empty() && script_.front().kind == Item::Kind::kAhead) {
        console.give(eventOf(script_.front()));
        script_.pop_front();
    }
}

void ScriptedKeyboard::giveAhead(Machine& machine)
{
    while (!script_.empty() && script_.front().kind == Item::Kind::kAhead) {
        machine.give(eventOf(script_.front()));
        script_.pop_front();
    }
}

std::vector<Event> ScriptedKeyboard::next(std::optional<std::chrono::milliseconds> deadline)
{
    using Kind = Item::Kind;
    ++blockingWaits_;
    std::vector<Event> events;
    while (!script_.empty() && script_.front().kind == Kind::kAhead) {
        events.push_back(eventOf(script_.front()));
        script_.pop_front();
    }
    // Leading type-ahead goes out as one batch, and the clock stands still.
    if (!events.empty()) return events;
    for (;;) {
        if (script_.empty()) {
            // When stepping, the empty list tells the caller that the script needs more items;
            // otherwise the end of the script counts as closing.
            if (!stepping_) events.push_back(Event::of(Event::Kind::kClosed));
            return events;
        }
        Item& item = script_.front();
        switch (item.kind) {
            case Kind::kClose:
                // The item stays in the queue, so each later call reports closed again.
                events.push_back(Event::of(Event::Kind::kClosed));
                return events;
            case Kind::kAhead:
            case Kind::kPress:
                events.push_back(eventOf(item));
                script_.pop_front();
                return events;
            case Kind::kWait: {
                const auto left = deadline ? *deadline - clock_.steady() : item.wait;
                // With the clock at 300, a deadline of 500 and a pause of 1000, 200 pass and 800
                // stay for the next call. A tie counts as the deadline.
                if (deadline && left <= item.wait) {
                    // The wait times out within this pause of the script.
                    const auto passed = std::max(left, std::chrono::milliseconds{0});
                    // A deadline already past moves the clock by 0, never back.
                    clock_.advance(passed);
                    item.wait -= passed;
                    if (item.wait.count() == 0) script_.pop_front();
                    events.push_back(Event::of(Event::Kind::kDeadline));
                    return events;
                }
                // The pause ends before any deadline, so the next item is tried at the later time.
                clock_.advance(item.wait);
                script_.pop_front();
                break;
            }
        }
    }
}

bool ScriptedKeyboard::settle(Console& console, Display* shown)
{
    for (;;) {
        // Repeated each round, since using up an item can bring type-ahead to the front.
        giveAhead(console);
        if (console.settle()) return true;
        if (shown) showFrame(*shown, console.takeFrame());
        const std::vector<Event> events = next(console.deadline());
        if (events.empty()) return false;
        for (const Event& event : events) console.give(event);
    }
}

int playScript(Machine& machine, ScriptedKeyboard& keys, Display& display)
{
    keys.giveAhead(machine);
    for (Frame frame = machine.start();;) {
        showFrame(display, frame);
        // Tested after showing, so the last frame reaches the display.
        if (frame.over) return 0;
        std::vector<Event> events = keys.next(frame.deadline);
        if (events.empty()) return 0;
        frame = machine.step(events);
    }
}

namespace {

bool played(Console& console, ScriptedKeyboard& keys, Display& display)
{
    const bool ended = keys.settle(console, &display);
    // settle() shows frames only before it asks for events, so the final one is shown here.
    showFrame(display, console.takeFrame());
    return ended;
}

}  // namespace

std::string promptLine(Console& console, ScriptedKeyboard& keys, Display& display)
{
    keys.giveAhead(console);
    console.awaitLine();
    if (!played(console, keys, display) || !console.answered()) return {};
    // Copied out before the answer is forgotten.
    std::string line = console.answer()->line;
    console.forgetAnswer();
    return line;
}

void waitKey(Console& console, ScriptedKeyboard& keys, Display& display)
{
    keys.giveAhead(console);
    console.awaitKey();
    played(console, keys, display);
    console.forgetAnswer();
}

void pause(Console& console, ScriptedKeyboard& keys, Display& display, Console::Limit limit)
{
    keys.giveAhead(console);
    console.awaitPause(limit);
    played(console, keys, display);
    console.forgetAnswer();
}

void waitUntil(Console& console, ScriptedKeyboard& keys, Display& display,
               std::chrono::milliseconds steadyDeadline)
{
    keys.giveAhead(console);
    console.awaitFrame(steadyDeadline);
    played(console, keys, display);
    console.forgetAnswer();
}

}  // namespace ruhalo

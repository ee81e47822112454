/*
 * Records what a program displays and feeds it keys from a script, with time that moves only when
 * told to. A caller appends items to the script and the program takes them through nextPress,
 * which advances the steady clock for scripted pauses instead of sleeping. One mutex guards the
 * script and its flags; one condition variable carries wakeups both ways, new items to the program
 * and idle or ended to the caller.
 */
#include "frontends/headless/headless.hpp"

#include "console/cp437.hpp"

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
    for (const Cell& cell : grid_[row - 1]) cp437::appendUtf8(text, cp437::toUnicode(cell.glyph));
    return text;
}

std::string HeadlessDisplay::colors(int row) const
{
    std::string digits;
    // Only the low four bits of the colour show: 0x1F gives F.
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
    // 1:02:03.04 becomes 3723 * 100 + 4 = 372304.
    hundredths_ = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

int ManualClock::hundredthsSinceMidnight()
{
    if (!readings_.empty()) {
        // The reading is stored, so the last one queued keeps being returned once the queue is
        // empty.
        hundredths_ = readings_.front();
        readings_.pop_front();
    }
    return hundredths_;
}

void ScriptedKeyboard::add(Item item)
{
    script({std::move(item)});
}

void ScriptedKeyboard::script(std::vector<Item> items)
{
    {
        std::lock_guard lock{mutex_};
        for (Item& item : items) script_.push_back(std::move(item));
        // Cleared under the same lock as the append; otherwise waitUntilIdle could return once the
        // last item is taken, while the program still works on it.
        idle_ = false;
    }
    changed_.notify_all();
}

void ScriptedKeyboard::type(std::string_view text)
{
    std::vector<Item> items;
    for (char c : text) items.push_back({Item::Kind::kPress, std::string(1, c), {}});
    script(std::move(items));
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
    std::vector<Item> items;
    for (char c : text) items.push_back({Item::Kind::kAhead, std::string(1, c), {}});
    script(std::move(items));
}

void ScriptedKeyboard::wait(std::chrono::milliseconds ms)
{
    add({Item::Kind::kWait, {}, ms});
}

void ScriptedKeyboard::close()
{
    add({Item::Kind::kClose, {}, {}});
}

std::size_t ScriptedKeyboard::pending()
{
    std::lock_guard lock{mutex_};
    return script_.size();
}

void ScriptedKeyboard::setStepping(bool stepping)
{
    std::lock_guard lock{mutex_};
    stepping_ = stepping;
}

void ScriptedKeyboard::waitUntilIdle()
{
    std::unique_lock lock{mutex_};
    changed_.wait(lock, [&] { return ended_ || (idle_ && script_.empty()); });
}

void ScriptedKeyboard::programEnded()
{
    {
        std::lock_guard lock{mutex_};
        ended_ = true;
    }
    changed_.notify_all();
}

std::optional<KeyPress> ScriptedKeyboard::nextPress(
    std::optional<std::chrono::milliseconds> timeout)
{
    using Kind = Item::Kind;
    std::unique_lock lock{mutex_};
    const bool blocking = !timeout || timeout->count() > 0;
    std::optional<std::chrono::milliseconds> left = timeout;
    if (blocking) ++blockingWaits_;
    for (;;) {
        if (script_.empty()) {
            // A poll at the end of the script finds no key; only a blocking wait sees the input
            // closed.
            if (!blocking) return std::nullopt;
            if (!stepping_) return KeyPress{{}, true};
            idle_ = true;
            changed_.notify_all();
            // Releases the mutex while asleep, so script() can add items. The timeout does not run
            // here.
            changed_.wait(lock, [&] { return !script_.empty(); });
            continue;
        }
        Item& item = script_.front();
        switch (item.kind) {
            case Kind::kClose:
                // The item stays at the front, so every later call reports closed too.
                return KeyPress{{}, true};
            case Kind::kAhead: {
                KeyPress press{std::move(item.keystroke), false, item.tap};
                script_.pop_front();
                return press;
            }
            case Kind::kPress: {
                // A poll stops here, even if typed-ahead items stand behind this press.
                if (!blocking) return std::nullopt;
                KeyPress press{std::move(item.keystroke), false, item.tap};
                script_.pop_front();
                return press;
            }
            case Kind::kWait: {
                if (!blocking) return std::nullopt;
                if (left && *left <= item.wait) {
                    // The wait times out within this pause of the script.
                    clock_.advance(*left);
                    // With a timeout of 100 ms and a pause of 250, the clock moves 100 and 150
                    // remain for the next wait.
                    item.wait -= *left;
                    if (item.wait.count() == 0) script_.pop_front();
                    return std::nullopt;
                }
                clock_.advance(item.wait);
                // With a timeout of 300 and a pause of 250, the next item has 50 ms left.
                if (left) *left -= item.wait;
                script_.pop_front();
                continue;
            }
        }
    }
}

}  // namespace ruhalo

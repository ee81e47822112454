// In-memory front end for tests, benchmarks and fuzzers: a display that keeps
// what it was shown, a keyboard that plays a script, and a clock set by hand.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/ports.hpp"
#include "ruhalo.hpp"

namespace ruhalo {

class HeadlessDisplay : public Display {
public:
    void present(const Grid& grid, std::optional<CursorMark> mark) override;
    void beep() override { ++beeps_; }
    void waiting(const Reading& reading, const Announcement& said) override
    {
        waits_.push_back(reading.wait);
        reading_ = reading;
        said_ = said;
        if (keepGrids_ && !reading.name.empty()) names_.push_back(reading.name);
    }
    void editing(std::string_view line, std::size_t position) override
    {
        if (keepEdits_) edits_.push_back(Edit{std::string{line}, position});
    }

    const Grid& grid() const { return grid_; }
    std::optional<CursorMark> mark() const { return mark_; }
    int presents() const { return presents_; }
    int beeps() const { return beeps_; }
    const std::vector<Wait>& waits() const { return waits_; }
    // Every grid presented from now on, oldest first (off until asked for).
    void keepEveryGrid() { keepGrids_ = true; }
    const std::vector<Grid>& grids() const { return grids_; }
    // With the grids kept, the name of each wait's screen that had one.
    const std::vector<std::string>& names() const { return names_; }
    // What the screen said at the last wait, and what that wait told.
    const Reading& reading() const { return reading_; }
    const Announcement& said() const { return said_; }
    // Each line and editing position the prompt tells from now on, oldest
    // first (off until asked for).
    void keepEveryEdit() { keepEdits_ = true; }
    struct Edit {
        std::string line;
        std::size_t position = 0;
        bool operator==(const Edit&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Edit& edit)
        {
            return out << '"' << edit.line << "\" at " << edit.position;
        }
    };
    const std::vector<Edit>& edits() const { return edits_; }

    // Row 1 to 30 as UTF-8, trailing blanks kept; its colours as hex digits.
    std::string row(int row) const;
    std::string colors(int row) const;
    std::string dump() const;  // all 30 rows, one per line

private:
    Grid grid_{};
    std::optional<CursorMark> mark_;
    int presents_ = 0;
    int beeps_ = 0;
    std::vector<Wait> waits_;
    bool keepGrids_ = false;
    std::vector<Grid> grids_;
    std::vector<std::string> names_;
    Reading reading_;
    Announcement said_;
    bool keepEdits_ = false;
    std::vector<Edit> edits_;
};

class ManualClock : public Clock {
public:
    // The time of day the rolls read; readings queued with `then` come first, one per read.
    void setTime(int hours, int minutes, int seconds, int hundredths);
    void setHundredths(int hundredths) { hundredths_ = hundredths; }
    void then(int hundredths) { readings_.push_back(hundredths); }
    int hundredthsSinceMidnight() override;

    std::chrono::milliseconds steady() override { return steady_; }
    void advance(std::chrono::milliseconds by) { steady_ += by; }

private:
    int hundredths_ = 0;
    std::deque<int> readings_;
    std::chrono::milliseconds steady_{0};
};

// A keyboard that plays a script of key presses. Presses are typed while the
// program waits: each reaches one blocking wait. Presses typed ahead are there
// already, so a poll that does not block sees them too. A wait in the script
// lets time pass on the clock, so timed waits time out. When the script is used
// up, the keyboard either reports the input closed or, in stepping mode, lets the
// caller look and add more (see tests/scenario.hpp).
// A keyboard that plays a script of key presses to a console that waits.
// Presses are typed while the program waits: each reaches one wait that the
// console could not end with what it had. Presses typed ahead are there
// already, so a look that does not wait sees them too. A wait in the script
// lets time pass on the clock, so timed waits time out. When the script is
// used up, the keyboard either reports the input closed or, in stepping
// mode, leaves the console waiting for more (see tests/scenario.hpp).
class ScriptedKeyboard {
public:
    struct Item {
        enum class Kind { kPress, kAhead, kWait, kClose } kind = Kind::kPress;
        std::string keystroke;  // empty: a press with no keystroke, as Shift alone
        std::chrono::milliseconds wait{0};
        bool tap = false;  // a tap on a touch screen (no keystroke)
    };

    explicit ScriptedKeyboard(ManualClock& clock) : clock_(clock) {}

    // Each character of text is one keystroke.
    void type(std::string_view text);
    void press(std::string keystroke);  // one keystroke, e.g. key::extended(key::kHome)
    void tap();                         // a tap on a touch screen, typed while the program waits
    void typeAhead(std::string_view text);
    void wait(std::chrono::milliseconds ms);
    void close();
    void script(std::vector<Item> items);
    void setStepping(bool stepping) { stepping_ = stepping; }

    // The presses typed ahead at the script's front, into the console's
    // events (there for any look).
    void giveAhead(Console& console);
    void giveAhead(Machine& machine);
    // The events for one wait that needs more than it has (the deadline is
    // the wait's, if it has one): the presses typed ahead, else the next
    // press, or time passing to the deadline, or the end; in stepping mode
    // none once the script is used up. Each call counts as a blocking wait.
    std::vector<Event> next(std::optional<std::chrono::milliseconds> deadline);
    // The console's wait, played from the script until it ends (or the game
    // does); in stepping mode false when the script is used up first. Each
    // time the console needs more than it has counts as a blocking wait, and
    // `shown` is shown the frame then.
    bool settle(Console& console, Display* shown = nullptr);

    int blockingWaits() const { return blockingWaits_; }
    std::size_t pending() const { return script_.size(); }  // items not yet delivered

private:
    void add(Item item);

    ManualClock& clock_;
    std::deque<Item> script_;
    bool stepping_ = false;
    int blockingWaits_ = 0;
};

// A whole run of a machine on the display, its events from the script;
// returns the exit status.
int playScript(Machine& machine, ScriptedKeyboard& keys, Display& display);

// A console's wait begun and played from a script to its end, as the
// program's blocking waits once were: the console's tests read the same.
std::string promptLine(Console& console, ScriptedKeyboard& keys, Display& display);
void waitKey(Console& console, ScriptedKeyboard& keys, Display& display);
void pause(Console& console, ScriptedKeyboard& keys, Display& display,
           Console::Limit limit = Console::Limit::kNone);
void waitUntil(Console& console, ScriptedKeyboard& keys, Display& display,
               std::chrono::milliseconds steadyDeadline);

}  // namespace ruhalo

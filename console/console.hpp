// The text console: the 80x30 grid with its cursor and colour, the print
// rules, the typed-line prompt, the keyboard queue, pauses and rolls. It does
// no I/O and never waits: events come in, frames go out, and the clock is
// its only port.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/catalogue.hpp"
#include "console/events.hpp"
#include "console/fifo.hpp"
#include "console/ports.hpp"
#include "console/random.hpp"

namespace ruhalo {

class LineEditor;

// The prompt's line editor as it stands, for a snapshot: the line, the
// editing position and mode, and where the line and "? " stand on the grid.
struct EditorState {
    std::string line;  // code page 437 codes
    std::size_t position = 0;
    bool inserting = false;
    int startRow = 1, startCol = 1, endRow = 1, endCol = 1;
    bool operator==(const EditorState&) const = default;
};

class Console {
public:
    enum class Limit { kNone, kOneSecond };
    enum class EndReason { kNone, kProgram, kInputClosed };

    // 18 ticks of the 1193182/65536 Hz system clock.
    static constexpr std::chrono::milliseconds kOneSecondPause{989};
    // What the Ctrl+C sequence waits before it empties the queue.
    static constexpr std::chrono::milliseconds kBreakDelay{500};
    // The keys typed ahead the queue holds: beyond them the rest wait among
    // the events not yet taken (a paste waits its turn), none lost.
    static constexpr std::size_t kQueueCapacity = 4096;

    explicit Console(Clock& clock);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    // The language of the texts: printLine and printZoned print a text in the
    // catalogue's language (the Finnish message id itself with none).
    void setCatalogue(const Catalogue* catalogue) { catalogue_ = catalogue; }
    const Catalogue* catalogue() const { return catalogue_; }

    // The operations the screens use. Texts are UTF-8, one cell per character.
    void openScreen();
    void clearScreen();
    void setColor(int color);
    void placeCursor(int row, int col);
    // Each text joins the screen's reading in the role given (block and shade
    // characters in it as decoration); printZoned's text is the label of the
    // status field whose value printNumber prints.
    void printText(std::string_view text, Role role = Role::kMessage);
    void printLine(std::string_view text = {}, Role role = Role::kMessage);
    void printZoned(std::string_view text);
    void printNumber(float value);
    // The menu's keys: a text of the screen that begins with the key and " = "
    // is the choice of that key.
    void markChoice(std::string_view key);
    // What names the screen in its reading, where none of its texts does.
    void nameScreen(std::string_view id) { reading_.name = ruhalo::translate(catalogue_, id); }
    const Reading& reading() const { return reading_; }
    // The screen as it stands at the wait in force, told whole once more (a
    // listener's repeat request); it never reaches the game.
    Announcement tellAgain() { return teller_.again(reading_); }
    // The oldest keystroke, if one waits: empty for a tap.
    std::optional<std::string> pollKey();
    void flushKeys();
    int roll(int k);
    void endProgram();
    std::chrono::milliseconds now() { return clock_.steady(); }

    // The waits. Each begins a wait and returns at once: the screen that
    // began it returns, and the game goes on (the same screen, called again
    // with the answer) once the wait has what it takes.
    //   awaitLine: the typed-line prompt; the answer is the line.
    //   awaitKey: a key, used up.
    //   awaitPause: a new key press (it stays queued), or the one second.
    //   awaitFrame: the steady clock's deadline, or a keystroke queued.
    void awaitLine();
    void awaitKey();
    void awaitPause(Limit limit = Limit::kNone);
    void awaitFrame(std::chrono::milliseconds steadyDeadline);

    // The wait just ended, for the screen that began it: its kind, the typed
    // line for a prompt (UTF-8), the deadline it had.
    struct Answer {
        Wait wait = Wait::kKey;
        std::string line;
        std::chrono::milliseconds deadline{0};
    };
    const std::optional<Answer>& answer() const { return answer_; }
    bool answered() const { return answer_.has_value(); }
    void forgetAnswer() { answer_.reset(); }

    // The game's side of a step: events join those not yet taken; settle
    // takes what the wait in force needs and says whether it has ended (or
    // the game has); a frame collects what the step left for the display.
    void give(Event event);
    bool waiting() const { return phase_ != Phase::kNone; }
    std::size_t untaken() const { return inbox_.size(); }
    // How returns to a menu are told (a listener's choice).
    void setTelling(TellerOptions options) { teller_.setOptions(options); }
    // The deadline of the wait in force, if it has one (the steady clock's time).
    std::optional<std::chrono::milliseconds> deadline() const;
    bool settle();
    Frame takeFrame();
    // The wait in force told again, whole, as a game started at it begins.
    void retell();

    // Once ended, no wait begins and the game stops.
    bool ended() const { return endReason_ != EndReason::kNone; }
    EndReason endReason() const { return endReason_; }

    const Grid& grid() const { return grid_; }
    int row() const { return row_; }
    int col() const { return col_; }
    int color() const { return color_; }
    std::size_t queued() const { return queue_.size(); }
    std::uint32_t randomState() const { return random_; }
    // How many draws the game has made (each reseeds from the clock).
    std::uint64_t rolls() const { return rolls_; }
    void setRandomState(std::uint32_t state) { random_ = state & 0xFFFFFF; }
    std::optional<CursorMark> cursorMark() const { return mark_; }

    // The whole console at a wait, for a snapshot, and put back from one.
    struct State {
        Grid grid{};
        int row = 1, col = 1;
        std::uint8_t color = 15;
        std::uint32_t random = 0;
        std::uint64_t rolls = 0;
        Fifo<std::string> queue;
        Fifo<Event> inbox;
        int phase = 0;
        Wait wait = Wait::kFrame;
        std::chrono::milliseconds left{0};  // to the deadline, from now
        std::size_t pauseMark = 0;
        std::optional<EditorState> editor;
        Reading reading;
        std::size_t statusAt = 0;
        std::vector<Teller::Menu> menus;
        std::optional<Wait> lastTold;
        std::uint64_t lastMenu = 0;
        // Since the wait began: the events given, whether one was taken, and
        // the line of a prompt that ended without a wait told after it.
        std::uint64_t givenSince = 0;
        bool input = false;
        std::optional<std::string> endedLine;
    };
    State save() const;
    // False, changing nothing, for a state no console can be in.
    bool restore(State state);

private:
    friend class LineEditor;
    enum class Phase { kNone, kLine, kKey, kPause, kTimedPause, kFrame, kBreakDelay, kBreakKey };

    void print(std::string_view text, Role role);
    void read(std::string_view codes, Role role);  // codes: code page 437
    void writeChar(std::uint8_t code);
    void writeCodes(std::string_view codes);
    void lineEnd();
    void scrollUp();
    void fit(std::size_t length);
    void put(int row, int col, std::uint8_t code);

    void takeIn(const Event& event);
    void takeInWaiting();       // the events already there, while the queue has room
    bool takeOne();             // one event for the wait in force, if one is there
    void beginWait(Wait what);  // tells the frame what the screen says
    void end(EndReason reason) { endReason_ = reason; }
    void finish(Wait what, std::string line = {});
    void startLine();
    bool settleLine();
    void endLine(int outcome);
    void breakSequence();
    void beep() { ++beeps_; }
    EditorState editorState() const;
    void restoreEditor(const EditorState& state);
    void dropEditor();

    Clock& clock_;

    Grid grid_{};
    int row_ = 1;
    int col_ = 1;  // 81 is the pending column after a write into column 80
    std::uint8_t color_ = 15;
    Fifo<std::string> queue_;
    Fifo<Event> inbox_;
    std::uint32_t random_ = kRandomStart;
    std::uint64_t rolls_ = 0;
    std::optional<CursorMark> mark_;

    Phase phase_ = Phase::kNone;
    std::chrono::milliseconds deadline_{0};
    std::size_t pauseMark_ = 0;  // lines that were there when the pause began
    LineEditor* editor_ = nullptr;
    std::optional<Answer> answer_;

    bool dirty_ = true;
    std::optional<CursorMark> shownMark_;
    int beeps_ = 0;
    int beepsTold_ = 0;  // the beeps before the last wait begun this step
    std::vector<Told> told_;
    // The line being typed at the prompt (code page 437) and its editing
    // position, and what the display was last told of them.
    std::string typed_;
    std::size_t typedAt_ = 0;
    std::string toldTyped_;
    std::size_t toldTypedAt_ = 0;
    EndReason endReason_ = EndReason::kNone;
    Wait wait_ = Wait::kFrame;
    const Catalogue* catalogue_ = nullptr;
    Reading reading_;
    Teller teller_;
    // Events given so far; those numbered from `waitMark_` on came after the
    // last wait began; `input_`: one of them was taken since.
    std::optional<std::string> endedLine_;  // the prompt's line, for the next wait told
    std::uint64_t given_ = 0;
    std::uint64_t waitMark_ = 0;
    bool input_ = false;
    std::size_t statusAt_ = 0;  // one past the status field waiting for its value
};

// The parsing of a typed line: the text, or nothing when the line is rejected
// ("Redo from start"). Works on code page 437 codes.
std::optional<std::string> parseTypedLine(std::string_view line);

}  // namespace ruhalo

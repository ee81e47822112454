// The text console: the 80x30 grid with its cursor and colour, the print
// rules, the typed-line prompt, the keyboard queue, pauses and rolls. It does
// no I/O of its own: it reaches the world through the three ports.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/catalogue.hpp"
#include "console/ports.hpp"
#include "console/random.hpp"

namespace ruhalo {

class Console {
public:
    enum class Limit { kNone, kOneSecond };
    enum class EndReason { kNone, kProgram, kInputClosed };

    // 18 ticks of the 1193182/65536 Hz system clock.
    static constexpr std::chrono::milliseconds kOneSecondPause{989};
    // What the Ctrl+C sequence waits before it empties the queue.
    static constexpr std::chrono::milliseconds kBreakDelay{500};
    // The keys typed ahead the queue holds: beyond them the keyboard keeps
    // the rest (a paste waits in the terminal's own buffer), none lost.
    static constexpr std::size_t kQueueCapacity = 4096;

    Console(Display& display, Keyboard& keyboard, Clock& clock);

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
    std::string promptLine();
    // The oldest keystroke, if one waits: empty for a tap.
    std::optional<std::string> pollKey();
    void waitKey();
    void flushKeys();
    void pause(Limit limit = Limit::kNone);
    int roll(int k);
    void endProgram();

    // Blocks until the steady clock reaches the deadline or a keystroke waits
    // (a key press during it joins the queue); returns at once if one waits.
    void waitUntil(std::chrono::milliseconds steadyDeadline);
    std::chrono::milliseconds now() { return clock_.steady(); }

    // Once ended, every blocking operation returns at once and the loop stops.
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
    // The wait the console is in or was last in.
    Wait currentWait() const { return wait_; }

private:
    friend class LineEditor;

    void print(std::string_view text, Role role);
    void read(std::string_view codes, Role role);  // codes: code page 437
    void writeChar(std::uint8_t code);
    void writeCodes(std::string_view codes);
    void lineEnd();
    void scrollUp();
    void fit(std::size_t length);
    void put(int row, int col, std::uint8_t code);

    void takeIn(const KeyPress& press);
    void takeInWaiting();  // the presses the port already holds, while the queue has room
    bool blockForPress(std::optional<std::chrono::milliseconds> timeout);
    void present();
    void beginWait(Wait what);  // presents the grid and tells the display
    void end(EndReason reason) { endReason_ = reason; }
    void breakSequence();

    Display& display_;
    Keyboard& keyboard_;
    Clock& clock_;

    Grid grid_{};
    int row_ = 1;
    int col_ = 1;  // 81 is the pending column after a write into column 80
    std::uint8_t color_ = 15;
    std::deque<std::string> queue_;
    std::uint32_t random_ = kRandomStart;
    std::uint64_t rolls_ = 0;
    std::optional<CursorMark> mark_;

    bool dirty_ = true;
    std::optional<CursorMark> shownMark_;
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
    std::size_t statusAt_ = 0;  // one past the status field waiting for its value
};

// The parsing of a typed line: the text, or nothing when the line is rejected
// ("Redo from start"). Works on code page 437 codes.
std::optional<std::string> parseTypedLine(std::string_view line);

}  // namespace ruhalo

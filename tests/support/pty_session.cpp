/*
 * Feeds a program's terminal output to a libvterm emulator and answers questions about the
 * resulting screen. Process reads the bytes and calls the sink, take() hands them on in whole
 * characters, and the emulator calls back with property changes, bells and replies to the program.
 * Nothing is read in the background: the program's output reaches the screen only while a call
 * such as waitFor(), pump() or send() is reading.
 */
#include "tests/support/pty_session.hpp"

#include <algorithm>

#include "console/cp437.hpp"

namespace ruhalo::pty {

// The program already runs while the emulator is set up, but its output waits in the terminal
// until the sink is set at the end. Options::before is written ahead of that, so it lies beneath
// whatever the program draws.
Session::Session(const Options& options) : process_(options)
{
    vt_ = vterm_new(options.rows, options.cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer and does not copy the table.
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &Session::onProp, &Session::onBell, nullptr, nullptr, nullptr,
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    // The emulator's answers to the program's queries go back as input.
    vterm_output_set_callback(
        vt_,
        [](const char* s, size_t len, void* user) {
            static_cast<Session*>(user)->process_.reply(std::string_view{s, len});
        },
        this);
    if (!options.before.empty())
        vterm_input_write(vt_, options.before.data(), options.before.size());
    process_.setSink([this](std::string_view bytes) { take(bytes); });
}

Session::~Session()
{
    // kill() can still pump output into the emulator, so that is freed last. The emptied sink
    // keeps ~Process(), which runs after this body, away from it.
    process_.kill();
    process_.setSink({});
    vterm_free(vt_);
}

void Session::take(std::string_view bytes)
{
    received_ += bytes.size();
    // libvterm takes a character cut between two reads for two bad ones: the
    // cut-off start waits for the rest.
    pending_.append(bytes);
    // An unfinished character is at most three bytes long, so the search looks no further back. If
    // the data ends in E2 82, the first step back finds a continuation byte, the second a start
    // byte of length 3; 3 > 2, so both bytes stay in pending_.
    std::size_t whole = pending_.size();
    for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
        const auto b = static_cast<unsigned char>(pending_[pending_.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (length > back) whole = pending_.size() - back;
        break;
    }
    vterm_input_write(vt_, pending_.data(), whole);
    pending_.erase(0, whole);
}

int Session::onProp(VTermProp prop, VTermValue* val, void* user)
{
    auto* self = static_cast<Session*>(user);
    switch (prop) {
        case VTERM_PROP_ALTSCREEN:
            self->altScreen_ = val->boolean;
            break;
        case VTERM_PROP_CURSORVISIBLE:
            self->cursorVisible_ = val->boolean;
            break;
        case VTERM_PROP_CURSORSHAPE:
            self->cursorShape_ = val->number;
            break;
        default:
            break;
    }
    return 1;
}

int Session::onBell(void* user)
{
    ++static_cast<Session*>(user)->bells_;
    return 1;
}

void Session::resize(int rows, int cols)
{
    vterm_set_size(vt_, rows, cols);
    process_.resize(rows, cols);
}

// Goes past take(), so these bytes do not count in bytesReceived().
void Session::shellWrites(std::string_view text)
{
    vterm_input_write(vt_, text.data(), text.size());
}

bool Session::waitFor(const std::function<bool()>& test, Ms limit)
{
    const auto end = SteadyClock::now() + limit;
    // Tested before the first read, so a condition that already holds costs no waiting.
    while (!test()) {
        if (process_.ended()) {
            // Its last output is there already.
            process_.readSome();
            return test();
        }
        const auto left = std::chrono::duration_cast<Ms>(end - SteadyClock::now());
        if (left.count() <= 0) return false;
        process_.pump(std::min(left, Ms{50}));
    }
    return true;
}

bool Session::showsText(const std::string& text, Ms limit)
{
    return waitFor([&] { return screenHas(text); }, limit);
}

void Session::pump(Ms during)
{
    const auto end = SteadyClock::now() + during;
    while (SteadyClock::now() < end) {
        // The cast cuts off fractions, so without the extra millisecond the last part of the wait
        // would poll with timeout 0 and spin.
        process_.pump(
            std::min(std::chrono::duration_cast<Ms>(end - SteadyClock::now()) + Ms{1}, Ms{50}));
    }
}

std::size_t Session::readSome(std::size_t most)
{
    return process_.readSome(most);
}

VTermScreenCell Session::cell(int row, int col)
{
    VTermScreenCell c{};
    // Callers count from 1, libvterm from 0: cell(1, 1) reads position 0, 0.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
}

std::string Session::row(int n)
{
    int rows = 0;
    int cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    std::string text;
    for (int col = 1; col <= cols; ++col) {
        const VTermScreenCell c = cell(n, col);
        // An empty cell has 0 as its first code point and becomes a blank. A wide character fills
        // two columns, and the second is skipped so that it adds nothing to the text.
        cp437::appendUtf8(text, c.chars[0] ? c.chars[0] : U' ');
        if (c.width == 2) ++col;
    }
    return text;
}

std::string Session::screen()
{
    int rows = 0;
    int cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    std::string all;
    for (int r = 1; r <= rows; ++r) all += row(r) + "\n";
    return all;
}

// Rows are joined by newlines, so text that wraps from one row to the next is not found.
bool Session::screenHas(const std::string& text)
{
    return screen().find(text) != std::string::npos;
}

bool Session::screenBlank()
{
    return screen().find_first_not_of(" \n") == std::string::npos;
}

VTermPos Session::cursor()
{
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
}

// Only the job-control shell reports stops; without Options::jobControl this waits until the
// program ends or the limit passes.
bool Session::waitStopped(Ms limit)
{
    return waitFor([&] { return process_.stopped(); }, limit);
}

std::optional<int> Session::waitExit(Ms limit)
{
    return process_.waitExit(limit);
}

}  // namespace ruhalo::pty

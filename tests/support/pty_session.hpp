// A program on a pseudo-terminal with a terminal emulator (libvterm) on the
// other side, showing its output as a player's terminal would.
#pragma once

#include <vterm.h>

#include "tests/support/pty_process.hpp"

namespace ruhalo::pty {

class Session {
public:
    explicit Session(const Options& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Process& process() { return process_; }
    pid_t pid() const { return process_.pid(); }
    int master() const { return process_.master(); }

    // Bytes as the terminal sends them for keys typed.
    void send(std::string_view bytes) { process_.send(bytes); }
    void resize(int rows, int cols);
    void signal(int sig) { process_.signal(sig); }
    void hangUp() { process_.hangUp(); }
    void shellWrites(std::string_view text);  // as if another program wrote to the terminal

    // Takes in the program's output until the test holds, the program has
    // ended, or the time is up; whether the test held.
    bool waitFor(const std::function<bool()>& test, Ms limit = kPatience);
    bool showsText(const std::string& text, Ms limit = kPatience);
    void pump(Ms during);
    // What the program has written, up to `most` bytes, without waiting; how many.
    std::size_t readSome(std::size_t most = static_cast<std::size_t>(-1));

    // Rows from 1; the row's text with its trailing blanks, UTF-8.
    std::string row(int n);
    std::string screen();  // all rows, one per line
    bool screenHas(const std::string& text);
    bool screenBlank();
    VTermScreenCell cell(int row, int col);
    bool alternateScreen() const { return altScreen_; }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorShape() const { return cursorShape_; }
    VTermPos cursor();
    int bells() const { return bells_; }
    std::size_t bytesReceived() const { return received_; }
    std::string stderrText() { return process_.stderrText(); }

    bool waitStopped(Ms limit = kPatience);
    void continueProgram() { process_.continueProgram(); }
    bool running() { return process_.running(); }
    std::optional<int> waitExit(Ms limit = kPatience);

    termios modes() const { return process_.modes(); }
    const termios& initialModes() const { return process_.initialModes(); }

private:
    void take(std::string_view bytes);
    static int onProp(VTermProp prop, VTermValue* val, void* user);
    static int onBell(void* user);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    Process process_;
    bool altScreen_ = false;
    bool cursorVisible_ = true;
    int cursorShape_ = 0;
    int bells_ = 0;
    std::size_t received_ = 0;
    std::string pending_;  // the start of a character whose rest has not come yet
};

}  // namespace ruhalo::pty

// build/ruhalo in a real terminal emulator: a pseudo-terminal with libvterm on
// its master side, and between the two a tiny job-control shell that starts the
// program in its own foreground process group, reports its stops and its end,
// and continues it on request (as `fg` does).
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ruhalo::e2e {

struct Options {
    std::map<std::string, std::string> env;  // on top of a clean environment; "" unsets
    int rows = 30;
    int cols = 80;
    bool stdinTerminal = true;  // false: standard input from /dev/null
    std::string before;         // what the "shell" showed before the program ran
};

class PtySession {
public:
    explicit PtySession(Options options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Bytes as the terminal sends them for keys typed.
    void send(std::string_view bytes);
    void resize(int rows, int cols);
    void signal(int sig);                     // to the program
    void hangUp();                            // closes the terminal's master side
    void shellWrites(std::string_view text);  // as if another program wrote to the terminal

    // Takes in the program's output until the test holds or the time is up.
    bool waitFor(const std::function<bool()>& test,
                 std::chrono::milliseconds limit = std::chrono::seconds{10});
    void pump(std::chrono::milliseconds during);

    // Rows from 1; the row's text with its trailing blanks, UTF-8.
    std::string row(int n);
    std::string screen();  // all rows, one per line
    VTermScreenCell cell(int row, int col);
    bool alternateScreen() const { return altScreen_; }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorShape() const { return cursorShape_; }
    VTermPos cursor();
    int bells() const { return bells_; }
    std::size_t bytesReceived() const { return received_; }
    std::string stderrText();

    // The program's state as its shell sees it.
    bool waitStopped(std::chrono::milliseconds limit = std::chrono::seconds{10});
    void continueProgram();
    // The wait status once the program has ended.
    std::optional<int> waitExit(std::chrono::milliseconds limit = std::chrono::seconds{10});

    termios modes() const;                                         // the terminal's modes now
    const termios& initialModes() const { return initialModes_; }  // before the program ran

private:
    void takeIn(int timeoutMs);
    void readReports();

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int master_ = -1;
    int slave_ = -1;
    int reports_ = -1;   // from the shell: its reports
    int commands_ = -1;  // to the shell
    int stderr_ = -1;
    pid_t shell_ = -1;
    pid_t program_ = -1;
    bool stopped_ = false;
    std::optional<int> exitStatus_;
    bool altScreen_ = false;
    bool cursorVisible_ = true;
    int cursorShape_ = 0;
    int bells_ = 0;
    std::size_t received_ = 0;
    std::string stderrText_;
    termios initialModes_{};
    std::string pending_;  // the start of a character whose rest has not come yet

    static int onProp(VTermProp prop, VTermValue* val, void* user);
    static int onBell(void* user);
};

}  // namespace ruhalo::e2e

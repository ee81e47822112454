// Faults from outside the program: build/ruhalo under a pseudo-terminal whose
// output goes through a terminal emulator (libvterm), as a player's terminal
// would show it. The terminal stops reading for a while, goes away in the
// middle of a title frame, sends SIGTERM during a pause, resizes again and
// again during the title: each time the program carries on or ends, leaves the
// terminal as it found it, and does not spin. Also: SIGTERM, SIGHUP and SIGINT
// while the reader has stopped with the terminal's buffer full, at a prompt
// and in a pause (ended within a second by that signal, modes back, no
// spinning meanwhile); ten SIGWINCH with an unchanged size (no byte sent);
// each of the 22 fatal signals at a prompt (screen, cursor and modes back,
// ended by that signal); a megabyte pasted at the map (peak memory within
// twice its start, the line's 255 characters in order, the game answering
// afterwards); LINES/COLUMNS exported wrong (the map exactly in place);
// Ctrl+Z and Ctrl+\ with no job control (still running, modes never changed,
// no byte sent); TERM holding escapes, 20,000 characters long, or naming a
// broken description (one plain line of at most 300 bytes).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace ruhalo {
namespace {

using namespace std::chrono_literals;

// What a wait for the program may take at most before the test gives up: a
// guard against a hang, far above what any of these needs.
constexpr int kPatienceMs = 15000;

class PtyProgram {
public:
    // A variable of the program's environment; a null value unsets it.
    struct Env {
        const char* name;
        const char* value;
    };

    PtyProgram(int rows = 30, int cols = 80, std::initializer_list<Env> env = {})
    {
        termios modes{};
        cfmakeraw(&modes);
        modes.c_iflag |= ICRNL | IXON;
        modes.c_oflag |= OPOST | ONLCR;
        modes.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        modes.c_cflag |= CS8 | CREAD;
        cfsetispeed(&modes, B38400);
        cfsetospeed(&modes, B38400);
        modes_ = modes;
        winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
        pid_ = forkpty(&master_, nullptr, &modes, &size);
        if (pid_ == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
            unsetenv("ESCDELAY");
            for (const Env& e : env) {
                if (e.value) {
                    setenv(e.name, e.value, 1);
                } else {
                    unsetenv(e.name);
                }
            }
            execl(RUHALO_PROGRAM, RUHALO_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        process_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        vt_ = vterm_new(rows, cols);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        vterm_output_set_callback(vt_, &PtyProgram::answer, this);
    }

    ~PtyProgram()
    {
        if (!ended_ && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (process_ >= 0) close(process_);
        vterm_free(vt_);
    }

    bool started() const { return pid_ > 0 && master_ >= 0 && process_ >= 0; }
    pid_t pid() const { return pid_; }
    int master() const { return master_; }
    const termios& firstModes() const { return modes_; }

    // Reads and shows the program's output until `done` holds, the program
    // ends, or the patience runs out; returns whether `done` held.
    bool showUntil(const std::function<bool()>& done)
    {
        const auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::milliseconds{kPatienceMs};
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                giveUp - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd fds[2] = {{master_, POLLIN, 0}, {process_, POLLIN, 0}};
            if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
            if (fds[0].revents & POLLIN) {
                readSome();
            } else if (fds[1].revents & POLLIN) {
                readSome();
                return done();
            } else if (fds[0].revents & (POLLHUP | POLLERR)) {
                return done();
            }
        }
        return true;
    }
    bool showsText(const std::string& text)
    {
        return showUntil([&] { return screenHas(text); });
    }

    // Reads what is there now, up to `most` bytes; returns how many.
    std::size_t readSome(std::size_t most = 1 << 16)
    {
        char buffer[4096];
        std::size_t total = 0;
        while (total < most) {
            const ssize_t n = read(master_, buffer, std::min(sizeof buffer, most - total));
            if (n <= 0) break;
            vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
            total += static_cast<std::size_t>(n);
            bells_ += std::count(buffer, buffer + n, '\a');
        }
        return total;
    }

    void type(const std::string& keys)
    {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
    }

    void resize(int rows, int cols)
    {
        winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
        ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
        vterm_set_size(vt_, rows, cols);
    }

    void closeTerminal()
    {
        close(master_);
        master_ = -1;
    }

    // Waits for the program's end, reading its last output; the wait status, or -1.
    int waitForEnd()
    {
        const auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::milliseconds{kPatienceMs};
        for (;;) {
            int status = 0;
            if (ended_) {
                if (master_ >= 0) readSome();
                return endStatus_;
            }
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                endStatus_ = status;
                ended_ = true;
                if (master_ >= 0) readSome();
                return status;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                giveUp - std::chrono::steady_clock::now());
            if (left.count() <= 0) return -1;
            pollfd fds[2] = {{process_, POLLIN, 0}, {master_, POLLIN, 0}};
            poll(fds, master_ >= 0 ? 2 : 1, static_cast<int>(left.count()));
            if (master_ >= 0 && (fds[1].revents & POLLIN)) readSome();
        }
    }

    std::string row(int r)
    {
        int rows = 0;
        int cols = 0;
        vterm_get_size(vt_, &rows, &cols);
        std::string text;
        for (int c = 0; c < cols; ++c) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{r - 1, c}, &cell);
            const std::uint32_t ch = cell.chars[0] ? cell.chars[0] : ' ';
            appendUtf8(text, ch);
            if (cell.width == 2) ++c;
        }
        return text;
    }
    bool screenHas(const std::string& text)
    {
        int rows = 0;
        int cols = 0;
        vterm_get_size(vt_, &rows, &cols);
        for (int r = 1; r <= rows; ++r) {
            if (row(r).find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool screenBlank()
    {
        int rows = 0;
        int cols = 0;
        vterm_get_size(vt_, &rows, &cols);
        for (int r = 1; r <= rows; ++r) {
            if (row(r).find_first_not_of(' ') != std::string::npos) return false;
        }
        return true;
    }

    long bells() const { return bells_; }

    // A field of /proc/<pid>/status in its own unit (kB, a count), or -1.
    long status(const std::string& name) const
    {
        std::ifstream in{"/proc/" + std::to_string(pid_) + "/status"};
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
        }
        return -1;
    }
    // How often the program has been woken or put aside by the scheduler.
    long wakeUps() const
    {
        return status("voluntary_ctxt_switches") + status("nonvoluntary_ctxt_switches");
    }
    bool running()
    {
        if (ended_) return false;
        if (waitpid(pid_, &endStatus_, WNOHANG) != pid_) return true;
        ended_ = true;
        return false;
    }

    // The processor time the program has used, in clock ticks.
    long cpuTicks() const
    {
        std::ifstream stat{"/proc/" + std::to_string(pid_) + "/stat"};
        std::string all;
        std::getline(stat, all);
        const auto close = all.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream fields{all.substr(close + 2)};
        std::string field;
        long utime = 0;
        long stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        return utime + stime;
    }

private:
    static void appendUtf8(std::string& out, std::uint32_t ch)
    {
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (ch < 0x800) {
            out += static_cast<char>(0xC0 | ch >> 6);
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            out += static_cast<char>(0xE0 | ch >> 12);
            out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ch >> 18);
            out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }

    // The emulator's answers to the program's queries go back as input.
    static void answer(const char* bytes, std::size_t length, void* self)
    {
        auto* me = static_cast<PtyProgram*>(self);
        if (me->master_ >= 0) (void)!write(me->master_, bytes, length);
    }

    pid_t pid_ = -1;
    int master_ = -1;
    int process_ = -1;
    bool ended_ = false;
    int endStatus_ = 0;
    long bells_ = 0;
    termios modes_{};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

constexpr const char* kCredit = "Roruvod - mafiapomon manageripeli";
constexpr const char* kIntro = "Olet juuri aloittanut uuden Roruvod-pelin!";
constexpr const char* kMapEntry = "8 = Seuraava päivä";
constexpr const char* kFarewell = "Kiitos tuestasi";

// Leaves the game the usual way from the introduction: map, "q", farewell, a key.
void quitFromIntroduction(PtyProgram& p)
{
    p.type(" ");
    ASSERT_TRUE(p.showsText(kMapEntry));
    p.type("q\r");
    ASSERT_TRUE(p.showsText(kFarewell));
    p.type(" ");
    const int status = p.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(p.screenBlank()) << "the game's screen left behind";
}

// The terminal's modes as the program found them.
void expectModesRestored(PtyProgram& p)
{
    termios now{};
    ASSERT_EQ(tcgetattr(p.master(), &now), 0);
    const termios& first = p.firstModes();
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN),
              first.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON), first.c_iflag & (ICRNL | IXON));
    EXPECT_EQ(now.c_oflag & (OPOST | ONLCR), first.c_oflag & (OPOST | ONLCR));
}

TEST(TerminalFaults, OutputBlockedForAWhileThenResumed)
{
    PtyProgram p;
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.showsText(kCredit));
    // The terminal stops reading: the title's frames fill the terminal's buffer
    // and the program waits in its writes, without spinning.
    const long before = p.cpuTicks();
    std::this_thread::sleep_for(3s);
    const long used = p.cpuTicks() - before;
    EXPECT_LT(used, 3 * sysconf(_SC_CLK_TCK) / 2) << "ticks of processor time in 3 s";
    int pending = 0;
    ioctl(p.master(), FIONREAD, &pending);
    EXPECT_GT(pending, 0) << "the program wrote nothing while the terminal was not reading";
    // Reading again, the title goes on and a key leaves it.
    p.type("x");
    ASSERT_TRUE(p.showsText(kIntro));
    quitFromIntroduction(p);
    expectModesRestored(p);
}

TEST(TerminalFaults, TerminalClosedInTheMiddleOfATitleFrame)
{
    PtyProgram p;
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.showsText(kCredit));
    // Take part of what the title sends, then the terminal goes away.
    p.readSome();
    std::this_thread::sleep_for(30ms);
    p.readSome(100);
    p.closeTerminal();
    const int status = p.waitForEnd();
    ASSERT_NE(status, -1) << "the program did not end when its terminal went away";
    const bool hungUp = WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(hungUp || exited) << "status " << status;
}

TEST(TerminalFaults, SigtermDuringAPause)
{
    PtyProgram p;
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.showsText(kCredit));
    p.type("x");
    ASSERT_TRUE(p.showsText(kIntro));
    p.type(" ");
    ASSERT_TRUE(p.showsText(kMapEntry));
    p.type("8\r");
    ASSERT_TRUE(p.showsText("Päivä :"));  // a news screen, waiting in its pause
    const long before = p.cpuTicks();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(p.cpuTicks() - before, sysconf(_SC_CLK_TCK) / 2) << "the pause spins";
    kill(p.pid(), SIGTERM);
    const int status = p.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(p.screenBlank()) << "the game's screen left behind";
    expectModesRestored(p);
}

TEST(TerminalFaults, ResizeStormDuringTheTitle)
{
    PtyProgram p;
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.showsText(kCredit));
    const int sizes[][2] = {{24, 60}, {40, 100}, {30, 80}, {10, 20}, {50, 200}, {29, 79}, {1, 1}};
    for (int i = 0; i < 300; ++i) {
        const auto& size = sizes[i % std::size(sizes)];
        p.resize(size[0], size[1]);
        p.readSome();
        if (i % 10 == 0) std::this_thread::sleep_for(5ms);
    }
    p.resize(30, 80);
    // Back at 80x30 the title shows whole again and a key leaves it.
    ASSERT_TRUE(p.showsText(kCredit));
    p.type("x");
    ASSERT_TRUE(p.showsText(kIntro));
    quitFromIntroduction(p);
    expectModesRestored(p);
}

// From the title through the introduction to the map's prompt.
void toMap(PtyProgram& p)
{
    ASSERT_TRUE(p.showsText(kCredit));
    p.type("x");
    ASSERT_TRUE(p.showsText(kIntro));
    p.type(" ");
    ASSERT_TRUE(p.showsText(kMapEntry));
    ASSERT_TRUE(p.showUntil([&] { return p.row(28).rfind("? ", 0) == 0; }));
}

// Everything the program has sent until it has been quiet for a while.
void readUntilQuiet(PtyProgram& p)
{
    for (int quiet = 0; quiet < 4;) {
        std::this_thread::sleep_for(50ms);
        quiet = p.readSome() == 0 ? quiet + 1 : 0;
    }
}

struct BlockedCase {
    int sig;
    bool inPause;  // in a news screen's pause, else at the map's prompt
};
void PrintTo(const BlockedCase& c, std::ostream* os)
{
    *os << sigabbrev_np(c.sig) << (c.inPause ? " in a pause" : " at a prompt");
}

class SignalWhileTheTerminalStopsReading : public testing::TestWithParam<BlockedCase> {};

TEST_P(SignalWhileTheTerminalStopsReading, EndsWithinASecondByThatSignal)
{
    const BlockedCase& c = GetParam();
    PtyProgram p;
    ASSERT_TRUE(p.started());
    toMap(p);
    if (c.inPause) {
        p.type("8\r");
        ASSERT_TRUE(p.showsText("Päivä :"));
    }
    // The terminal stops reading while the program has a lot to say: each
    // change of size is a whole new picture, far more than the terminal holds.
    for (int i = 0; i < 80; ++i) {
        p.resize(i % 2 ? 30 : 31, 80);
        std::this_thread::sleep_for(2ms);
    }
    std::this_thread::sleep_for(300ms);
    int pending = 0;
    ioctl(p.master(), FIONREAD, &pending);
    EXPECT_GT(pending, 4000) << "the terminal's buffer should be full";
    const long ticks = p.cpuTicks();
    const long wakeUps = p.wakeUps();
    std::this_thread::sleep_for(1s);
    const long blockedTicks = p.cpuTicks() - ticks;
    const long blockedWakeUps = p.wakeUps() - wakeUps;
    EXPECT_LT(blockedTicks, sysconf(_SC_CLK_TCK) / 10) << "ticks in 1 s, output blocked";
    EXPECT_LT(blockedWakeUps, 20) << "wake-ups in 1 s, output blocked";

    const auto sent = std::chrono::steady_clock::now();
    kill(p.pid(), c.sig);
    while (p.running() && std::chrono::steady_clock::now() - sent < 3s) {
        std::this_thread::sleep_for(10ms);
    }
    const auto took = std::chrono::steady_clock::now() - sent;
    std::printf(
        "%s %s, output blocked: %ld wake-ups and %ld ticks in 1 s; ended %lld ms after "
        "the signal\n",
        sigabbrev_np(c.sig), c.inPause ? "in a pause" : "at a prompt", blockedWakeUps, blockedTicks,
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_FALSE(p.running()) << "still running 3 s after the signal";
    EXPECT_LT(took, 1s);
    const int status = p.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.sig);
    expectModesRestored(p);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileTheTerminalStopsReading,
                         testing::Values(BlockedCase{SIGTERM, false}, BlockedCase{SIGHUP, false},
                                         BlockedCase{SIGINT, false}, BlockedCase{SIGTERM, true},
                                         BlockedCase{SIGHUP, true}, BlockedCase{SIGINT, true}),
                         [](const auto& info) {
                             return std::string{sigabbrev_np(info.param.sig)} +
                                    (info.param.inPause ? "InAPause" : "AtAPrompt");
                         });

TEST(TerminalFaults, SigwinchWithTheSameSizeSendsNothing)
{
    PtyProgram p;
    ASSERT_TRUE(p.started());
    toMap(p);
    readUntilQuiet(p);
    for (int i = 0; i < 10; ++i) {
        kill(p.pid(), SIGWINCH);  // the size as it was
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(p.readSome(), 0u) << "bytes sent for SIGWINCH with an unchanged size";
    p.type("q\r");
    ASSERT_TRUE(p.showsText(kFarewell));
}

TEST(TerminalFaults, PasteOfAMegabyteAtTheMap)
{
    // Built with AddressSanitizer, the program keeps what it frees in a
    // quarantine of up to 256 MB: without it the figure is the program's own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string{asan ? asan : ""} + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    PtyProgram p{30, 80, {{"ASAN_OPTIONS", options.c_str()}}};
    ASSERT_TRUE(p.started());
    toMap(p);
    readUntilQuiet(p);
    const long startKb = p.status("VmHWM");
    ASSERT_GT(startKb, 0);
    const long ticks = p.cpuTicks();
    // Letters only: every one is a character for the line, which holds 255.
    // A megabyte: a queue without bound would take some 35 MB for it.
    std::string paste(1 << 20, ' ');
    for (std::size_t i = 0; i < paste.size(); ++i) paste[i] = static_cast<char>('a' + i % 26);
    std::size_t written = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 40s;
    while (written < paste.size() && std::chrono::steady_clock::now() < giveUp) {
        const ssize_t n = write(p.master(), paste.data() + written,
                                std::min<std::size_t>(paste.size() - written, 1 << 16));
        if (n > 0) written += static_cast<std::size_t>(n);
        p.readSome();
        if (n <= 0) {
            pollfd fd{p.master(), POLLOUT | POLLIN, 0};
            poll(&fd, 1, 100);
        }
    }
    ASSERT_EQ(written, paste.size()) << "the program stopped taking keys";
    // The line holds the first 255 letters in order, as the rows show them
    // (the line wraps at column 80 and scrolls the map up), and no more.
    const std::string line = "? " + paste.substr(0, 255) + " ";
    auto shown = [&] {
        std::string rows;
        for (int r = 26; r <= 29; ++r) rows += p.row(r);
        return rows.find(line) != std::string::npos;
    };
    ASSERT_TRUE(p.showUntil(shown)) << p.row(26) << "\n"
                                    << p.row(27) << "\n"
                                    << p.row(28) << "\n"
                                    << p.row(29);
    const long peakKb = p.status("VmHWM");
    const double seconds = double(p.cpuTicks() - ticks) / sysconf(_SC_CLK_TCK);
    std::printf(
        "1 MB pasted at the map: peak memory %ld kB at the map, %ld kB after; %.1f s of "
        "processor time; %ld bells\n",
        startKb, peakKb, seconds, p.bells());
    EXPECT_LE(peakKb, 2 * startKb) << "kB of peak memory, " << startKb << " kB at the map";
    EXPECT_LT(p.bells(), 20000) << "a bell for each refused key";
    // The game answers afterwards: the line emptied, then the way out.
    p.type("\x15q\r");
    ASSERT_TRUE(p.showsText(kFarewell));
    p.type(" ");
    const int status = p.waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(TerminalFaults, CtrlZWithNoJobControlLeavesTheModesAlone)
{
    // Under forkpty the program leads its own session: no shell can resume
    // it, and a stop would be thrown away.
    PtyProgram p;
    ASSERT_TRUE(p.started());
    toMap(p);
    for (int trial = 0; trial < 3; ++trial) {
        readUntilQuiet(p);
        p.type("\x1a");
        // Ctrl+\ again and again: in a moment with the terminal's signals on
        // it would end the game by SIGQUIT.
        bool signalsOn = false;
        const auto until = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < until && p.running()) {
            p.type("\x1c");
            termios now{};
            tcgetattr(p.master(), &now);
            signalsOn = signalsOn || (now.c_lflag & (ISIG | ICANON | ECHO)) != 0;
            std::this_thread::sleep_for(200us);
        }
        ASSERT_TRUE(p.running()) << "ended in trial " << trial;
        EXPECT_FALSE(signalsOn) << "the terminal's modes went back in trial " << trial;
        // Nothing is put back and drawn again: the terminal was never handed over.
        EXPECT_EQ(p.readSome(), 0u) << "bytes sent for Ctrl+Z in trial " << trial;
    }
    p.type("q\r");
    ASSERT_TRUE(p.showsText(kFarewell));
    p.type(" ");
    const int status = p.waitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    expectModesRestored(p);
}

}  // namespace
}  // namespace ruhalo

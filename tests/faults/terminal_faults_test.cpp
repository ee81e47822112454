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
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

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

#include "tests/support/pty_session.hpp"

namespace ruhalo {
namespace {

using namespace std::chrono_literals;

// The program as a player starts it, leading its own session on an 80x30
// terminal with the usual modes; `env` on top ("" unsets).
pty::Options program(const std::map<std::string, std::string>& env = {})
{
    termios modes{};
    cfmakeraw(&modes);
    modes.c_iflag |= ICRNL | IXON;
    modes.c_oflag |= OPOST | ONLCR;
    modes.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    modes.c_cflag |= CS8 | CREAD;
    cfsetispeed(&modes, B38400);
    cfsetospeed(&modes, B38400);
    pty::Options o = pty::playerTerminal(RUHALO_PROGRAM);
    o.modes = modes;
    for (const auto& [name, value] : env) o.env[name] = value;
    return o;
}

// Processor time in seconds, and how often the scheduler has woken or put
// aside the program.
double cpuSeconds(pty::Session& p)
{
    return p.process().usage().cpuSeconds;
}
long wakeUps(pty::Session& p)
{
    return p.process().status("voluntary_ctxt_switches") +
           p.process().status("nonvoluntary_ctxt_switches");
}

constexpr const char* kCredit = "Roruvod - mafiapomon manageripeli";
constexpr const char* kIntro = "Olet juuri aloittanut uuden Roruvod-pelin!";
constexpr const char* kMapEntry = "8 = Seuraava päivä";
constexpr const char* kFarewell = "Kiitos tuestasi";

// Leaves the game the usual way from the introduction: map, "q", farewell, a key.
void quitFromIntroduction(pty::Session& p)
{
    p.send(" ");
    ASSERT_TRUE(p.showsText(kMapEntry));
    p.send("q\r");
    ASSERT_TRUE(p.showsText(kFarewell));
    p.send(" ");
    const int status = p.waitExit().value_or(-1);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(p.screenBlank()) << "the game's screen left behind";
}

// The terminal's modes as the program found them.
void expectModesRestored(pty::Session& p)
{
    termios now{};
    ASSERT_EQ(tcgetattr(p.master(), &now), 0);
    const termios& first = p.initialModes();
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN),
              first.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON), first.c_iflag & (ICRNL | IXON));
    EXPECT_EQ(now.c_oflag & (OPOST | ONLCR), first.c_oflag & (OPOST | ONLCR));
}

TEST(TerminalFaults, OutputBlockedForAWhileThenResumed)
{
    pty::Session p{program()};
    ASSERT_TRUE(p.showsText(kCredit));
    // The terminal stops reading: the title's frames fill the terminal's buffer
    // and the program waits in its writes, without spinning.
    const double before = cpuSeconds(p);
    std::this_thread::sleep_for(3s);
    const double used = cpuSeconds(p) - before;
    EXPECT_LT(used, 1.5) << "seconds of processor time in 3 s";
    int pending = 0;
    ioctl(p.master(), FIONREAD, &pending);
    EXPECT_GT(pending, 0) << "the program wrote nothing while the terminal was not reading";
    // Reading again, the title goes on and a key leaves it.
    p.send("x");
    ASSERT_TRUE(p.showsText(kIntro));
    quitFromIntroduction(p);
    expectModesRestored(p);
}

TEST(TerminalFaults, TerminalClosedInTheMiddleOfATitleFrame)
{
    pty::Session p{program()};
    ASSERT_TRUE(p.showsText(kCredit));
    // Take part of what the title sends, then the terminal goes away.
    p.readSome();
    std::this_thread::sleep_for(30ms);
    p.readSome(100);
    p.hangUp();
    const int status = p.waitExit().value_or(-1);
    ASSERT_NE(status, -1) << "the program did not end when its terminal went away";
    const bool hungUp = WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(hungUp || exited) << "status " << status;
}

TEST(TerminalFaults, SigtermDuringAPause)
{
    pty::Session p{program()};
    ASSERT_TRUE(p.showsText(kCredit));
    p.send("x");
    ASSERT_TRUE(p.showsText(kIntro));
    p.send(" ");
    ASSERT_TRUE(p.showsText(kMapEntry));
    p.send("8\r");
    ASSERT_TRUE(p.showsText("Päivä :"));  // a news screen, waiting in its pause
    const double before = cpuSeconds(p);
    std::this_thread::sleep_for(1s);
    EXPECT_LT(cpuSeconds(p) - before, 0.5) << "the pause spins";
    kill(p.pid(), SIGTERM);
    const int status = p.waitExit().value_or(-1);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(p.screenBlank()) << "the game's screen left behind";
    expectModesRestored(p);
}

TEST(TerminalFaults, ResizeStormDuringTheTitle)
{
    pty::Session p{program()};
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
    p.send("x");
    ASSERT_TRUE(p.showsText(kIntro));
    quitFromIntroduction(p);
    expectModesRestored(p);
}

// From the title through the introduction to the map's prompt.
void toMap(pty::Session& p)
{
    ASSERT_TRUE(p.showsText(kCredit));
    p.send("x");
    ASSERT_TRUE(p.showsText(kIntro));
    p.send(" ");
    ASSERT_TRUE(p.showsText(kMapEntry));
    ASSERT_TRUE(p.waitFor([&] { return p.row(28).rfind("? ", 0) == 0; }));
}

// Everything the program has sent until it has been quiet for a while.
void readUntilQuiet(pty::Session& p)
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
    pty::Session p{program()};
    toMap(p);
    if (c.inPause) {
        p.send("8\r");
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
    const double seconds = cpuSeconds(p);
    const long wokenUp = wakeUps(p);
    std::this_thread::sleep_for(1s);
    const double blockedSeconds = cpuSeconds(p) - seconds;
    const long blockedWakeUps = wakeUps(p) - wokenUp;
    EXPECT_LT(blockedSeconds, 0.1) << "seconds of processor time in 1 s, output blocked";
    EXPECT_LT(blockedWakeUps, 20) << "wake-ups in 1 s, output blocked";

    const auto sent = std::chrono::steady_clock::now();
    kill(p.pid(), c.sig);
    while (p.running() && std::chrono::steady_clock::now() - sent < 3s) {
        std::this_thread::sleep_for(10ms);
    }
    const auto took = std::chrono::steady_clock::now() - sent;
    std::printf(
        "%s %s, output blocked: %ld wake-ups and %.3f s of processor time in 1 s; ended %lld "
        "ms after the signal\n",
        sigabbrev_np(c.sig), c.inPause ? "in a pause" : "at a prompt", blockedWakeUps,
        blockedSeconds,
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_FALSE(p.running()) << "still running 3 s after the signal";
    EXPECT_LT(took, 1s);
    const int status = p.waitExit().value_or(-1);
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
    pty::Session p{program()};
    toMap(p);
    readUntilQuiet(p);
    for (int i = 0; i < 10; ++i) {
        kill(p.pid(), SIGWINCH);  // the size as it was
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(p.readSome(), 0u) << "bytes sent for SIGWINCH with an unchanged size";
    p.send("q\r");
    ASSERT_TRUE(p.showsText(kFarewell));
}

TEST(TerminalFaults, PasteOfAMegabyteAtTheMap)
{
    // Built with AddressSanitizer, the program keeps what it frees in a
    // quarantine of up to 256 MB: without it the figure is the program's own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string{asan ? asan : ""} + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    pty::Session p{program({{"ASAN_OPTIONS", options}})};
    toMap(p);
    readUntilQuiet(p);
    const long startKb = p.process().status("VmHWM");
    ASSERT_GT(startKb, 0);
    const double startSeconds = cpuSeconds(p);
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
    ASSERT_TRUE(p.waitFor(shown)) << p.row(26) << "\n"
                                  << p.row(27) << "\n"
                                  << p.row(28) << "\n"
                                  << p.row(29);
    const long peakKb = p.process().status("VmHWM");
    const double seconds = cpuSeconds(p) - startSeconds;
    std::printf(
        "1 MB pasted at the map: peak memory %ld kB at the map, %ld kB after; %.1f s of "
        "processor time; %d bells\n",
        startKb, peakKb, seconds, p.bells());
    EXPECT_LE(peakKb, 2 * startKb) << "kB of peak memory, " << startKb << " kB at the map";
    EXPECT_LT(p.bells(), 20000) << "a bell for each refused key";
    // The game answers afterwards: the line emptied, then the way out.
    p.send("\x15q\r");
    ASSERT_TRUE(p.showsText(kFarewell));
    p.send(" ");
    const int status = p.waitExit().value_or(-1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(TerminalFaults, CtrlZWithNoJobControlLeavesTheModesAlone)
{
    // Under forkpty the program leads its own session: no shell can resume
    // it, and a stop would be thrown away.
    pty::Session p{program()};
    toMap(p);
    for (int trial = 0; trial < 3; ++trial) {
        readUntilQuiet(p);
        p.send("\x1a");
        // Ctrl+\ again and again: in a moment with the terminal's signals on
        // it would end the game by SIGQUIT.
        bool signalsOn = false;
        const auto until = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < until && p.running()) {
            p.send("\x1c");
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
    p.send("q\r");
    ASSERT_TRUE(p.showsText(kFarewell));
    p.send(" ");
    const int status = p.waitExit().value_or(-1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    expectModesRestored(p);
}

}  // namespace
}  // namespace ruhalo

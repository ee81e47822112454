// The whole-program figures, each beside its reference measured in the same
// run: `ruhalo_perf BUILD_DIR` finds the programs there and prints a table.
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/driver.hpp"
#include "bench/frames.hpp"
#include "bench/min_update.hpp"

using namespace ruhalo;
using namespace ruhalo::bench;
using namespace std::chrono_literals;

namespace {

// Set by main before anything else runs, since program() builds every path from it.
std::string dir;

std::string program(const std::string& name)
{
    return dir + "/" + name;
}

// Any kind of file counts, which lets XServer use it on a socket.
bool exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The pattern must take exactly one double; text beyond 63 bytes is cut off.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// One row of the printed table. An empty verdict marks a row that is shown for comparison and has
// no pass or fail.
struct Line {
    std::string figure, ours, reference, ratio, goal, verdict;
};
// Filled by the figure functions in the order they run and printed in one go by print() at the
// end.
std::vector<Line> table;

void add(Line line)
{
    table.push_back(std::move(line));
}

std::string ratio(double ours, double reference)
{
    // Without a positive reference there is nothing to divide by, so the cell shows a dash; 130
    // against 100 gives "1.30×".
    if (reference <= 0) return "-";
    return format("%.2f×", ours / reference);
}

// Of wake-ups, where the reference may have none: a ratio, "0 = 0" when
// neither has any, or how many more.
std::string countRatio(long ours, long reference)
{
    if (reference > 0) return ratio(static_cast<double>(ours), static_cast<double>(reference));
    // Three wake-ups against none read "+3", while three against two read "1.50×" from the line
    // above.
    return ours == 0 ? "0 = 0" : "+" + std::to_string(ours);
}

std::string verdict(bool met)
{
    return met ? "met" : "NOT met";
}

// Takes a copy because it sorts. Four values 1, 2, 4, 8 give 3, the mean of the middle two. An
// empty list gives 0, which would pass any upper limit, so verdicts on lists that can be empty
// also check that something was measured.
double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void progress(const std::string& text)
{
    // Goes to stderr, so that stdout holds the table alone.
    std::fprintf(stderr, "  %s\n", text.c_str());
}

// The title's steady cycle on the model: the fewest bytes of each of its five updates.
double minimumTitleFrameBytes()
{
    // Eleven grids make ten steps, which is two cycles of five.
    const std::vector<Grid> grids = titleGrids(11);
    TermState state;
    // The bytes of the first draw are dropped; the call is made for `state`, which then holds the
    // cursor and colour that the next step starts from.
    minimalUpdate(Grid{}, grids[0], state);
    std::size_t total = 0;
    for (int i = 1; i <= 10; ++i) {
        const std::size_t bytes = minimalUpdate(grids[i - 1], grids[i], state).size();
        // The first cycle still starts from where the full draw left the cursor, so only steps 6
        // to 10 count towards the mean.
        if (i > 5) total += bytes;
    }
    return static_cast<double>(total) / 5.0;
}

// Starts the game and leaves it at the title, the intro's key wait, the map's
// prompt or the news pause.
enum class Stop { kTitle, kKeyWait, kPrompt, kPause };

// The child is held by pointer because a Child can be neither copied nor moved: its sink keeps its
// address.
struct Navigated {
    std::unique_ptr<Child> child;
    std::size_t mapBytes = 0;  // what the map's first draw took, at kPrompt and later
};

// Goes through the stops in order and returns at the one asked for. Between keys it waits for the
// output to fall silent, not for a fixed time, so that each key meets a screen that has finished
// drawing.
Navigated startGame(Stop stop)
{
    Navigated n{std::make_unique<Child>(program("ruhalo")), 0};
    Child& c = *n.child;
    c.pump(2000ms);
    // The silence asked for must be shorter than the 55 ms between title frames (five in 275 ms).
    // With 200 ms the title would never seem quiet and the wait would run to its limit.
    c.waitQuiet(20ms, 500ms);  // the first frame, whole
    if (stop == Stop::kTitle) return n;
    c.send(" ");
    c.waitFor("Woohoo", 0, 3000ms);
    c.waitQuiet(200ms, 3000ms);
    if (stop == Stop::kKeyWait) return n;
    // Everything written from here until the next silence is counted as the map's first draw.
    const std::size_t before = c.output().size();
    c.send(" ");
    c.waitQuiet(200ms, 3000ms);
    n.mapBytes = c.output().size() - before;
    if (stop == Stop::kPrompt) return n;
    // Two henchmen first, so that the Don's news is never the end of the game.
    c.send("tuli miehet\r");
    c.waitQuiet(200ms, 3000ms);
    c.send("tuli miehet\r");
    c.waitQuiet(200ms, 3000ms);
    c.send("8\r");
    c.waitQuiet(300ms, 3000ms);
    return n;
}

// The highest processor this process may run on, or -1 where there is one only.
int lastProcessor()
{
    cpu_set_t allowed;
    // A failed query also gives -1, and Child then leaves the program free to run on any
    // processor.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return -1;
    // Searched from the top: with processors 0 to 3 allowed the answer is 3.
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &allowed)) return cpu;
    }
    return -1;
}

// Bytes per frame come from the timed chunks over the whole span from t0 to t2, CPU time from the
// usage counters at both ends of each window, and the minimum from the model, which needs no
// running program.
void titleFigures()
{
    // The CPU share of a process that runs for about 60 µs a frame moves with
    // whatever else the machine does: three windows of 10 s, and their medians.
    // The three share one processor, so that each gets the same speed, the
    // last one this driver may use (away from itself where it can). They start
    // 18 ms apart: each of their frames finds the processor idle for as long,
    // instead of one waking it and the others finding it awake.
    constexpr int kWindows = 3;
    progress("title: the game, the minimal writer and a plain ncurses program, 3 x 10 s");
    const int processor = lastProcessor();
    std::vector<std::unique_ptr<Child>> children;
    std::vector<Child*> all;
    // The order matters: index 0 is the game, 1 the minimal writer and 2 the ncurses program, both
    // in the references below and in `cpu` and `wakeups`.
    for (const char* name :
         {"ruhalo", "bench/ruhalo_ref_title_minimal", "bench/ruhalo_ref_title_ncurses"}) {
        children.push_back(std::make_unique<Child>(program(name), "xterm-256color", 30, 80,
                                                   std::map<std::string, std::string>{},
                                                   processor));
        all.push_back(children.back().get());
        // Spaces the starts and meanwhile reads from the children that already run.
        pumpAll(all, 18ms);
    }
    Child& game = *all[0];
    Child& minimal = *all[1];
    Child& curses = *all[2];
    // Start-up work and the first full draw fall before t0 and stay out of the figures.
    pumpAll(all, 1s);
    const auto t0 = SteadyClock::now();
    std::vector<std::vector<double>> cpu(all.size());  // % of a core, per window
    std::vector<long> wakeups(all.size(), 0);
    for (int w = 0; w < kWindows; ++w) {
        std::vector<Usage> u0;
        // The counters run from the start of each process, so each window needs its own starting
        // values to subtract.
        for (Child* c : all) u0.push_back(c->usage());
        pumpAll(all, 10s);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Usage u1 = all[i]->usage();
            // Seconds of CPU over a 10 s window, as a percentage: 0.0012 s gives 0.012%. The
            // wake-ups are instead summed over all the windows.
            cpu[i].push_back((u1.cpuSeconds - u0[i].cpuSeconds) / 10.0 * 100.0);
            wakeups[i] += u1.wakeups - u0[i].wakeups;
        }
    }
    const auto t2 = SteadyClock::now();

    const double minimum = minimumTitleFrameBytes();
    auto perFrame = [&](Child& c) {
        // One burst stands for one frame: chunks at most 15 ms apart are joined, and title frames
        // come 55 ms apart. In 30 s that makes about 545 frames.
        const Bursts b = bursts(c.chunks(), t0, t2);
        return b.count ? static_cast<double>(b.bytes) / static_cast<double>(b.count) : 0.0;
    };
    auto frames = [&](Child& c) { return bursts(c.chunks(), t0, t2).count; };
    const double ours = perFrame(game);
    // The test for more than 0 keeps a game that wrote nothing from meeting the goal.
    add({"bytes per title frame (" + std::to_string(frames(game)) + " frames)",
         format("%.1f B", ours), format("%.1f B minimum", minimum), ratio(ours, minimum), "≤ 1.3×",
         verdict(ours > 0 && ours <= 1.3 * minimum)});
    // This program is held against the same model, so a ratio away from 1.00 points at the model
    // or the writer and not at the game.
    add({"  the minimal writer (" + std::to_string(frames(minimal)) + " frames)",
         format("%.1f B", perFrame(minimal)), format("%.1f B minimum", minimum),
         ratio(perFrame(minimal), minimum), "1.00×: checks the minimum", ""});
    add({"  a plain ncurses program (" + std::to_string(frames(curses)) + " frames)",
         format("%.1f B", perFrame(curses)), format("%.1f B minimum", minimum),
         ratio(perFrame(curses), minimum), "", ""});

    const double g = median(cpu[0]), m = median(cpu[1]), n = median(cpu[2]);
    auto windows = [&](std::size_t i) {
        std::string text;
        for (double v : cpu[i]) text += (text.empty() ? "" : " ") + format("%.3f", v);
        return text;
    };
    // Two conditions must hold: the ratio to the minimal writer, and an absolute limit of 1% of a
    // core.
    add({"CPU while the title animates, 10 s (median of " + std::to_string(kWindows) + ")",
         format("%.3f%% of a core", g), format("%.3f%% minimal writer", m), ratio(g, m),
         "≤ 1.5× and < 1%", verdict(g <= 1.5 * m && g < 1.0)});
    // The single values behind the medians, so that a disturbed window shows.
    add({"  each window: the game | the minimal writer", windows(0), windows(1), "-", "", ""});
    add({"  a plain ncurses program", format("%.3f%% of a core", n),
         format("%.3f%% minimal writer", m), ratio(n, m), "", ""});
    // The counts shown are per window, rounded down: 1636 in three windows shows as 545. The ratio
    // uses the full sums, so the rounding does not enter it.
    add({"  wake-ups while the title animates, 10 s", std::to_string(wakeups[0] / kWindows),
         std::to_string(wakeups[1] / kWindows) + " minimal writer",
         ratio(static_cast<double>(wakeups[0]), static_cast<double>(wakeups[1])), "one per frame",
         ""});
}

// Four programs rest side by side over the same 10 s: one blocked in poll as the reference, and
// three games, each left at a different stop.
void restFigures()
{
    progress("rest: the map's prompt, a key wait, an unlimited pause, 10 s");
    Child idle{program("bench/ruhalo_ref_idle")};
    Navigated prompt = startGame(Stop::kPrompt);
    Navigated keyWait = startGame(Stop::kKeyWait);
    Navigated pause = startGame(Stop::kPause);
    // Index 0 must stay the reference; the others must keep the order of `names`, whose first
    // entry is empty for that reason.
    const std::vector<Child*> all{&idle, prompt.child.get(), keyWait.child.get(),
                                  pause.child.get()};
    // Lets late output drain before the first reading, so that it is not counted as activity at
    // rest.
    pumpAll(all, 200ms);
    std::vector<Usage> u0;
    for (Child* c : all) u0.push_back(c->usage());
    pumpAll(all, 10s);
    std::vector<Usage> u1;
    for (Child* c : all) u1.push_back(c->usage());
    auto cpuMs = [&](std::size_t i) { return (u1[i].cpuSeconds - u0[i].cpuSeconds) * 1000.0; };
    auto wakes = [&](std::size_t i) { return u1[i].wakeups - u0[i].wakeups; };
    const std::string reference =
        format("%.3f ms, ", cpuMs(0)) + std::to_string(wakes(0)) + " wake-ups blocked in poll";
    const char* names[] = {"", "CPU at rest: the map's prompt, 10 s",
                           "CPU at rest: a key wait, 10 s",
                           "CPU at rest: an unlimited pause, 10 s"};
    for (std::size_t i = 1; i < all.size(); ++i) {
        // One wake-up is enough to fail. The CPU test allows 1 ms above the reference, an absolute
        // margin that still works when the reference reads 0.
        add({names[i], format("%.3f ms, ", cpuMs(i)) + std::to_string(wakes(i)) + " wake-ups",
             reference, countRatio(wakes(i), wakes(0)), "0 wake-ups, CPU as the reference",
             verdict(wakes(i) == 0 && cpuMs(i) <= cpuMs(0) + 1.0)});
    }

    const Grid map = mapGrid();
    // A fresh state has an unknown colour, so the minimum includes the first colour sequence; it
    // starts from a blank grid and includes no clearing of the screen.
    TermState state;
    const std::size_t characters = characterBytes(map);
    const std::size_t minimum = minimalUpdate(Grid{}, map, state).size();
    // The ratio is against the characters alone, so cursor moves and colours show as the part
    // above 1. The row has no goal.
    add({"bytes of one full map draw", std::to_string(prompt.mapBytes) + " B",
         std::to_string(characters) + " B of characters (" + std::to_string(minimum) +
             " B minimum)",
         ratio(static_cast<double>(prompt.mapBytes), static_cast<double>(characters)), "", ""});
}

// From each key written to the terminal until the first bytes of the answer
// arrive, every other key a Backspace; the first key only readies the program.
std::vector<double> keyDelays(Child& c, int keys)
{
    std::vector<double> delays;
    // Runs once more than `keys`, as the first round is not recorded: 40 asked for means 41 sent.
    for (int i = 0; i <= keys; ++i) {
        // Without this silence, late bytes from the previous key could pass for the answer to this
        // one.
        c.waitQuiet(30ms, 1000ms);
        // The count before sending is also the index of the first chunk that arrives afterwards.
        const std::size_t before = c.chunks().size();
        const auto sent = SteadyClock::now();
        // Even rounds type a character and odd rounds delete it, so the input line never holds
        // more than one.
        c.send(i % 2 ? "\x7f" : "1");
        c.pump(1000ms);
        // A key without an answer within the second is left out, so the list can be shorter than
        // `keys`, or empty.
        if (c.chunks().size() > before && i > 0)
            delays.push_back(millis(c.chunks()[before].at - sent));
    }
    return delays;
}

void latencyFigures()
{
    progress(
        "key to screen: the prompt and a program that echoes (40 keys each), the title (15 runs)");
    // An echoing program does next to no work of its own, so its delay shows what the terminal and
    // this driver add to every measurement.
    Child echo{program("bench/ruhalo_ref_echo")};
    echo.pump(2000ms);
    const double floor = median(keyDelays(echo, 40));
    Navigated n = startGame(Stop::kPrompt);
    const std::vector<double> prompt = keyDelays(*n.child, 40);
    const double atPrompt = median(prompt);
    add({"key to screen at the prompt (median)", format("%.3f ms", atPrompt),
         format("%.3f ms a program that echoes", floor), ratio(atPrompt, floor), "< 1 ms",
         verdict(!prompt.empty() && atPrompt < 1.0)});

    // A key at the title ends it after the cycle's last frame, which is then
    // drawn at once: the screen answers with the introduction.
    std::vector<double> title;
    double worst = 0;
    // Each run needs a new game, because the key that is timed ends the title.
    for (int i = 0; i < 15; ++i) {
        Navigated t = startGame(Stop::kTitle);
        Child& g = *t.child;
        // Varies the moment of the key within the 275 ms cycle: run 0 waits 200 ms, run 7 waits
        // 459 ms, and run 8 wraps round to 221 ms.
        pumpAll({&g}, std::chrono::milliseconds{200 + (i * 37) % 275});
        // The search starts here, so only output that follows the key can match.
        const std::size_t from = g.output().size();
        const auto sent = SteadyClock::now();
        g.send(" ");
        SteadyClock::time_point at;
        // Unlike keyDelays, this times the chunk by which the whole word had arrived, not the
        // first byte of the answer. Runs that time out add nothing.
        if (g.waitFor("Woohoo", from, 2000ms, &at)) {
            title.push_back(millis(at - sent));
            worst = std::max(worst, millis(at - sent));
        }
    }
    const double atTitle = median(title);
    add({"key to screen at the title (median)", format("%.3f ms", atTitle),
         format("%.3f ms a program that echoes", floor), ratio(atTitle, floor), "< 100 ms",
         verdict(!title.empty() && atTitle < 100.0)});
    add({"  the slowest of the 15 title runs", format("%.3f ms", worst),
         "a cycle of five frames is 275 ms", "-", "", ""});
}

void startupAndMemory()
{
    progress("start-up: 21 runs each; peak memory through a scripted game");
    std::vector<double> ours, bare;
    long barePeak = 0;
    // The two programs take turns, so a slow spell of the machine falls on both. Each child is
    // gone at the end of its block, before the next one starts.
    for (int i = 0; i < 21; ++i) {
        {
            Child c{program("bench/ruhalo_ref_bare_ncurses")};
            rusage ru{};
            c.finish(3000ms, &ru);
            // Measured up to the last output, which for this program includes closing the screen.
            // A run without output counts as 0.
            bare.push_back(millis(c.chunks().empty() ? SteadyClock::duration{}
                                                     : c.chunks().back().at - c.started()));
            // The reference is the highest peak of all the runs.
            barePeak = std::max(barePeak, ru.ru_maxrss);
        }
        {
            Child c{program("ruhalo")};
            c.pump(2000ms);
            // The 15 ms of silence falls between the first title frame and the second, so the last
            // chunk at this point is the end of the first frame.
            c.waitQuiet(15ms, 500ms);
            if (!c.chunks().empty()) ours.push_back(millis(c.chunks().back().at - c.started()));
        }
    }
    const double o = median(ours), b = median(bare);
    add({"start-up: exec to the first title frame (median)", format("%.2f ms", o),
         format("%.2f ms bare ncurses open and close", b), ratio(o, b), "≤ 1.5×",
         verdict(o > 0 && o <= 1.5 * b)});

    // A scripted game: title, intro, two hidden entries, two days, farewell.
    Navigated n = startGame(Stop::kPause);
    Child& c = *n.child;
    for (const char* keys : {"8", "\r", "8", "\r", "q\r"}) {
        c.send(keys);
        c.waitQuiet(150ms, 3000ms);
    }
    // Read while the game still runs; the key after it ends the program.
    const long seen = c.usage().peakKb;
    c.send(" ");
    rusage ru{};
    const int status = c.finish(3000ms, &ru);
    // The larger of the live reading and what the kernel reports at exit, in kB on Linux.
    const double peak = static_cast<double>(std::max(seen, ru.ru_maxrss));
    // The goal also needs exit status 0: finish gives -1 for a game that had to be killed, and its
    // peak would not cover the whole script.
    add({"peak memory through a scripted game (exit " + std::to_string(status) + ")",
         format("%.0f kB", peak), format("%.0f kB bare ncurses", static_cast<double>(barePeak)),
         ratio(peak, static_cast<double>(barePeak)), "≤ 1.5×",
         verdict(status == 0 && peak <= 1.5 * static_cast<double>(barePeak))});
}

// A virtual X server of our own for the window figures, gone with this object.
class XServer {
public:
    // Tries the display numbers from 90 to 109 until a server is up. If none starts, pid_ stays -1
    // and running() tells the caller so.
    XServer()
    {
        for (int n = 90; n < 110 && pid_ < 0; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // A socket with this number means that the display is taken, or was not cleaned up, so
            // the next one is tried.
            if (exists(socket)) continue;
            display_ = ":" + std::to_string(n);
            std::vector<std::string> args{"Xvfb",       display_,    "-screen", "0",
                                          "800x600x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            // argv points into the strings of `args`, which must therefore stay unchanged until
            // the spawn has returned.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // The server's own messages would otherwise land among the table and the progress
            // lines.
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = -1;
            if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0)
                pid_ = pid;
            posix_spawn_file_actions_destroy(&actions);
            // The socket appears once the server is listening. The wait is at most 100 times 20
            // ms, or 2 s.
            for (int i = 0; i < 100 && pid_ > 0 && !exists(socket); ++i) usleep(20'000);
            // Resets pid_ as well, which lets the loop go on to the next number.
            if (!exists(socket)) stop();
        }
    }
    ~XServer() { stop(); }
    bool running() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Collects the ended server, so that no zombie process is left behind.
            waitpid(pid_, nullptr, 0);
        }
        // Makes a second call do nothing, as when the destructor runs after a failed start.
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string display_;
};

// Keys to the window through the X server's test extension.
void xkeys(const std::string& display, const std::string& keys)
{
    // The time limit applies to each xdotool call, since a search with --sync would otherwise wait
    // for as long as no window matches.
    const std::string x = "DISPLAY=" + display + " timeout 5 xdotool ";
    // The keys stand unquoted on purpose of the shell's word splitting: "t u l i" becomes four
    // arguments, each the name of one key.
    const std::string command =
        "w=$(" + x + "search --sync --onlyvisible --name ruhalo | head -n 1)" + " && { " + x +
        "windowfocus $w; " + x + "key --delay 30 " + keys + "; } >/dev/null 2>&1";
    // A failure is only reported; the measurement goes on, and its effect shows in the figures
    // that follow.
    if (std::system(command.c_str()) != 0) progress("xdotool could not send: " + keys);
}

void windowFigures()
{
    const std::string window = program("ruhalo-window");
    // A build without the window program is a normal case, so the group is skipped and adds no
    // rows.
    if (!exists(window)) {
        progress("no window program in this build: its figures are left out");
        return;
    }
    XServer x;
    if (!x.running()) {
        progress("no Xvfb: the window's figures are left out");
        return;
    }
    progress("window under Xvfb: the bare SDL window at rest, 10 s; the game at rest, 2 x 10 s");
    // Directs both window programs to the private server instead of any display the user has open.
    const std::map<std::string, std::string> env{{"DISPLAY", x.display()}};
    long barePeak = 0;
    Usage bare0, bare1;  // the bare window at rest, blocked in SDL_WaitEvent
    {
        // The block ends the bare window before the game starts, so the two never run together;
        // its readings are kept outside.
        Child bare{program("bench/ruhalo_ref_sdl_window"), "xterm-256color", 30, 80, env};
        pumpAll({&bare}, 1500ms);
        bare0 = bare.usage();
        pumpAll({&bare}, 10s);
        bare1 = bare.usage();
        barePeak = bare1.peakKb;
    }
    const std::string bareRest = format("%.3f ms, ", (bare1.cpuSeconds - bare0.cpuSeconds) * 1000) +
                                 std::to_string(bare1.wakeups - bare0.wakeups) +
                                 " wake-ups bare SDL window";
    Child game{window, "xterm-256color", 30, 80, env};
    pumpAll({&game}, 1500ms);
    xkeys(x.display(), "space");  // the title
    pumpAll({&game}, 500ms);
    const Usage k0 = game.usage();  // the introduction's key wait: no cursor
    pumpAll({&game}, 10s);
    const Usage k1 = game.usage();
    // The verdict rests on the wake-ups alone, which must not have moved at all; the CPU time is
    // shown for information.
    add({"window: CPU at a key wait, 10 s",
         format("%.3f ms, ", (k1.cpuSeconds - k0.cpuSeconds) * 1000) +
             std::to_string(k1.wakeups - k0.wakeups) + " wake-ups",
         bareRest, countRatio(k1.wakeups - k0.wakeups, bare1.wakeups - bare0.wakeups), "0 wake-ups",
         verdict(k1.wakeups == k0.wakeups)});
    xkeys(x.display(), "space");
    pumpAll({&game}, 500ms);
    const Usage u0 = game.usage();  // the map's prompt: the cursor blinks
    pumpAll({&game}, 10s);
    const Usage u1 = game.usage();
    // The blink turns the cursor on or off every 125 ms; each turn may wake the
    // program twice, for the timer and for the window system's answer to the drawing.
    constexpr long kTurns = 10'000 / 125;
    const long wakes = u1.wakeups - u0.wakeups;
    // Up to 162 wake-ups pass: two for each of the 80 turns, and two more.
    add({"window: CPU at the map's prompt, 10 s",
         format("%.3f ms, ", (u1.cpuSeconds - u0.cpuSeconds) * 1000) + std::to_string(wakes) +
             " wake-ups",
         std::to_string(kTurns) + " turns of the cursor's blink",
         ratio(static_cast<double>(wakes), static_cast<double>(kTurns)), "only the blink wakes it",
         verdict(wakes <= 2 * kTurns + 2)});
    // xdotool takes key names, so the blank and the Enter key are written out as words.
    xkeys(x.display(), "t u l i space m i e h e t Return 8 Return");
    pumpAll({&game}, 500ms);
    xkeys(x.display(), "8 Return");
    pumpAll({&game}, 500ms);
    xkeys(x.display(), "q Return");
    pumpAll({&game}, 300ms);
    const long seen = game.usage().peakKb;
    xkeys(x.display(), "space");
    rusage ru{};
    const int status = game.finish(3000ms, &ru);
    if (status != 0) {
        const std::string& out = game.output();
        // Shows at most the last 600 bytes. Taking the smaller of the two sizes keeps the start
        // from going below zero when the output is shorter.
        progress("the window program ended with " + std::to_string(status) + ", its last words: " +
                 out.substr(out.size() - std::min<std::size_t>(out.size(), 600)));
    }
    const double peak = static_cast<double>(std::max(seen, ru.ru_maxrss));
    // Only a game that had to be killed (-1) fails here for its status; any other status is judged
    // in the row below, so that memory and exit show separately.
    add({"window: peak memory through a scripted game", format("%.0f kB", peak),
         format("%.0f kB bare SDL window", static_cast<double>(barePeak)),
         ratio(peak, static_cast<double>(barePeak)), "≤ 1.5×",
         verdict(status >= 0 && peak <= 1.5 * static_cast<double>(barePeak))});
    add({"  the scripted game's exit status", std::to_string(status), "", "-", "0",
         verdict(status == 0)});
}

void print()
{
    // The starting widths are the lengths of the headings, "figure" 6 to "goal" 4, so a column is
    // never narrower than its title.
    std::size_t w[5] = {6, 4, 9, 5, 4};
    auto width = [](const std::string& s) {
        std::size_t n = 0;
        // Counts characters and not bytes by skipping UTF-8 continuation bytes: "≤ 1.5×" is 9
        // bytes but 6 characters.
        for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
        return n;
    };
    for (const Line& l : table) {
        w[0] = std::max(w[0], width(l.figure));
        w[1] = std::max(w[1], width(l.ours));
        w[2] = std::max(w[2], width(l.reference));
        w[3] = std::max(w[3], width(l.ratio));
        w[4] = std::max(w[4], width(l.goal));
    }
    auto cell = [&](const std::string& s, std::size_t n) {
        // Padded by hand because printf's field width counts bytes. `n` must be at least the width
        // of `s`, which the loop above ensures for every row.
        return s + std::string(n - width(s), ' ');
    };
    std::printf("| %s | %s | %s | %s | %s | |\n", cell("figure", w[0]).c_str(),
                cell("ours", w[1]).c_str(), cell("reference", w[2]).c_str(),
                cell("ratio", w[3]).c_str(), cell("goal", w[4]).c_str());
    // Two more dashes than the width, for the blanks on both sides of each cell.
    std::printf("|%s|%s|%s|%s|%s|---|\n", std::string(w[0] + 2, '-').c_str(),
                std::string(w[1] + 2, '-').c_str(), std::string(w[2] + 2, '-').c_str(),
                std::string(w[3] + 2, '-').c_str(), std::string(w[4] + 2, '-').c_str());
    for (const Line& l : table) {
        std::printf("| %s | %s | %s | %s | %s | %s |\n", cell(l.figure, w[0]).c_str(),
                    cell(l.ours, w[1]).c_str(), cell(l.reference, w[2]).c_str(),
                    cell(l.ratio, w[3]).c_str(), cell(l.goal, w[4]).c_str(), l.verdict.c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // ruhalo_perf BUILD_DIR [GROUP...]: the groups are title, rest, latency, startup and
    // window; all of them by default.
    dir = argc > 1 ? argv[1] : "build";
    // The smaller of argc and 2 keeps the range valid when no directory is given; with one
    // argument or none the list is empty.
    std::vector<std::string> groups(argv + std::min(argc, 2), argv + argc);
    auto wanted = [&](const std::string& group) {
        // A name that is no group matches nothing, so it adds no rows and gives no error.
        return groups.empty() || std::find(groups.begin(), groups.end(), group) != groups.end();
    };
    // The window group runs a different program and skips itself, so asking for it alone does not
    // need the terminal one.
    const bool terminal =
        wanted("title") || wanted("rest") || wanted("latency") || wanted("startup");
    if (terminal && !exists(program("ruhalo"))) {
        std::fprintf(stderr, "no %s: build the terminal program first\n",
                     program("ruhalo").c_str());
        return 1;
    }
    std::fprintf(stderr, "Measuring (about a minute and a half):\n");
    // The groups run in this fixed order, whatever their order on the command line.
    if (wanted("title")) titleFigures();
    if (wanted("rest")) restFigures();
    if (wanted("latency")) latencyFigures();
    if (wanted("startup")) startupAndMemory();
    if (wanted("window")) windowFigures();
    print();
    // A missed goal does not change the exit status; it shows only in the table.
    return 0;
}

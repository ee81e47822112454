// build/ruhalo as plain lines, run as a player or a script runs it: its
// command line, a whole game through a pipe (any of the four news it can
// draw), LANG=C, the input closed while it waits, SIGINT at each kind of
// wait, the output closed early, its wake-ups while it waits (none at a
// prompt, a key wait or a pause, over 2 s), and TERM=dumb on a pty under
// libvterm, where the typed lines appear once (the terminal's echo) and a
// line typed ahead does not end a pause.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plain_transcript.hpp"
#include "tests/support/pty_session.hpp"

namespace ruhalo::plain {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::map<std::string, std::string> kUtf8{{"LANG", "C.UTF-8"}, {"TERM", "xterm-256color"}};
const std::string kBreak = "*Break*\nHit any key to return to system\n(Enter) ";

// Where the program's standard descriptors go instead of our pipes.
struct Streams {
    std::string input;        // a file to read instead of our pipe
    std::string output;       // a file to write instead of our pipe
    std::vector<int> closed;  // descriptors closed before it starts
};
Streams inputFrom(std::string path)
{
    return {std::move(path), {}, {}};
}
Streams outputTo(std::string path)
{
    return {{}, std::move(path), {}};
}
Streams closing(std::vector<int> fds)
{
    return {{}, {}, std::move(fds)};
}

// The program with its standard input, output and error on pipes of ours.
class Program {
public:
    explicit Program(std::vector<std::string> args,
                     const std::map<std::string, std::string>& env = kUtf8,
                     const Streams& streams = {})
    {
        int in[2];
        int out[2];
        int err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
            ::pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            if (!streams.input.empty()) ::dup2(::open(streams.input.c_str(), O_RDONLY), 0);
            if (!streams.output.empty()) ::dup2(::open(streams.output.c_str(), O_WRONLY), 1);
            for (int fd : streams.closed) ::close(fd);
            ::clearenv();
            ::setenv("PATH", "/usr/bin:/bin", 1);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>("ruhalo")};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(RUHALO_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~Program()
    {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_}) {
            if (fd >= 0) ::close(fd);
        }
    }

    pid_t pid() const { return pid_; }
    void send(std::string_view bytes)
    {
        ASSERT_EQ(::write(in_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeInput() { ::close(in_), in_ = -1; }
    void closeOutput() { ::close(out_), out_ = -1; }

    // Takes in the output until it ends with `tail` or the time is up.
    bool waitForEnd(std::string_view tail, std::chrono::milliseconds limit = 10s)
    {
        return waitFor([&] { return out.ends_with(tail); }, limit);
    }
    bool waitFor(const std::function<bool()>& test, std::chrono::milliseconds limit = 10s)
    {
        const auto end = Clock::now() + limit;
        while (!test()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0 || !takeIn(static_cast<int>(left.count()))) return test();
        }
        return true;
    }
    // The wait status, once it has ended (the output taken in meanwhile).
    std::optional<int> waitExit(std::chrono::milliseconds limit = 10s)
    {
        const auto end = Clock::now() + limit;
        while (!status_ && Clock::now() < end) {
            int status = 0;
            rusage usage{};
            if (::wait4(pid_, &status, WNOHANG, &usage) == pid_) {
                status_ = status;
                cpu_ = std::chrono::seconds{usage.ru_utime.tv_sec + usage.ru_stime.tv_sec} +
                       std::chrono::microseconds{usage.ru_utime.tv_usec + usage.ru_stime.tv_usec};
                break;
            }
            if (out_ < 0 || !takeIn(10)) std::this_thread::sleep_for(5ms);
        }
        if (status_) {
            while (out_ >= 0 && takeIn(0)) {
            }
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(err_, buffer, sizeof buffer)) > 0) err.append(buffer, n);
        }
        return status_;
    }
    std::chrono::microseconds cpu() const { return cpu_; }

    // Voluntary context switches so far: each is a wake-up from a blocking wait.
    long wakeUps() const { return statusField("voluntary_ctxt_switches:"); }
    // The peak of its resident memory so far, in kB.
    long peakKb() const { return statusField("VmHWM:"); }

    std::string out;
    std::string err;

private:
    // False at the end of the output or when nothing came in time.
    bool takeIn(int timeoutMs)
    {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        out.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    long statusField(std::string_view name) const
    {
        std::ifstream status{"/proc/" + std::to_string(pid_) + "/status"};
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with(name)) return std::stol(line.substr(name.size()));
        }
        return -1;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::optional<int> status_;
    std::chrono::microseconds cpu_{0};
};

bool exitedWith(std::optional<int> status, int code)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

struct LineCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

TEST(PlainCommandLine, OptionsAsUsersExpect)
{
    const std::string usage = "käyttö: ruhalo [--plain] [--bell] [--brief] | --help | --version\n";
    const LineCase cases[] = {
        {"Version", {"--version"}, "ruhalo " RUHALO_VERSION "\n", "", 0},
        {"Unknown", {"--colour"}, "", usage, 2},
        {"Short", {"-p"}, "", usage, 2},
        {"Extra", {"--plain", "x"}, "", usage, 2},
        {"Twice", {"--plain", "--plain"}, "", usage, 2},
        {"BellTwice", {"--bell", "--plain", "--bell"}, "", usage, 2},
        {"HelpWithMore", {"--help", "--plain"}, "", usage, 2},
    };
    for (const LineCase& c : cases) {
        Program p{c.args};
        EXPECT_TRUE(exitedWith(p.waitExit(), c.status)) << c.name;
        EXPECT_EQ(p.out, c.out) << c.name;
        EXPECT_EQ(p.err, c.err) << c.name;
    }
}

// The usage line and the help in the language the game plays in.
TEST(PlainCommandLine, TheHelpInTheGamesLanguage)
{
    struct HelpCase {
        const char* language;
        std::string usage;
        std::string says;  // the help's language named in it
    };
    const HelpCase cases[] = {
        {"fi", "käyttö: ruhalo [--plain] [--bell] [--brief] | --help | --version\n",
         ", suomeksi, "},
        {"en", "usage: ruhalo [--plain] [--bell] [--brief] | --help | --version\n",
         ", in English, "},
        {"sv", "användning: ruhalo [--plain] [--bell] [--brief] | --help | --version\n",
         ", på svenska, "},
    };
    for (const HelpCase& c : cases) {
        const std::map<std::string, std::string> env{{"LANG", "C.UTF-8"}, {"LANGUAGE", c.language}};
        Program help{{"--help"}, env};
        EXPECT_TRUE(exitedWith(help.waitExit(), 0)) << c.language;
        EXPECT_TRUE(help.out.starts_with(c.usage)) << help.out;
        EXPECT_NE(help.out.find(c.says), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("\n  --plain    "), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("\n  --bell     "), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("\n  --brief    "), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "") << c.language;
        Program wrong{{"--colour"}, env};
        EXPECT_TRUE(exitedWith(wrong.waitExit(), 2)) << c.language;
        EXPECT_EQ(wrong.err, c.usage);
    }
}

// In the C locale the help and the usage line are ASCII, as plain text is
// there: the letters transliterated, not UTF-8.
TEST(PlainCommandLine, TheHelpInTheLocalesCharacterSet)
{
    const std::map<std::string, std::string> env{{"LANG", "C"}};
    Program help{{"--help"}, env};
    EXPECT_TRUE(exitedWith(help.waitExit(), 0));
    EXPECT_TRUE(
        help.out.starts_with("kaytto: ruhalo [--plain] [--bell] [--brief] | --help | --version\n"))
        << help.out;
    EXPECT_NE(help.out.find("tekstiruudulla tassa paatteessa"), std::string::npos) << help.out;
    Program wrong{{"--colour"}, env};
    EXPECT_TRUE(exitedWith(wrong.waitExit(), 2));
    EXPECT_EQ(wrong.err, "kaytto: ruhalo [--plain] [--bell] [--brief] | --help | --version\n");
    for (char c : help.out + wrong.err) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << help.out;

    // A locale that names UTF-8 but is not installed here: UTF-8, as plain text writes.
    Program missing{{"--help"}, {{"LANG", "fi_FI.UTF-8"}, {"LANGUAGE", "fi"}}};
    EXPECT_TRUE(exitedWith(missing.waitExit(), 0));
    EXPECT_TRUE(missing.out.starts_with(
        "käyttö: ruhalo [--plain] [--bell] [--brief] | --help | --version\n"))
        << missing.out;
}

struct News {
    std::string text;
    std::string changed;  // on the map after it: the fields that changed
};

// The news the second day can bring a boss with two henchmen and 500 dollars.
std::vector<News> secondDaysNews()
{
    const std::string paid = "Jos sinulla on rahanlähteitä, olet saanut rahaa.\n";
    return {
        {"Ei mitään uutisia.\n" + paid + "Taskuvarkaat tuovat 50 dollaria!\n",
         "Päivä : 2\nRahat : 550\n"},
        {"Vihollis Don on nähty lähiseuduilla! Jokunen ruhalo\nsaattaa olla kuollut!!\n" + paid +
             "Taskuvarkaat tuovat sinulle 50 dollaria.\n",
         "Päivä : 2\nRahat : 550\nRoruvod : 1\n"},
        {"Tänään on hyvä päivä! Taskuvarkaat tuovat normaalia enemmän rahaa!\n"
         "Jos sinulla on rahanlähteitä, olet saanut rahaa!\n",
         "Päivä : 2\nRahat : 600\n"},
        {"Noo! Taskuvarkaasi ovat jääneet kiinni! Tänään et saa heiltä rahaa!\n" + paid,
         "Päivä : 2\n"},
    };
}

// Through a pipe, to the farewell. The news comes from the clock: with two
// henchmen and 500 dollars it is one of four, each with its own map after it.
TEST(PlainProgram, AWholeGameThroughAPipe)
{
    Program p{{"--plain"}};
    p.send("\n\ntuli miehet\n6\n1\n1\n2\n2\n8\n\nq\n\n");
    p.closeInput();
    ASSERT_TRUE(exitedWith(p.waitExit(), 0)) << p.out;
    EXPECT_EQ(p.err, "");

    const std::string prefix = kStart + "tuli miehet" + mapAgain("Roruvod : 1\n") + "6" +
                               clubArrival(kClubArrival) + "1" + hiringCorner(1, "1500") + "1" +
                               hiringCornerAgain(2, "500") + "2" + clubArrival(kClubLounge) + "2" +
                               mapAgain("Rahat : 500\nRoruvod : 2\n") + "8\n\nPäivä : 2\n";
    const std::vector<News> news = secondDaysNews();
    int matches = 0;
    for (const News& n : news) {
        if (p.out == prefix + n.text + "(Enter) " + mapAgain(n.changed) + "q" + kFarewell)
            ++matches;
    }
    EXPECT_EQ(matches, 1) << p.out;
}

// The language comes from the environment as in the full-screen game.
// The language as the system's programs choose it; the panel's words are
// plain ASCII, so they read the same where the locale itself is missing.
TEST(PlainProgram, TheEnvironmentChoosesTheLanguage)
{
    struct LanguageCase {
        std::map<std::string, std::string> env;
        std::string panel;
    };
    const LanguageCase cases[] = {
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, "\nQ = Quit\nCash : 1500\n"},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "sv"}}, "\nQ = Avsluta\nKassa : 1500\n"},
        {{{"LANG", "sv_FI.UTF-8"}}, "\nQ = Avsluta\nKassa : 1500\n"},
        {{{"LANG", "sv_SE.UTF-8"}}, "\nQ = Avsluta\nKassa : 1500\n"},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", ".:sv"}}, "\nQ = Avsluta\nKassa : 1500\n"},
        {{{"LANG", "xx_XX.UTF-8"}}, "\nQ = Lopeta\nRahat : 1500\n"},
    };
    for (const LanguageCase& c : cases) {
        Program p{{"--plain"}, c.env};
        p.send("\n\nq\n\n");
        p.closeInput();
        ASSERT_TRUE(exitedWith(p.waitExit(), 0)) << p.out;
        EXPECT_NE(p.out.find(c.panel), std::string::npos) << p.out;
    }
    Program sv{{"--plain"}, {{"LANG", "C.UTF-8"}, {"LANGUAGE", "sv"}}};
    sv.send("\n\nq\n\n");
    sv.closeInput();
    ASSERT_TRUE(exitedWith(sv.waitExit(), 0)) << sv.out;
    EXPECT_TRUE(sv.out.ends_with(
        "\n\nTack för ditt stöd och ditt intresse för Roruvod-spelet!\n(Enter) \n"))
        << sv.out;
}

TEST(PlainProgram, LangCWritesTheLettersTransliterated)
{
    Program p{{"--plain"}, {{"LANG", "C"}, {"TERM", "xterm"}}};
    p.send("\n\nq\n\n");
    p.closeInput();
    ASSERT_TRUE(exitedWith(p.waitExit(), 0));
    EXPECT_NE(p.out.find("\nPaiva : 1\n1 = Poliisilaitokselle\n"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("\nKiitos tuestasi ja kiinnostuksesta Roruvod-pelia kohtaan!\n"),
              std::string::npos);
    for (char c : p.out) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << p.out;
}

// A locale named but not installed (a container with only C and C.UTF-8):
// the name says UTF-8, so the letters are written in UTF-8.
TEST(PlainProgram, ALocaleNamedButMissingWritesTheUtf8ItNames)
{
    struct MissingCase {
        std::map<std::string, std::string> env;
        std::string line;
    };
    const MissingCase cases[] = {
        {{{"LANG", "sv_FI.UTF-8"}}, "\nBästa manager/business-spelet på länge...\n"},
        {{{"LANG", "fi_FI.UTF-8"}}, "\nParas manageri/business peli pitkästä aikaa...\n"},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "C"}},
         "\nParas manageri/business peli pitkästä aikaa...\n"},
        {{{"LANG", "fi_FI.ISO-8859-15"}}, "\nParas manageri/business peli pitkasta aikaa...\n"},
    };
    for (const MissingCase& c : cases) {
        // Where the ISO locale is installed its own set is written: nothing to try.
        const bool installed = std::setlocale(LC_CTYPE, c.env.begin()->second.c_str()) != nullptr;
        std::setlocale(LC_CTYPE, "C");
        if (installed && c.line.find("pitkasta") != std::string::npos) continue;
        std::map<std::string, std::string> env = c.env;
        env["TERM"] = "xterm";
        Program p{{"--plain"}, env};
        p.send("\n\nq\n\n");
        p.closeInput();
        ASSERT_TRUE(exitedWith(p.waitExit(), 0)) << p.out;
        EXPECT_NE(p.out.find(c.line), std::string::npos) << p.out;
    }
}

struct WaitCase {
    const char* name;
    std::string input;
    std::string shown;  // the output once the game waits
};

std::vector<WaitCase> waitCases()
{
    // Two henchmen: every news ends in a pause (none ends the game).
    const std::string toNews = "\n\ntuli miehet\ntuli miehet\n8\n";
    return {
        {"AtAKeyWait", "\n", kTitle + kIntro},
        {"AtAPrompt", "\n\n", kStart},
        {"InAPause", toNews, ""},
    };
}

// The output of the news once the game waits in its pause (with 1500
// dollars a robbery can come too).
bool inThePause(const std::string& out)
{
    std::vector<News> news = secondDaysNews();
    news.push_back(
        {"Voi voi! Rosmo nyysii sinulta 400 dollaria!!\n"
         "Jos sinulla on rahanlähteitä, olet saanut rahaa.\n"
         "Taskuvarkaat tuovat 50 dollaria!\n",
         ""});
    for (const News& n : news) {
        if (out.ends_with("\n\nPäivä : 2\n" + n.text + "(Enter) ")) return true;
    }
    return false;
}

bool shown(Program& p, const WaitCase& c)
{
    if (c.shown.empty()) return p.waitFor([&] { return inThePause(p.out); });
    return p.waitForEnd(c.shown) && p.out == c.shown;
}

TEST(PlainProgram, EndOfInputWhileItWaitsEndsTheGameAtOnce)
{
    for (const WaitCase& c : waitCases()) {
        Program p{{"--plain"}};
        p.send(c.input);
        ASSERT_TRUE(shown(p, c)) << c.name << ": " << p.out;
        const std::string before = p.out;
        const auto closed = Clock::now();
        p.closeInput();
        EXPECT_TRUE(exitedWith(p.waitExit(), 0)) << c.name;
        EXPECT_LT(Clock::now() - closed, 1s) << c.name;
        EXPECT_EQ(p.out, before + "\n") << c.name << ": nothing but the open line's end after it";
    }
}

// Ctrl+C as in the full-screen game: "*Break*" at a prompt, an ordinary key
// at a key wait, and in a pause a key that stays queued for the next prompt.
TEST(PlainProgram, CtrlCIsTheGamesCtrlC)
{
    for (const WaitCase& c : waitCases()) {
        Program p{{"--plain"}};
        p.send(c.input);
        ASSERT_TRUE(shown(p, c)) << c.name << ": " << p.out;
        const std::string before = p.out;
        ::kill(p.pid(), SIGINT);
        if (std::string_view{c.name} == "AtAKeyWait") {
            EXPECT_TRUE(p.waitForEnd(mapBlock(1, "1500", 0, true))) << p.out;
            EXPECT_EQ(p.out, before + mapBlock(1, "1500", 0, true));
            p.closeInput();
        } else {
            ASSERT_TRUE(p.waitForEnd(kBreak)) << c.name << ": " << p.out;
            if (std::string_view{c.name} == "AtAPrompt") {
                EXPECT_EQ(p.out, before + "\n" + kBreak);
            }
            if (std::string_view{c.name} == "InAPause") {
                EXPECT_NE(p.out.find("\n? \n" + kBreak), std::string::npos) << p.out;
            }
            p.send("\n");  // the key the break waits for
        }
        EXPECT_TRUE(exitedWith(p.waitExit(), 0)) << c.name;
    }
}

// A reader that goes away ends the game with status 0: no SIGPIPE, no spin.
TEST(PlainProgram, AnOutputClosedEarlyEndsTheGame)
{
    Program p{{"--plain"}};
    p.send("\n");
    ASSERT_TRUE(p.waitForEnd(kTitle + kIntro));
    p.closeOutput();
    p.send("\n");  // the map would come now
    const auto status = p.waitExit(3s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(exitedWith(status, 0)) << "status " << *status;
    EXPECT_LT(p.cpu(), 200ms);
}

// The dog fight on pipes with the next lines typed ahead, a group every
// 0.3 s, as a player who types the next Enter and attack before the
// one-second pause ends: each attack's pause ends in its outcome, and the
// game waits again. The wall clock is frozen (libfaketime), so the rolls
// repeat; the steady clock runs, so the pauses do.
TEST(PlainProgram, TheFightsPausesEndWithLinesTypedAhead)
{
    const std::string faketime = RUHALO_FAKETIME;
    ASSERT_FALSE(faketime.empty() || faketime.ends_with("-NOTFOUND")) << "libfaketime is missing";
    std::map<std::string, std::string> env = kUtf8;
    env.insert({{"LD_PRELOAD", faketime},
                {"TZ", "UTC"},
                {"FAKETIME", "2024-01-01 12:30:44.59"},
                {"DONT_FAKE_MONOTONIC", "1"},
                {"FAKETIME_NO_CACHE", "1"},
                // The sanitizers' build: libfaketime is preloaded before their runtime.
                {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
    Program p{{"--plain"}, env};
    // Money, a dog, the fee; then three exchanges typed ahead.
    std::vector<std::string> groups = {
        "\n\n", "tuli vesi\ntuli vesi\ntuli vesi\n", "7\n", "2\n", "1\n", "\n", "1\n", "1\n"};
    for (int i = 0; i < 3; ++i) groups.push_back("1\n\n1\n\n");
    for (const std::string& group : groups) {
        p.send(group);
        p.waitFor([] { return false; }, 300ms);
    }
    p.waitFor([] { return false; }, 2500ms);
    const std::string attack = " käy kimppuun..\n";
    const std::size_t last = p.out.rfind(attack);
    ASSERT_NE(last, std::string::npos) << p.out;
    const std::string after = p.out.substr(last + attack.size());
    EXPECT_TRUE(after.find(" : HP - 20\n") != std::string::npos ||
                after.find(" torjuu!\n") != std::string::npos)
        << "the pause never ended: " << p.out.substr(last);
    const std::string end = p.out.substr(0, p.out.find_last_not_of('\a') + 1);
    EXPECT_TRUE(end.ends_with("? ") || end.ends_with("(Enter) ")) << p.out.substr(last);
    EXPECT_FALSE(p.waitExit(0ms).has_value()) << "it waits";
}

TEST(PlainProgram, NoWakeUpsWhileItWaits)
{
    for (const WaitCase& c : waitCases()) {
        Program p{{"--plain"}};
        p.send(c.input);
        ASSERT_TRUE(shown(p, c)) << c.name;
        std::this_thread::sleep_for(100ms);
        const long before = p.wakeUps();
        std::this_thread::sleep_for(2s);
        const long after = p.wakeUps();
        ASSERT_GE(before, 0);
        std::cout << "wake-ups " << c.name << " over 2 s: " << after - before << "\n";
        EXPECT_EQ(after - before, 0) << c.name;
    }
}

// The program under TERM=dumb on a terminal, as from a job-control shell.
pty::Options dumbTerminal()
{
    pty::Options o;
    o.program = RUHALO_PROGRAM;
    o.argv0 = "ruhalo";
    o.jobControl = true;
    o.separateStderr = true;
    o.env = {{"TERM", "dumb"}, {"LANG", "C.UTF-8"}};
    return o;
}

// TERM=dumb on a terminal: plain lines on the normal screen; the terminal's own
// line discipline echoes the typing, and the program never writes it again.
TEST(PlainProgram, TermDumbOnATerminalPlaysInPlainLines)
{
    pty::Session t{dumbTerminal()};
    auto row = [&](int n) {
        std::string text = t.row(n);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    // The k-th row above the last one written.
    auto bottom = [&](int k) {
        int last = 30;
        while (last > 1 && row(last).empty()) --last;
        return row(last - k);
    };
    auto showing = [&](std::string_view text) {
        return t.waitFor([&] { return t.screen().find(text) != std::string::npos; });
    };
    ASSERT_TRUE(showing("Roruvod - mafiapomon manageripeli")) << t.screen();
    EXPECT_EQ(row(1), "Roruvod - mafiapomon manageripeli");
    EXPECT_FALSE(t.alternateScreen());
    t.send("\r");
    ASSERT_TRUE(showing("turvallisuudesta ja tekemään keikkoja...")) << t.screen();
    t.send("\r");
    ASSERT_TRUE(showing("Mafioso Rating : 0")) << t.screen();
    ASSERT_TRUE(t.waitFor([&] { return bottom(0) == "?"; })) << t.screen();
    // The echo of Enter ends the prompt's line: one empty line parts the screens.
    t.send("tuli vesi\r");
    // The map come back: its name, the field that changed, its choices.
    ASSERT_TRUE(t.waitFor([&] { return bottom(10) == "Rahat : 11500" && bottom(0) == "?"; }))
        << t.screen();
    EXPECT_EQ(bottom(13), "? tuli vesi");
    EXPECT_EQ(bottom(12), "");
    EXPECT_EQ(bottom(11), "Kaupungin kartta");
    EXPECT_EQ(bottom(9), "1 = Poliisilaitokselle");
    EXPECT_EQ(bottom(1), "Q = Lopeta");
    t.send("q\r");
    ASSERT_TRUE(t.waitFor([&] { return bottom(0) == "(Enter)"; })) << t.screen();
    EXPECT_EQ(bottom(3), "? q");
    EXPECT_EQ(bottom(2), "");
    EXPECT_EQ(bottom(1), "Kiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan!");
    t.send("\r");
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    const termios now = t.modes();
    EXPECT_EQ(now.c_lflag, t.initialModes().c_lflag);
    EXPECT_EQ(now.c_iflag, t.initialModes().c_iflag);
    EXPECT_EQ(now.c_oflag, t.initialModes().c_oflag);
}

// A terminal that hangs up while SIGHUP is ignored (trap '' HUP) is the end
// of the input at every wait, status 0 and nothing said, as in the
// full-screen game: not a write or read error.
TEST(PlainProgram, AHangUpWithSighupIgnoredIsTheEndOfInput)
{
    const struct {
        const char* name;
        std::string keys;
        const char* shows;
    } cases[] = {
        {"AtTheTitle", "", "Roruvod - mafiapomon manageripeli"},
        {"AtAKeyWait", "\r", "keikkoja..."},
        {"AtAPrompt", "\r\r", "Mafioso Rating : 0"},
    };
    for (const auto& c : cases) {
        pty::Options o = dumbTerminal();
        o.jobControl = false;  // the program leads its session: the hang-up's SIGHUP is its own
        o.ignoredSignals = {SIGHUP};
        pty::Session t{o};
        ASSERT_TRUE(t.showsText("Roruvod - mafiapomon manageripeli")) << c.name;
        t.send(c.keys);
        ASSERT_TRUE(t.showsText(c.shows)) << c.name << ": " << t.screen();
        t.pump(100ms);
        t.hangUp();
        const auto status = t.waitExit();
        ASSERT_TRUE(status.has_value()) << c.name;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << c.name << ": status " << *status;
        EXPECT_EQ(t.stderrText(), "") << c.name;
    }
}

// Four descriptors at most (ulimit -n 4): the pipe that carries Ctrl+C to the
// game cannot be had, and the program says so at start, status 1, rather than
// play on until Ctrl+C kills it.
TEST(PlainProgram, TooFewDescriptorsForCtrlCIsSaidAtStart)
{
    pty::Options o = dumbTerminal();
    o.jobControl = false;
    o.openFiles = 4;
    pty::Session t{o};
    t.waitFor([&] { return !t.process().running(); }, 2s);
    if (t.process().running()) {
        ::kill(t.pid(), SIGINT);
        EXPECT_TRUE(t.showsText("*Break*")) << "Ctrl+C: " << t.screen();
    }
    const auto status = t.waitExit(3s);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(t.stderrText(), "ruhalo: cannot wait for Ctrl+C: Too many open files\n");
}

// Esc and a letter through a pipe: Esc clears the line, the letter is typed.
TEST(PlainProgram, EscAndALetterAreEscThenTheLetter)
{
    Program p{{"--plain"}};
    p.send("\n\nx\033q\n\n");
    p.closeInput();
    ASSERT_TRUE(exitedWith(p.waitExit(), 0)) << p.out;
    EXPECT_TRUE(p.out.ends_with(kFarewell)) << p.out;
}

// On a terminal a pause ends only at a line typed after it began: one typed
// ahead stays queued for the next prompt, and so does the one that ends the
// pause; the map reads both and shows itself again each time, and is told
// once.
TEST(PlainProgram, OnATerminalALineTypedAheadDoesNotEndAPause)
{
    pty::Session t{dumbTerminal()};
    auto screenHas = [&](std::string_view text) {
        return t.screen().find(text) != std::string::npos;
    };
    auto row = [&](int n) {
        std::string text = t.row(n);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    ASSERT_TRUE(t.waitFor([&] { return screenHas("Roruvod - mafiapomon manageripeli"); }));
    t.send("\r");
    ASSERT_TRUE(t.waitFor([&] { return screenHas("keikkoja..."); }));
    t.send("\r");
    ASSERT_TRUE(t.waitFor([&] { return screenHas("Mafioso Rating"); }));
    t.send("tuli miehet\r");
    ASSERT_TRUE(t.waitFor([&] { return screenHas("Roruvod : 1"); }));
    t.send("tuli miehet\r");
    ASSERT_TRUE(t.waitFor([&] { return screenHas("Roruvod : 2"); }));
    t.send("8\r\r");  // the second line typed ahead of the news
    ASSERT_TRUE(t.waitFor([&] { return screenHas("Päivä : 2"); })) << t.screen();
    t.pump(300ms);
    EXPECT_NE(row(30), "?") << "the pause goes on: " << t.screen();
    t.send("\r");
    // The map come back (its name, what changed, its choices), once.
    ASSERT_TRUE(t.waitFor([&] { return row(30) == "?" && row(29) == "Q = Lopeta"; })) << t.screen();
    t.pump(300ms);
    EXPECT_EQ(row(30), "?") << t.screen();
    const std::string screen = t.screen();
    const std::size_t name = screen.find("Kaupungin kartta");
    EXPECT_NE(name, std::string::npos) << screen;
    EXPECT_EQ(screen.find("Kaupungin kartta", name + 1), std::string::npos) << screen;
    t.send("q\r");
    ASSERT_TRUE(t.waitFor([&] { return screenHas("Kiitos tuestasi"); })) << t.screen();
    t.send("\r");
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

struct StreamCase {
    const char* name;
    std::vector<std::string> args;
    Streams streams;
    int status;
    std::string err;  // the whole of standard error; "?..." only its start after '?'
};

// Closed standard descriptors, a full disk, a directory for input: no hang and
// no reading of its own output; a closed input is the end of the input; a
// failed write or read is one line and status 1, as the GNU tools do.
TEST(ProgramStreams, ClosedDescriptorsAndErrorsAsTheGnuToolsDo)
{
    const std::string full = "ruhalo: write error: No space left on device\n";
    const std::string closed = "ruhalo: write error: Bad file descriptor\n";
    const std::string terminal = "?ruhalo: standard input and output must be a terminal";
    const StreamCase cases[] = {
        {"PlainInputClosed", {"--plain"}, closing({0}), 0, ""},
        {"PlainInputAndOutputClosed", {"--plain"}, closing({0, 1}), 1, closed},
        {"PlainAllThreeClosed", {"--plain"}, closing({0, 1, 2}), 1, ""},
        {"PlainOutputFull", {"--plain"}, outputTo("/dev/full"), 1, full},
        {"HelpOutputFull", {"--help"}, outputTo("/dev/full"), 1, full},
        {"VersionOutputFull", {"--version"}, outputTo("/dev/full"), 1, full},
        {"HelpOutputClosed", {"--help"}, closing({1}), 1, closed},
        {"VersionOutputClosed", {"--version"}, closing({1}), 1, closed},
        {"DirectoryAsInput",
         {"--plain"},
         inputFrom("/"),
         1,
         "ruhalo: read error: Is a directory\n"},
        {"TerminalInputClosed", {}, closing({0}), 1, terminal},
        {"TerminalInputAndOutputClosed", {}, closing({0, 1}), 1, terminal},
        {"TerminalAllThreeClosed", {}, closing({0, 1, 2}), 1, ""},
    };
    for (const StreamCase& c : cases) {
        Program p{c.args, kUtf8, c.streams};
        p.closeInput();  // the pipe, where the program still reads it: the end of the input
        const auto status = p.waitExit(5s);
        ASSERT_TRUE(status.has_value()) << c.name << ": still running after 5 s";
        EXPECT_TRUE(exitedWith(status, c.status)) << c.name << ": status " << *status;
        if (c.err.starts_with('?')) {
            EXPECT_TRUE(p.err.starts_with(c.err.substr(1))) << c.name << ": " << p.err;
            EXPECT_NE(p.err.find("ruhalo --plain"), std::string::npos) << c.name << ": " << p.err;
            EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << c.name << ": one line";
        } else {
            EXPECT_EQ(p.err, c.err) << c.name;
        }
        // With its input closed the game shows its title, ends its open line and ends there.
        if (std::string_view{c.name} == "PlainInputClosed") {
            EXPECT_EQ(p.out, kTitle + "\n") << p.out;
        }
    }
}

// Emacs' shell buffer (comint) shows a BEL as ^G: there a refused key writes
// a short mark on a line of its own instead, unless --bell asks for the BEL;
// Emacs' terminal emulators and eshell ring it.
TEST(PlainProgram, NoBellInEmacsShellBufferUnlessAskedFor)
{
    struct BellCase {
        const char* name;
        std::vector<std::string> args;
        const char* insideEmacs;  // none: outside Emacs
        bool bell;
    };
    const BellCase cases[] = {
        {"Outside", {"--plain"}, nullptr, true},
        {"Comint", {"--plain"}, "29.1,comint", false},
        {"OldShellBuffer", {"--plain"}, "t", false},
        {"ComintAsked", {"--plain", "--bell"}, "29.1,comint", true},
        {"ComintAskedFirst", {"--bell", "--plain"}, "29.1,comint", true},
        {"Term", {"--plain"}, "28.2,term:0.96", true},
        {"Vterm", {"--plain"}, "vterm", true},
        {"Eshell", {"--plain"}, "29.1,eshell", true},
    };
    for (const BellCase& c : cases) {
        std::map<std::string, std::string> env = kUtf8;
        if (c.insideEmacs) env["INSIDE_EMACS"] = c.insideEmacs;
        Program p{c.args, env};
        p.send("\n\n\x1b[A\nq\n\n");  // Up beeps at the prompt
        p.closeInput();
        ASSERT_TRUE(exitedWith(p.waitExit(), 0)) << c.name;
        EXPECT_EQ(p.out.find('\a') != std::string::npos, c.bell) << c.name;
        // The mark stands after the line the prompt took, before the map's return.
        const bool marked = p.out.find("? \n[piip]\n\nKaupungin kartta\n") != std::string::npos;
        EXPECT_EQ(marked, !c.bell) << c.name << ": " << p.out;
    }
}

// The game typed on a terminal with its output to a pipe (`ruhalo | tee
// log`): plain lines, whatever TERM says, with each typed line after its
// prompt in the log, as it reached the game.
TEST(PlainProgram, TypedOnATerminalIntoAPipePlaysPlainText)
{
    char dir[] = "/tmp/ruhalo-tee-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string log = std::string{dir} + "/log";
    const std::string script = std::string{dir} + "/tee.sh";
    {
        std::ofstream out{script};
        out << "#!/bin/sh\n'" RUHALO_PROGRAM "' | cat > '" << log << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    pty::Options o;
    o.program = script;
    o.jobControl = true;
    o.separateStderr = true;
    o.env = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
    pty::Session t{o};
    auto logged = [&] {
        std::ifstream in{log};
        return std::string{std::istreambuf_iterator<char>{in}, {}};
    };
    auto logEnds = [&](std::string_view tail) {
        return t.waitFor([&] { return logged().ends_with(tail); });
    };
    ASSERT_TRUE(logEnds("(Enter) ")) << logged() << t.stderrText();
    t.send("\r");
    ASSERT_TRUE(logEnds(kIntro)) << logged();
    t.send("\r");
    ASSERT_TRUE(logEnds(kStart)) << logged();
    t.send("6\r");
    ASSERT_TRUE(logEnds(clubArrival(kClubArrival))) << logged();
    t.send("2\r");
    ASSERT_TRUE(logEnds(mapAgain())) << logged();
    t.send("q\r");
    ASSERT_TRUE(logEnds("(Enter) ")) << logged();
    t.send("\r");
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(logged(),
              kStart + "6" + clubArrival(kClubArrival) + "2" + mapAgain() + "q" + kFarewell);
    std::remove(log.c_str());
    std::remove(script.c_str());
    ::rmdir(dir);
}

// Ctrl+C and an Enter typed within the break's delay: the Enter is thrown
// away, as in the full-screen game, and the cue comes when the game waits for
// its key; on a pipe and on a terminal alike.
TEST(PlainProgram, TheBreakWaitsForAKeyTypedAfterItsDelay)
{
    {
        Program p{{"--plain"}};
        p.send("\n\n");
        ASSERT_TRUE(p.waitForEnd(kStart)) << p.out;
        ::kill(p.pid(), SIGINT);
        std::this_thread::sleep_for(50ms);
        p.send("\n");
        ASSERT_TRUE(p.waitForEnd(kBreak)) << p.out;
        EXPECT_FALSE(p.waitExit(700ms).has_value()) << "pipe: it waits for its key";
        p.send("\n");
        EXPECT_TRUE(exitedWith(p.waitExit(), 0));
    }
    pty::Session t{dumbTerminal()};
    ASSERT_TRUE(t.showsText("Roruvod - mafiapomon manageripeli"));
    t.send("\r");
    ASSERT_TRUE(t.showsText("keikkoja..."));
    t.send("\r");
    ASSERT_TRUE(t.showsText("Mafioso Rating : 0"));
    t.pump(100ms);
    t.send("\x03");
    t.pump(50ms);
    t.send("\r");
    ASSERT_TRUE(t.showsText("(Enter)")) << t.screen();
    t.pump(700ms);
    EXPECT_TRUE(t.process().running()) << "terminal: it waits for its key: " << t.screen();
    t.send("\r");
    const auto status = t.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// Terminal types that cannot place the cursor play plain lines, as TERM=dumb does.
TEST(ProgramStreams, CursorlessTerminalTypesPlayPlainLines)
{
    for (const char* term : {"dumb", "glasstty", "tty33"}) {
        Program p{{}, {{"LANG", "C.UTF-8"}, {"TERM", term}}};
        p.send("\n\nq\n\n");
        p.closeInput();
        ASSERT_TRUE(exitedWith(p.waitExit(), 0)) << term << ": " << p.err;
        EXPECT_TRUE(p.out.starts_with(kStart)) << term;
        EXPECT_TRUE(p.out.ends_with(kFarewell)) << term;
    }
}

struct FloodCase {
    const char* name;
    std::string before;  // what brings the game to the wait
    std::string shown;   // the output once it waits there
    std::string after;   // what follows the flood's line end
};

// Anything that arrives keeps memory within twice what the game held at its
// first wait: a 16 MB line keeps the 255 characters the prompt takes (the rest
// is dropped with one BEL), and the game answers once the line ends.
TEST(ProgramStreams, ALongLineKeepsMemoryBounded)
{
    const FloodCase cases[] = {
        {"AtTheMap", "\n\n", kStart, "\a" + std::string(255, 'x') + mapAgain()},
        {"AtTheTitle", "", kTitle, kIntro},
    };
    const std::string flood(16 << 20, 'x');
    for (const FloodCase& c : cases) {
        Program p{{"--plain"}};
        p.send(c.before);
        ASSERT_TRUE(p.waitForEnd(c.shown)) << c.name << ": " << p.out;
        const long start = p.peakKb();
        const auto begun = Clock::now();
        p.send(flood);
        p.send("\n");
        ASSERT_TRUE(p.waitForEnd(c.after, 30s)) << c.name << ": " << p.out.substr(c.shown.size());
        EXPECT_EQ(p.out, c.shown + c.after) << c.name;
        const long peak = p.peakKb();
        std::cout
            << "16 MB line " << c.name << ": peak " << start << " kB -> " << peak << " kB in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count()
            << " ms\n";
        EXPECT_LE(peak, 2 * start) << c.name;
    }
    Program zero{{"--plain"}, kUtf8, inputFrom("/dev/zero")};
    ASSERT_TRUE(zero.waitForEnd(kTitle));
    const long start = zero.peakKb();
    std::this_thread::sleep_for(3s);
    const long peak = zero.peakKb();
    std::cout << "/dev/zero for 3 s: peak " << start << " kB -> " << peak << " kB\n";
    EXPECT_LE(peak, 2 * start);
    EXPECT_FALSE(zero.waitExit(0ms).has_value()) << "still at its title";
}

// On a terminal the keys typed inside a line are the game's own editing keys,
// as in the full-screen game: the line is what its editor makes of them. An
// escape sequence that is no key is dropped whole with one BEL.
TEST(PlainProgram, OnATerminalTheEditingKeysAreTheGames)
{
    struct EditCase {
        const char* name;
        std::string typed;
        const char* shows;  // the place the edited line leads to
        int bells;
    };
    const EditCase cases[] = {
        {"OneLeftEnter", "1\x1b[D\r", "Osta Don vankilaan", 0},
        {"OneHomeDelTwo", "1\x1b[H\x1b[3~2\r", "Vaadi suojelurahaa", 0},
        {"OneHomeInsTwoFromSs3", "3\x1bOH\x1b[2~6\x1b[3~\r", "Palkkaa ruhaloja", 0},
        {"WordMoveAndCtrlEnd", "6 ab\x1b[1;5D\x1b[1;5F\r", "Palkkaa ruhaloja", 0},
        {"UnknownSequenceDropped", "6\x1b[99z\r", "Palkkaa ruhaloja", 1},
        {"UpBeepsAsFullScreen", "\x1b[A6\r", "Palkkaa ruhaloja", 1},
        {"EscThenALetterIsEscThenTheLetter", "x\x1bq\r", "Kiitos tuestasi", 0},
    };
    for (const EditCase& c : cases) {
        pty::Session t{dumbTerminal()};
        auto showing = [&](std::string_view text) {
            return t.waitFor([&] { return t.screen().find(text) != std::string::npos; });
        };
        ASSERT_TRUE(showing("Roruvod - mafiapomon manageripeli")) << c.name;
        t.send("\r");
        ASSERT_TRUE(showing("keikkoja...")) << c.name;
        t.send("\r");
        ASSERT_TRUE(showing("Mafioso Rating")) << c.name;
        t.pump(50ms);
        const int bells = t.bells();
        t.send(c.typed);
        EXPECT_TRUE(showing(c.shows)) << c.name << ": " << t.screen();
        t.pump(50ms);
        EXPECT_EQ(t.bells() - bells, c.bells) << c.name;
    }
}

// Lines typed on a terminal before the title are dropped, as the full-screen
// game drops the keys typed before it.
TEST(PlainProgram, OnATerminalALineTypedBeforeTheTitleIsDropped)
{
    pty::Session t{dumbTerminal()};
    t.send("x\r");  // at once: the program is still starting
    auto screenHas = [&](std::string_view text) {
        return t.screen().find(text) != std::string::npos;
    };
    ASSERT_TRUE(t.waitFor([&] { return screenHas("Roruvod - mafiapomon manageripeli"); }));
    t.pump(300ms);
    EXPECT_FALSE(screenHas("Woohoo!")) << "the title goes on: " << t.screen();
    t.send("\r");
    EXPECT_TRUE(t.waitFor([&] { return screenHas("Woohoo!"); })) << t.screen();
}

}  // namespace
}  // namespace ruhalo::plain

// Terminal descriptions that are not xterm's: the program under a
// pseudo-terminal with TERM naming them, its bytes read raw (no emulator
// takes them all). A visit to the club and back, then the farewell: the game
// ends with status 0, and sends only what the description says the terminal
// takes: no ECMA-48 sequence where the cursor moves otherwise (vt52, adm3a,
// wyse50), no CSI G or CSI d where there is no hpa or vpa (vt100, vt220), no
// padding "$<...>" written raw, and a cursor shape taking a string is left
// unused rather than crashing the program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/pty_process.hpp"

namespace ruhalo {
namespace {

using namespace std::chrono_literals;

struct EntryCase {
    const char* name;       // the test's name
    const char* term;       // TERM
    const char* tweak;      // added to xterm-256color's description under the name TERM, or null
    const char* forbidden;  // a pattern the output must not hold, or null
    const char* moves;      // bytes the description's own moves begin with, or null
};

std::ostream& operator<<(std::ostream& out, const EntryCase& c)
{
    return out << c.name;
}

constexpr const char* kEcma48 = "\x1b\\[";
constexpr const char* kColumnOrRow = "\x1b\\[[0-9]*[Gd]";

// A description of xterm-256color with `tweak` added, compiled into `dir`.
void compileTweaked(const std::filesystem::path& dir, const std::string& term,
                    const std::string& tweak)
{
    const std::filesystem::path source = dir / "entry.src";
    const std::string dump = "infocmp -x xterm-256color > " + source.string();
    ASSERT_EQ(std::system(dump.c_str()), 0);
    std::ifstream in{source};
    std::string text{std::istreambuf_iterator<char>(in), {}};
    in.close();
    // The first line names the entry.
    const std::size_t nameAt = text.find("xterm-256color|");
    ASSERT_NE(nameAt, std::string::npos);
    text.replace(nameAt, std::string{"xterm-256color|"}.size(), term + "|");
    // The capability the description has of that name goes.
    const std::string capName = tweak.substr(0, tweak.find('='));
    text = std::regex_replace(text, std::regex{"([\\s,])" + capName + "=[^,]*,"}, "$1");
    const std::size_t lineEnd = text.find('\n', nameAt);
    text.insert(lineEnd + 1, "\t" + tweak + ",\n");
    std::ofstream{source} << text;
    const std::string compile =
        "tic -x -o " + dir.string() + " " + source.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(compile.c_str()), 0);
}

// Pumps until the program has been quiet for a while, or `most` has passed
// (the title's frames never pause).
void untilQuiet(pty::Process& p, pty::Ms most = pty::kPatience)
{
    const auto until = std::chrono::steady_clock::now() + most;
    while (std::chrono::steady_clock::now() < until && p.pump(400ms) > 0) {
    }
}

class TerminalEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(TerminalEntries, SendOnlyWhatTheDescriptionSays)
{
    const EntryCase& c = GetParam();
    pty::Options o = pty::playerTerminal(RUHALO_PROGRAM);
    o.env["TERM"] = c.term;
    std::filesystem::path dir;
    if (c.tweak) {
        char templ[] = "/tmp/ruhalo-terminfo-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
        compileTweaked(dir, c.term, c.tweak);
        o.env["TERMINFO"] = dir.string();
    }
    std::string output;
    {
        pty::Process p{o};
        p.setSink([&](std::string_view bytes) { output += bytes; });
        untilQuiet(p, 1500ms);
        // The title, the introduction, the map, the club and back, the farewell.
        for (const char* keys : {"x", " ", "6\r", "2\r", "q\r", " "}) {
            ASSERT_TRUE(p.running())
                << "ended before " << keys << "; output: " << output.size() << " bytes";
            p.send(keys);
            untilQuiet(p);
        }
        const int status = p.waitExit(pty::kPatience).value_or(-1);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    if (!dir.empty()) std::filesystem::remove_all(dir);
    EXPECT_GT(output.size(), 2000u) << "the game was not drawn";
    EXPECT_EQ(output.find("$<"), std::string::npos) << "padding written raw";
    if (c.forbidden) {
        const std::regex forbidden{c.forbidden};
        const auto found = std::distance(
            std::sregex_iterator(output.begin(), output.end(), forbidden), std::sregex_iterator());
        EXPECT_EQ(found, 0) << "sequences the terminal does not take: " << c.forbidden;
    }
    if (c.moves) {
        EXPECT_NE(output.find(c.moves), std::string::npos) << "the description's own moves";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, TerminalEntries,
    testing::Values(EntryCase{"Vt52", "vt52", nullptr, kEcma48, "\x1bY"},
                    EntryCase{"Adm3a", "adm3a", nullptr, kEcma48, "\x1b="},
                    EntryCase{"Wyse50", "wyse50", nullptr, kEcma48, "\x1b="},
                    EntryCase{"Vt100", "vt100", nullptr, kColumnOrRow, nullptr},
                    EntryCase{"Vt102", "vt102", nullptr, kColumnOrRow, nullptr},
                    EntryCase{"Vt220", "vt220", nullptr, kColumnOrRow, nullptr},
                    EntryCase{"ShapeTakingAString", "xterm-shape-string", "Ss=\\E[%p1%s q", nullptr,
                              nullptr},
                    EntryCase{"ShapeTakingTwoNumbers", "xterm-shape-two", "Ss=\\E[%p1%d;%p2%d q",
                              nullptr, nullptr}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace ruhalo

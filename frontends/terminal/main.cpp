// The terminal program: builds the ports on the terminal and runs the game;
// with --plain, or where the terminal cannot place the cursor (TERM=dumb, a
// hard-copy or cursorless type), the game as plain lines instead.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "frontends/clock/system_clock.hpp"
#include "frontends/language.hpp"
#include "frontends/plain/plain.hpp"
#include "frontends/process/standard_streams.hpp"
#include "frontends/terminal/terminal.hpp"
#include "frontends/terminal/terminfo.hpp"
#include "ruhalo.hpp"

namespace {

using ruhalo::N_;

// TRANSLATORS: the usage line of "ruhalo --help" and of a wrong command line;
// the options stay as they are.
constexpr std::string_view kUsage =
    N_("käyttö: ruhalo [--plain] [--bell] [--brief] | --help | --version\n");
constexpr std::string_view kHelp =
    // TRANSLATORS: "ruhalo --help" after the usage line, lines of at most 80 columns.
    // The program follows it with a line for each other language the build has
    // ("  LANGUAGE=sv ruhalo   på svenska"), then the options.
    N_("Roruvod, pieni manageripeli mafiapomosta, suomeksi, 80x30 merkin\n"
       "tekstiruudulla tässä päätteessä. Muilla kielillä:\n");
constexpr std::string_view kOptions =
    // TRANSLATORS: the options of "ruhalo --help", lines of at most 80 columns;
    // the options stay as they are.
    N_("\n"
       "  --plain    peli pelkkinä tekstiriveinä: ruudunlukijoille, pistenäytöille,\n"
       "             tyhmille päätteille, putkille ja skripteille (myös TERM=dumb ja\n"
       "             päätteet, jotka eivät osaa siirtää kohdistinta, valitsevat sen);\n"
       "             rivit kirjoitetaan ja päätetään Enterillä, ja nuolet, Home, End,\n"
       "             Del ja Ins muokkaavat niitä kuten koko ruudun pelissä; missä\n"
       "             tahansa odotuksessa rivi ? kirjoittaa nykyisen ruudun uudelleen,\n"
       "             ! pomon tilanteen (päivä, rahat, ruhalot, rahanlähteet, rating)\n"
       "             ja ?? nämä pyynnöt; putkeen tai tiedostoon pelataan näin aina\n"
       "  --bell     tekstirivit soittavat äänimerkin (BEL) myös Emacsin\n"
       "             shell-puskurissa, joka muuten saa merkin [piip]\n"
       "  --brief    valikosta, johon palaat, vain nimi ja muutokset, ei valintoja\n"
       "  --help     tämä teksti\n"
       "  --version  versio\n");
// TRANSLATORS: also the help's name of this catalogue's language, after
// "LANGUAGE=<code> ruhalo".
constexpr std::string_view kLanguageName = N_("suomeksi");

// In the locale's character set, as plain text writes it (ISO-8859-1's
// letters, ASCII transliterated in the C locale, UTF-8 where a locale that is
// not installed names it).
void write(std::FILE* to, const ruhalo::Catalogue* catalogue, std::string_view text)
{
    const std::string encoded =
        ruhalo::plain::Charset::ofEnvironment().encode(ruhalo::translate(catalogue, text));
    std::fwrite(encoded.data(), 1, encoded.size(), to);
}

// Said after each refusal of the full-screen game.
constexpr const char* kPlainHint = " Or play in plain lines: ruhalo --plain";

struct Choice {
    bool plain = false;
    bool bell = false;
    bool brief = false;
};

// The options a game takes, each at most once, in any order.
bool parseGameOptions(int argc, char** argv, Choice& choice)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg{argv[i]};
        bool* flag = arg == "--plain"   ? &choice.plain
                     : arg == "--bell"  ? &choice.bell
                     : arg == "--brief" ? &choice.brief
                                        : nullptr;
        if (flag == nullptr || *flag) return false;
        *flag = true;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ruhalo::fillClosedStandardDescriptors();
    const ruhalo::Catalogue* catalogue = ruhalo::catalogueFromEnvironment();
    if (argc == 2 && std::string_view{argv[1]} == "--help") {
        write(stdout, catalogue, kUsage);
        write(stdout, catalogue, kHelp);
        // The languages are the build's catalogues (po/LINGUAS) and the Finnish
        // game, each named in itself.
        for (std::size_t i = 0; i <= ruhalo::kCatalogueCount; ++i) {
            const ruhalo::Catalogue* other =
                i < ruhalo::kCatalogueCount ? &ruhalo::kCatalogues[i] : nullptr;
            if (other == catalogue) continue;
            const std::string_view code = other ? other->language : "fi";
            std::printf("  LANGUAGE=%.*s ruhalo   ", static_cast<int>(code.size()), code.data());
            write(stdout, other, kLanguageName);
            std::fputc('\n', stdout);
        }
        write(stdout, catalogue, kOptions);
        return ruhalo::finishStandardOutput("ruhalo");
    }
    if (argc == 2 && std::string_view{argv[1]} == "--version") {
        std::puts("ruhalo " RUHALO_VERSION);
        return ruhalo::finishStandardOutput("ruhalo");
    }
    Choice choice;
    if (!parseGameOptions(argc, argv, choice)) {
        write(stderr, catalogue, kUsage);
        return 2;
    }
    // Typed on a terminal with the output to a pipe or a file (`ruhalo | tee
    // log`): plain lines are the only game that can be seen there.
    const bool typedIntoAPipe = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) != 1;
    if (choice.plain || typedIntoAPipe || ruhalo::term::cursorlessTerminal(std::getenv("TERM"))) {
        return ruhalo::plain::runPlain(
            catalogue, {.beep = ruhalo::plain::beepFor(std::getenv("INSIDE_EMACS"), choice.bell),
                        .brief = choice.brief});
    }

    std::string error;
    auto terminal = ruhalo::term::Terminal::open(error);
    if (!terminal) {
        std::fprintf(stderr, "ruhalo: %s%s\n", error.c_str(), kPlainHint);
        return 1;
    }
    ruhalo::term::TerminalDisplay display{*terminal};
    ruhalo::SystemClock clock;
    ruhalo::Machine game{clock, {.catalogue = catalogue}};
    // The terminal's poll sleeps until a key, a signal or the game's deadline.
    // A signal that ends the program puts the terminal back in its handler.
    const int status = ruhalo::runOnPresses(
        game, display, clock, [&](auto timeout) { return terminal->nextPress(timeout); });
    terminal->close();
    return status;
}

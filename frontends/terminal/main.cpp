// The terminal program: builds the ports on the terminal and runs the game;
// with --plain, or under TERM=dumb, the game as plain lines instead.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "frontends/clock/system_clock.hpp"
#include "frontends/language.hpp"
#include "frontends/plain/plain.hpp"
#include "frontends/terminal/terminal.hpp"
#include "ruhalo.hpp"

namespace {

using ruhalo::N_;

// TRANSLATORS: the usage line of "ruhalo --help" and of a wrong command line;
// the options stay as they are.
constexpr std::string_view kUsage = N_("käyttö: ruhalo [--plain | --help | --version]\n");
constexpr std::string_view kHelp =
    // TRANSLATORS: "ruhalo --help" after the usage line, lines of at most 80 columns;
    // the options stay as they are, and the first lines tell how to ask for the
    // other languages (LANGUAGE=en English, LANGUAGE=sv Swedish, LANGUAGE=fi Finnish).
    N_("Roruvod, pieni manageripeli mafiapomosta, suomeksi, 80x30 merkin\n"
       "tekstiruudulla tässä päätteessä (englanniksi: LANGUAGE=en ruhalo,\n"
       "ruotsiksi: LANGUAGE=sv ruhalo).\n"
       "\n"
       "  --plain    peli pelkkinä tekstiriveinä: ruudunlukijoille, pistenäytöille,\n"
       "             tyhmille päätteille, putkille ja skripteille (myös TERM=dumb\n"
       "             valitsee sen); rivit kirjoitetaan ja päätetään Enterillä\n"
       "  --help     tämä teksti\n"
       "  --version  versio\n");

void write(std::FILE* to, const ruhalo::Catalogue* catalogue, std::string_view text)
{
    const std::string_view translated = ruhalo::translate(catalogue, text);
    std::fwrite(translated.data(), 1, translated.size(), to);
}

}  // namespace

int main(int argc, char** argv)
{
    bool plain = false;
    const ruhalo::Catalogue* catalogue = ruhalo::catalogueFromEnvironment();
    if (argc == 2 && std::string_view{argv[1]} == "--help") {
        write(stdout, catalogue, kUsage);
        write(stdout, catalogue, kHelp);
        return 0;
    }
    if (argc == 2 && std::string_view{argv[1]} == "--version") {
        std::puts("ruhalo " RUHALO_VERSION);
        return 0;
    }
    if (argc == 2 && std::string_view{argv[1]} == "--plain") {
        plain = true;
    } else if (argc != 1) {
        write(stderr, catalogue, kUsage);
        return 2;
    }
    const char* term = std::getenv("TERM");
    if (plain || (term != nullptr && std::string_view{term} == "dumb")) {
        return ruhalo::plain::runPlain(catalogue);
    }

    std::string error;
    auto terminal = ruhalo::term::Terminal::open(error);
    if (!terminal) {
        std::fprintf(stderr, "ruhalo: %s\n", error.c_str());
        return 1;
    }
    ruhalo::term::TerminalDisplay display{*terminal};
    ruhalo::term::TerminalKeyboard keyboard{*terminal};
    ruhalo::SystemClock clock;
    // A signal that ends the program puts the terminal back in its handler.
    const int status = ruhalo::runRuhalo(display, keyboard, clock, {.catalogue = catalogue});
    terminal->close();
    return status;
}

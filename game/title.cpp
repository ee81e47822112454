// The title screen: credits, the RORUVOD banner and a border of stars that
// turns until a key is pressed.
#include <chrono>

#include "game/menu.hpp"

namespace ruhalo {

namespace {

constexpr std::string_view kCredit1 =
    // TRANSLATORS: a line of the title screen: it ends by column 79, where the star border is.
    N_("          Roruvod - mafiapomon manageripeli");
constexpr std::string_view kCredit2 =
    // TRANSLATORS: a line of the title screen: it ends by column 79, where the star border is.
    N_("          Versio 0.2, 2026");
constexpr std::string_view kTagline =
    // TRANSLATORS: a line of the title screen: it ends by column 79, where the star border is.
    N_("          Paras manageri/business peli pitkästä aikaa...");

// R O R U V O D, seven columns each, two blanks between letters.
constexpr std::string_view kBanner[5] = {
    "          ██████    █████   ██████   ██   ██  ██   ██   █████   ██████",
    "          ██   ██  ██   ██  ██   ██  ██   ██  ██   ██  ██   ██  ██   ██",
    "          ██████   ██   ██  ██████   ██   ██  ██   ██  ██   ██  ██   ██",
    "          ██  ██   ██   ██  ██  ██   ██   ██   ██ ██   ██   ██  ██   ██",
    "          ██   ██   █████   ██   ██   █████     ███     █████   ██████  v. 0.2",
};

// "*    " seventeen times: a star at positions 1, 6, ... 81.
std::string starString()
{
    std::string stars;
    for (int i = 0; i < 17; ++i) stars += "*    ";
    return stars;
}

// One frame every tick of the 18.2 Hz system clock: fast enough to turn
// smoothly, slow enough to see, and no busy core.
constexpr std::chrono::milliseconds kFrameInterval{55};

void drawFrame(Game& game)
{
    Console& con = game.console;
    GameState& s = game.state;
    const auto frame = static_cast<std::size_t>(s.titleFrame);
    con.placeCursor(1, 1);
    con.printText(std::string_view{s.titleStars}.substr(frame - 1, 80), Role::kDecoration);
    con.placeCursor(22, 1);
    con.printText(std::string_view{s.titleStars}.substr(6 - frame - 1, 80), Role::kDecoration);
    for (s.titleRow = 2; s.titleRow <= 21; s.titleRow += 1) {
        s.titlePhase =
            static_cast<float>((static_cast<int>(s.titleFrame) + static_cast<int>(s.titleRow)) % 5);
        const std::string_view mark = s.titlePhase == 1 ? "*" : " ";
        const int row = static_cast<int>(s.titleRow);
        con.placeCursor(row, 80);
        con.printText(mark, Role::kDecoration);
        con.placeCursor(23 - row, 1);
        con.printText(mark, Role::kDecoration);
    }
}

void drawTitle(Game& game)
{
    Console& con = game.console;
    GameState& s = game.state;
    con.clearScreen();
    s.titleStars = starString();
    con.flushKeys();
    con.setColor(10);
    printRows(con, {"", "", "", kCredit1, "", kCredit2});
    con.setColor(14);
    con.printLine();
    // The banner is a picture, not a text: no language looks it up.
    for (std::string_view row : kBanner) {
        con.printText(row, Role::kDecoration);
        con.printLine();
    }
    con.printLine();
    con.setColor(10);
    printRows(con, {kTagline, "", "", ""});
    con.setColor(15);
}

}  // namespace

// Five frames a cycle, each waiting for its time. The look for a key at the
// start of a cycle is the only way out: a key (or a tap) pressed mid-cycle
// ends the title after that cycle's fifth frame, the frames left drawn
// without waiting.
Next TitleScreen(Game& game)
{
    Console& con = game.console;
    GameState& s = game.state;
    std::chrono::milliseconds shown = con.now();
    if (!con.answered()) {
        drawTitle(game);
    } else {
        shown = con.answer()->deadline;
        if (con.now() > shown + kFrameInterval) shown = con.now();  // after a stop
        s.titleFrame += 1;
    }
    if (!con.answered() || s.titleFrame > 5) {
        if (con.pollKey()) {
            con.clearScreen();
            return StartOfDay;
        }
        s.titleFrame = 1;
    }
    drawFrame(game);
    con.awaitFrame(shown + kFrameInterval);
    return game.here;
}

}  // namespace ruhalo

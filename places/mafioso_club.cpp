// The Mafioso club: henchmen hired one at a time for 1000 dollars each.
#include "game/menu.hpp"

namespace ruhalo {

// Every entry from the map and every refused hire show the arrival text.
Next ClubArrival(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: the place's name as the map's box names it, told first when
                    // a listener comes back to this menu; it is not shown on the screen.
                    N_("Mafioso Klubi"),
                    {
                        "",
                        "",
                        N_(" Saavut hämäräheikkien suosikkimestaan Mafioso Klubille..."),
                        "",
                        N_(" 1 = Palkkaa ruhaloja"),
                        "",
                        N_(" 2 = Mene pois"),
                        "",
                    },
                    game.state.clubChoice, {{"1", HiringCorner}, {"2", CityMap}}, ClubArrival);
}

// Only leaving the hiring corner shows the hanging-out text.
Next ClubLounge(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: a short name of this menu of the place, told first when a
                    // listener comes back to it; it is not shown on the screen.
                    N_("Klubin aula"),
                    {
                        "",
                        "",
                        N_(" Hillut hämäräheikkien suosikkimestassa Mafioso Klubissa..."),
                        "",
                        N_(" 1 = Palkkaa ruhaloja"),
                        "",
                        N_(" 2 = Mene pois"),
                        "",
                    },
                    game.state.clubChoice, {{"1", HiringCorner}, {"2", CityMap}}, ClubLounge);
}

namespace {

void drawHiringCorner(Game& game)
{
    Console& con = game.console;
    con.clearScreen();
    // TRANSLATORS: a short name of the club's hiring corner, told first when a
    // listener comes back to it; it is not shown on the screen.
    con.nameScreen(N_("Hämärät nurkat"));
    printRows(con,
              {
                  "",
                  "",
                  // TRANSLATORS: the sentence goes on in the next entry, on the next row; at
                  // most 80 columns.
                  N_(" Hämärissä nurkissa lymyää kaikenlaisia ruhaloja. Liukkaita sisiliaaneja,"),
                  // TRANSLATORS: "mutta rumia" (but ugly) mocks a people, not the henchmen: a
                  // translation may leave it out, as the English and the Swedish do.
                  N_(" vahvoja mongoleja, nopeasormisia mutta rumia somaaleja..."),
                  "",
                  N_(" 1 = Palkkaa ruhalo (1000 dollaria)"),
                  "",
                  N_(" 2 = Poistu hämäristä nurkista"),
                  "",
              });
    // TRANSLATORS: the hiring corner's counts, each number at the next 14-column
    // print zone: keep each label in its Finnish zone (14 to 27 and under 14 characters).
    con.printZoned(N_(" Nyk. ruhalot : "));
    con.printNumber(game.state.henchmen);
    con.printLine();
    // TRANSLATORS: under 14 characters: the number follows at column 15.
    con.printZoned(N_(" Rahat : "));
    con.printNumber(game.state.money);
    con.printLine();
}

}  // namespace

Next HiringCorner(Game& game)
{
    if (!game.console.answered()) drawHiringCorner(game);
    return menuChoice(game, game.state.hireChoice, {{"1", HireCheck}, {"2", ClubLounge}},
                      HiringCorner);
}

// Exactly 1000 is enough and leaves nothing.
Next HireCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.money >= 1000 ? HireDone : HireRefused;
}

// No wait: the hiring corner's clear screen takes the confirmation away at once.
Next HireDone(Game& game)
{
    return showMessage(game,
                       {.rows = {"", "", N_(" Palkkaat ruhalon!!"), "", "", "", ""},
                        .ending = Ending::kNone,
                        .afterRows =
                            [](GameState& s) {
                                s.henchmen += 1;
                                s.money -= 1000;
                            }},
                       HiringCorner);
}

Next HireRefused(Game& game)
{
    return showMessage(
        game, {.rows = {"", "", N_(" Sinulla ei ole varaa palkata ruhaloa!!!!"), "", "", ""}},
        ClubArrival);
}

}  // namespace ruhalo

// Markus's dance bar: protection money won in a fight with Markus's gorillas,
// and the dance to watch once the bar pays.
#include "game/menu.hpp"

namespace ruhalo {

Next BarEntry(Game& game)
{
    game.console.clearScreen();
    return game.state.barPays == kNo ? BarArrival : BarLounge;
}

Next BarArrival(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: the place's name as the map's box names it, told first when
                    // a listener comes back to this menu; it is not shown on the screen.
                    N_("Markuksen Baari"),
                    {
                        "",
                        "",
                        N_(" Saavut Markuksen `tanssibaariin`..."),
                        "",
                        "",
                        N_(" 1 = Vaadi suojelurahaa"),
                        "",
                        N_(" 2 = Mene pois"),
                        "",
                    },
                    game.state.barChoice, {{"1", BarFightCheck}, {"2", CityMap}}, BarArrival);
}

Next BarLounge(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: a short name of this menu of the place, told first when a
                    // listener comes back to it; it is not shown on the screen.
                    N_("Tanssisali"),
                    {
                        "",
                        "",
                        N_(" Hillut Markuksen `tanssibaarissa`..."),
                        N_(" Huom. Markus maksaa sinulle jo.."),
                        "",
                        N_(" 1 = Katso tanssia"),
                        "",
                        N_(" 2 = Mene pois"),
                        "",
                    },
                    game.state.barLoungeChoice, {{"1", BarDance}, {"2", CityMap}}, BarLounge);
}

Next BarDance(Game& game)
{
    return showMessage(game,
                       {.rows =
                            {
                                "",
                                "",
                                N_(" `Tanssi` on liian härskiä katsottavaa..."),
                                "",
                                "",
                                "",
                                "",
                            }},
                       BarLounge);
}

// More than 25 henchmen win; there is no luck in it.
Next BarFightCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.henchmen > 25 ? BarFightWon : BarThrownOut;
}

Next BarThrownOut(Game& game)
{
    return showMessage(
        game,
        {.rows =
             {
                 "",
                 "",
                 // TRANSLATORS: the sentence goes on in the next entry, on the next row; at
                 // most 80 columns.
                 N_(" Markuksen gorillat heittävät sinut ulos!! Sinulla ei ole tarpeeksi"),
                 N_(" ruhaloja! Tarvitset noin 20 - 30 ruhaloa!"),
                 "",
             }},
        CityMap);
}

// The text speaks of a couple of lost henchmen; the loss is always 15.
Next BarFightWon(Game& game)
{
    return showMessage(
        game,
        {.rows =
             {
                 "",
                 "",
                 N_(" Sinun ruhalosi ja Markuksen gorillat ottavat yhteen!! Voitat!!"),
                 N_(" Markus lupaa maksaa joka päivä 300 dollaria suojelurahaa!"),
                 N_(" Sodassa saattoi mennä pari ruhaloa.."),
                 "",
                 "",
                 "",
             },
         .afterRows =
             [](GameState& s) {
                 s.henchmen -= 15;
                 s.barPays = kYes;
                 s.incomeSources += 1;
                 s.mafiosoRating += 10;
             }},
        BarLounge);
}

}  // namespace ruhalo

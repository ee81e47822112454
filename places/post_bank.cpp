// The post bank: a heist for a hundred henchmen or more, decided by one draw.
#include "game/menu.hpp"

namespace ruhalo {

Next BankHall(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: the place's name as the map's box names it, told first when
                    // a listener comes back to this menu; it is not shown on the screen.
                    N_("Postipankki"),
                    {
                        "",
                        "",
                        N_(" Saavut postipankkiin.."),
                        "",
                        N_(" 1 = Ota rahat parempaan talteen"),
                        "",
                        N_(" 2 = Mene pois"),
                        "",
                    },
                    game.state.bankChoice, {{"1", HeistCheck}, {"2", CityMap}}, BankHall);
}

Next HeistCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.henchmen >= 100 ? HeistDraw : HeistTooFew;
}

Next HeistTooFew(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "", N_(" Palkkaa vähintään sata ruhaloa pankkikeikkaa varten!!!!"), "", "",
                  ""}},
        BankHall);
}

// A 0 shows nothing: the screen is cleared and the generator reseeded for a
// new draw, so two draws in three fail and one succeeds.
Next HeistDraw(Game& game)
{
    game.console.clearScreen();
    game.state.heistRoll = static_cast<float>(game.console.roll(4));
    if (game.state.heistRoll == 1 || game.state.heistRoll == 2) return HeistFailed;
    if (game.state.heistRoll == 3) return HeistSucceeded;
    return HeistDraw;
}

Next HeistFailed(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "", N_(" Pankkikeikka epäonnistuu, mutta onnistut uhkailemaan itsesi ulos!"),
                  N_(" Tosin suurin osa ruhaloista kuoli poliisien luotisateeseen!"), "", "", "",
                  ""},
         .afterKey = [](GameState& s) { s.henchmen -= 95; }},
        CityMap);
}

// The rating is set to 30, not raised: a higher rating falls to 30.
Next HeistSucceeded(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "", N_(" Pankkikeikka onnistuu ja saat varastettua 50 000 dollaria!!"),
                  N_(" Liuta ruhalojasi kuoli poliisien luoteihin!"), "", "", "", ""},
         .afterKey =
             [](GameState& s) {
                 s.mafiosoRating = 30;
                 s.money += 50000;
                 s.henchmen -= 55;
             }},
        CityMap);
}

}  // namespace ruhalo

// Giovanni's pizzeria: protection money for one henchman, a share of the
// tobacco trade, and lunch once Giovanni pays.
#include "game/menu.hpp"

namespace ruhalo {

// Every way back to the start of the pizzeria passes here, so the arrival
// menu always matches the protection deal.
Next PizzeriaEntry(Game& game)
{
    game.console.clearScreen();
    return game.state.pizzeriaPays == kYes ? PizzeriaPaidArrival : PizzeriaArrival;
}

Next PizzeriaArrival(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: the place's name as the map's box names it, told first when
                    // a listener comes back to this menu; it is not shown on the screen.
                    N_("Giovannin Pizza"),
                    {
                        "",
                        "",
                        N_(" Saavut Giovannin Pizzaan. Siellä se rasvaletti pizzoja paistaakin."),
                        "",
                        "",
                        N_(" 1 = Vaadi suojelurahaa"),
                        "",
                        N_(" 2 = Puhu tupakka-asioita"),
                        "",
                        N_(" 3 = Mene pois"),
                        "",
                    },
                    game.state.pizzeriaChoice,
                    {{"1", ProtectionCheck}, {"2", TobaccoCheck}, {"3", CityMap}}, PizzeriaArrival);
}

// Begins with an empty line and then a line of one space.
Next PizzeriaPaidArrival(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: the place's name as the map's box names it, told first when
                    // a listener comes back to this menu; it is not shown on the screen.
                    N_("Giovannin Pizza"),
                    {
                        "",
                        " ",
                        N_(" Saavut Giovannin Pizzaan. Siellä se rasvaletti pizzoja paistaakin."),
                        N_(" Huom. Olet jo saanut Giovannin pizzan puolellesi!"),
                        "",
                        N_(" 1 = Syö lounas"),
                        "",
                        N_(" 2 = Puhu tupakka-asioita"),
                        "",
                        N_(" 3 = Mene pois"),
                        "",
                    },
                    game.state.pizzeriaPaidChoice,
                    {{"1", PizzeriaLunch}, {"2", TobaccoCheck}, {"3", CityMap}},
                    PizzeriaPaidArrival);
}

// Shown right after the protection deal and after lunch; begins like the paid
// arrival with an empty line and a line of one space.
Next PizzeriaStay(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: a short name of this menu of the place, told first when a
                    // listener comes back to it; it is not shown on the screen.
                    N_("Pizzerian sali"),
                    {
                        "",
                        " ",
                        N_(" Olet Giovannin Pizzassa. Siellä se rasvaletti pizzoja paistaakin."),
                        N_(" Huom. Olet jo saanut Giovannin pizzan puolellesi!"),
                        "",
                        N_(" 1 = Syö lounas"),
                        "",
                        N_(" 2 = Puhu tupakka-asioita"),
                        "",
                        N_(" 3 = Mene pois"),
                        "",
                    },
                    game.state.pizzeriaStayChoice,
                    {{"1", PizzeriaLunch}, {"2", TobaccoCheck}, {"3", CityMap}}, PizzeriaStay);
}

// Any one henchman wins the deal, and none is lost.
Next ProtectionCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.henchmen >= 1 ? PizzeriaProtectionWon : PizzeriaNoHenchmen;
}

Next PizzeriaNoHenchmen(Game& game)
{
    return showMessage(
        game, {.rows = {"", "", N_(" Hommaa ruhaloja ennen kuin voit toimia!!!"), "", "", "", ""}},
        CityMap);
}

// The flag is set before the text, the rating and the count after it.
Next PizzeriaProtectionWon(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "",
                  // TRANSLATORS: the sentence goes on in the next entry, on the next row; at most
                  // 80 columns.
                  N_(" Sinun uskollinen ruhalo pieksee Giovannin ja hän lupaa maksaa"),
                  N_(" sinulle 100 dollaria joka päivä. Ei huono diili."), "", ""},
         .before = [](GameState& s) { s.pizzeriaPays = kYes; },
         .afterRows =
             [](GameState& s) {
                 s.mafiosoRating += 10;
                 s.incomeSources += 1;
             }},
        PizzeriaStay);
}

Next PizzeriaLunch(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "", N_(" Syöt italialaista Pasta Bolognesea ja juot punaviiniä.."), "", "",
                  ""}},
        PizzeriaStay);
}

Next TobaccoCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.tobaccoShare == kNo ? TobaccoOffer : TobaccoAlready;
}

Next TobaccoAlready(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "",
                  N_(" Sinä saat jo 150 dollarin siivun jokapäiväisistä tupakkibisneksistä!"), "",
                  "", ""}},
        PizzeriaEntry);
}

Next TobaccoOffer(Game& game)
{
    return showMenu(
        game,
        // TRANSLATORS: a short name of this offer, told first when a listener comes
        // back to it; it is not shown on the screen.
        N_("Tupakkakauppa"),
        {
            "",
            "",
            N_(" Giovanni myy tupakkia tiskin alta.. saat siivun jos maksat 1500 dollaria.."),
            "",
            N_(" 1 = Suostu"),
            "",
            N_(" 2 = Ei käy"),
            "",
            "",
            "",
            "",
        },
        game.state.tobaccoChoice, {{"1", TobaccoMoneyCheck}, {"2", PizzeriaEntry}}, TobaccoOffer);
}

// Only more than the price buys the share: exactly 1500 is refused.
Next TobaccoMoneyCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.money > 1500 ? TobaccoDeal : TobaccoNoCash;
}

Next TobaccoNoCash(Game& game)
{
    return showMessage(game, {.rows = {"", "", N_(" Hommaa käteistä!"), ""}}, PizzeriaEntry);
}

Next TobaccoDeal(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "", N_(" Maksat 1500 dollaria ja saat nyt 150 dollaria per päivä.."), "", ""},
         .afterRows =
             [](GameState& s) {
                 s.incomeSources += 1;
                 s.money -= 1500;
                 s.tobaccoShare = kYes;
                 s.mafiosoRating += 10;
             }},
        PizzeriaEntry);
}

}  // namespace ruhalo

// The police station: for 250000 dollars the police jail the enemy Don, once
// in a game; afterwards the station has nothing more to offer.
#include "game/menu.hpp"

namespace ruhalo {

namespace {

constexpr float kDonPrice = 250000;
constexpr float kRatingGain = 50;

}  // namespace

Next PoliceEntry(Game& game)
{
    game.console.clearScreen();
    return game.state.donJailed == kYes ? PoliceIdle : PoliceOffer;
}

Next PoliceOffer(Game& game)
{
    // One empty line before the text, not two.
    return showMenu(game,
                    // TRANSLATORS: the place's name as the map's box names it, told first when
                    // a listener comes back to this menu; it is not shown on the screen.
                    N_("Poliisilaitos"),
                    {"",
                     // TRANSLATORS: the sentence goes on in the next entry, on the next row;
                     // at most 80 columns.
                     N_(" Poliisit ovat liitossa vihollis Donin kanssa, pitää maksaa jos"),
                     N_(" haluaa eroon siitä!"), "",
                     N_(" 1 = Osta Don vankilaan (250000 dollaria)"), "", N_(" 2 = Mene pois"), ""},
                    game.state.policeChoice, {{"1", PoliceMoneyCheck}, {"2", CityMap}},
                    PoliceOffer);
}

Next PoliceMoneyCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.money >= kDonPrice ? PoliceDeal : PoliceNoMoney;
}

Next PoliceNoMoney(Game& game)
{
    return showMessage(game, {.rows = {"", "", N_(" Hommaa rahaa!!!"), "", ""}}, CityMap);
}

Next PoliceDeal(Game& game)
{
    return showMessage(game,
                       {.rows = {"", "", N_(" Yeah!! Vihollinen on putkassa!!")},
                        .before =
                            [](GameState& s) {
                                s.donJailed = kYes;
                                s.money -= kDonPrice;
                                s.mafiosoRating += kRatingGain;
                            }},
                       CityMap);
}

Next PoliceIdle(Game& game)
{
    return showMessage(game,
                       {.rows = {"", "",
                                 // TRANSLATORS: the trailing blank stays.
                                 N_(" Asemalla ei ole enää tekemistä.. "), "", "", ""}},
                       CityMap);
}

}  // namespace ruhalo

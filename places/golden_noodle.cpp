// The Golden Noodle: protection money won in a fight with Mei Ling's kung fu
// fighters, a cup of noodles once the bar pays, and the massage parlour in the
// back room for sale.
#include "game/menu.hpp"

namespace ruhalo {

// The map always comes in here, so the demand stays on offer after it is won.
Next NoodleArrival(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: the place's name as the map's box names it, told first when
                    // a listener comes back to this menu; it is not shown on the screen.
                    N_("Nuudelbaari"),
                    {
                        "",
                        "",
                        N_(" Saavut Kultaiseen Nuudeliin..."),
                        "",
                        "",
                        N_(" 1 = Vaadi suojelurahaa"),
                        "",
                        N_(" 2 = Mene takahuoneeseen"),
                        "",
                        N_(" 3 = Mene pois"),
                        "",
                    },
                    game.state.noodleChoice,
                    {{"1", NoodleFightCheck}, {"2", BackRoomEntry}, {"3", CityMap}}, NoodleArrival);
}

// The way back from the back room.
Next NoodleEntry(Game& game)
{
    game.console.clearScreen();
    return game.state.noodlesPay == kNo ? NoodleArrival : NoodleLounge;
}

Next NoodleLounge(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: a short name of this menu of the place, told first when a
                    // listener comes back to it; it is not shown on the screen.
                    N_("Nuudelbaarin sali"),
                    {
                        "",
                        "",
                        N_(" Hillut Kultaisessa Nuudelissa..."),
                        N_(" Huom. Nuudelit maksavat sinulle jo.."),
                        "",
                        N_(" 1 = Popsi nuudeleita"),
                        "",
                        N_(" 2 = Mene takahuoneeseen"),
                        "",
                        N_(" 3 = Mene pois"),
                        "",
                    },
                    game.state.noodleLoungeChoice,
                    {{"1", NoodleMeal}, {"2", BackRoomEntry}, {"3", CityMap}}, NoodleLounge);
}

Next NoodleMeal(Game& game)
{
    return showMessage(game,
                       {.rows =
                            {
                                "",
                                "",
                                N_(" Vedät kupillisen nuudeleita.."),
                                "",
                                "",
                                "",
                            }},
                       NoodleLounge);
}

// More than 65 henchmen win; there is no luck in it.
Next NoodleFightCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.henchmen > 65 ? NoodleFightWon : NoodleThrownOut;
}

Next NoodleThrownOut(Game& game)
{
    return showMessage(
        game,
        {.rows =
             {
                 "",
                 "",
                 N_(" Kung Fu kinkit heittävät sinut ulos!! Sinulla ei ole tarpeeksi ruhaloja!"),
                 N_(" Tarvitset noin 60 - 70 ruhaloa!"),
                 "",
             }},
        CityMap);
}

// Won again, the fight repeats every change but the daily income stays 500.
// The text speaks of a couple of lost henchmen; the loss is always 35.
Next NoodleFightWon(Game& game)
{
    return showMessage(
        game,
        {.rows =
             {
                 "",
                 "",
                 // TRANSLATORS: the sentence goes on in the next entry, on the next row; at
                 // most 80 columns.
                 N_(" Sinun ruhalosi pieksevät nuudeli-karatekat ja Mei Ling lupaa maksaa"),
                 // TRANSLATORS: the trailing blank stays.
                 N_(" joka päivä 500 dollarin suojelurahansa!! Wohoo! "),
                 N_(" Saatoit muuten menettää pari ruhaloa tappelussa!"),
                 "",
                 "",
                 "",
                 "",
             },
         .afterRows =
             [](GameState& s) {
                 s.henchmen -= 35;
                 s.noodlesPay = kYes;
                 s.incomeSources += 1;
                 s.mafiosoRating += 35;
             }},
        NoodleLounge);
}

Next BackRoomEntry(Game& game)
{
    game.console.clearScreen();
    return game.state.ownsParlour == kNo ? BackRoom : BackRoomOwned;
}

Next BackRoom(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: a short name of this menu of the place, told first when a
                    // listener comes back to it; it is not shown on the screen.
                    N_("Takahuone"),
                    {
                        "",
                        "",
                        N_(" Kultaisen Nuudelin takahuoneessa on thai-`hieromo`."),
                        "",
                        N_(" 1 = Osta paikka"),
                        "",
                        N_(" 2 = Mene pois"),
                        "",
                        "",
                    },
                    game.state.backRoomChoice, {{"1", ParlourOffer}, {"2", NoodleEntry}}, BackRoom);
}

Next BackRoomOwned(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: a short name of this menu of the place, told first when a
                    // listener comes back to it; it is not shown on the screen.
                    N_("Takahuone"),
                    {
                        "",
                        "",
                        N_(" Kultaisen Nuudelin takahuoneessa on thai-`hieromo`."),
                        N_(" Omistat jo tämän murjun."),
                        "",
                        N_(" 1 = Mene pois"),
                        "",
                        "",
                    },
                    game.state.backRoomChoice, {{"1", NoodleEntry}}, BackRoomOwned);
}

// "2" turns the offer down into the back room, not back to the front.
Next ParlourOffer(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: a short name of this offer, told first when a listener comes
                    // back to it; it is not shown on the screen.
                    N_("Hieromon kauppa"),
                    {
                        "",
                        "",
                        N_(" Mei Ling suostuu myymään `hieromonsa` hintaan 20 000 dollaria..."),
                        "",
                        N_(" 1 = Osta"),
                        "",
                        N_(" 2 = Ei onnistu"),
                        "",
                    },
                    game.state.parlourChoice, {{"1", ParlourMoneyCheck}, {"2", BackRoom}},
                    ParlourOffer);
}

// Exactly 20000 is enough.
Next ParlourMoneyCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.money >= 20000 ? ParlourDeal : ParlourNoCash;
}

Next ParlourNoCash(Game& game)
{
    return showMessage(game,
                       {.rows =
                            {
                                "",
                                "",
                                N_(" Hommaa käteistä!"),
                                "",
                            }},
                       NoodleEntry);
}

// Ends with a pause: its key stays queued for the map's prompt.
Next ParlourDeal(Game& game)
{
    return showMessage(game,
                       {.rows =
                            {
                                "",
                                "",
                                N_(" Saat hieromon! Se tuottaa 500 dollaria per day!"),
                                "",
                                "",
                                "",
                            },
                        .ending = Ending::kPause,
                        .afterRows =
                            [](GameState& s) {
                                s.money -= 20000;
                                s.incomeSources += 1;
                                s.mafiosoRating += 20;
                                s.ownsParlour = kYes;
                            }},
                       CityMap);
}

}  // namespace ruhalo

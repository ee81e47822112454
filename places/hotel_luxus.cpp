// The Hotel Luxus: a fighting dog for 25000 dollars and, while one is owned,
// an entry fee of 5000 for each fight against the house bulldog. Every screen
// but the lobby's way out ends in the lobby.
#include "game/menu.hpp"

namespace ruhalo {

namespace {

constexpr float kDogPrice = 25000;
constexpr float kFightFee = 5000;

}  // namespace

Next HotelLobby(Game& game)
{
    return showMenu(
        game,
        // TRANSLATORS: the place's name as the map's box names it, told first when
        // a listener comes back to this menu; it is not shown on the screen.
        N_("Hotelli Luxus"),
        {"", "",
         // TRANSLATORS: the sentence goes on in the next entry, on the next row; at most 80
         // columns.
         N_(" Saavut hämärään Hotelli Luxukseen, jossa venäläinen mafia tappeluttaa"),
         N_(" taistelukoiria laittomasti.."), "", N_(" 1 = Osallistu koiratappeluun"), "",
         // TRANSLATORS: the trailing blank stays.
         N_(" 2 = Osta koira "), "", N_(" 3 = Mene pois"), ""},
        game.state.hotelChoice, {{"1", FightEntryCheck}, {"2", DogShopCheck}, {"3", CityMap}},
        HotelLobby);
}

Next DogShopCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.ownsDog == kYes ? DogAlreadyOwned : DogOffer;
}

Next DogAlreadyOwned(Game& game)
{
    return showMessage(game, {.rows = {"", "", N_(" Sinulla on jo koira!!"), "", "", ""}},
                       HotelLobby);
}

Next DogOffer(Game& game)
{
    return showMenu(game,
                    // TRANSLATORS: a short name of this offer, told first when a listener comes
                    // back to it; it is not shown on the screen.
                    N_("Koirakauppa"),
                    {"", "", N_(" Laadukas tappelukoira maksaa 25000 dollaria..."), "",
                     N_(" 1 = Osta"), "", N_(" 2 = Ei"), ""},
                    game.state.dogOfferChoice, {{"1", DogMoneyCheck}, {"2", HotelLobby}}, DogOffer);
}

// Strictly more than the price: exactly 25000 buys no dog.
Next DogMoneyCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.money > kDogPrice ? DogBought : DogTooDear;
}

Next DogTooDear(Game& game)
{
    return showMessage(game,
                       {.rows = {"", "", N_(" Sinulla ei ole varaa koiraan!!"), "", "", "", ""}},
                       HotelLobby);
}

Next DogBought(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "", N_(" Saat koiran! Varo ettei se kuole!!!"), "", "", "", "", ""},
         .afterRows =
             [](GameState& s) {
                 s.money -= kDogPrice;
                 s.ownsDog = kYes;
             }},
        HotelLobby);
}

Next FightEntryCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.ownsDog == kYes ? FightFeeOffer : NoDog;
}

Next NoDog(Game& game)
{
    return showMessage(game, {.rows = {"", "", N_(" Sinulla ei ole koiraa!!"), "", "", "", ""}},
                       HotelLobby);
}

Next FightFeeOffer(Game& game)
{
    return showMenu(
        game,
        // TRANSLATORS: a short name of this offer, told first when a listener comes
        // back to it; it is not shown on the screen.
        N_("Tappelun maksu"),
        {"", "", N_(" Sinulla on koira, voit osallistua tappeluun maksamalla 5000 dollaria.."), "",
         N_(" 1 = Okay"), "", N_(" 2 = No way"), "", ""},
        game.state.fightFeeChoice, {{"1", FeeMoneyCheck}, {"2", HotelLobby}}, FightFeeOffer);
}

// The fee is taken here, once per fight: restarts within the fight skip it.
Next FeeMoneyCheck(Game& game)
{
    game.console.clearScreen();
    if (game.state.money <= kFightFee) return FightNoMoney;
    game.state.money -= kFightFee;
    return FightStart;
}

Next FightNoMoney(Game& game)
{
    return showMessage(game,
                       {.rows = {"", "", N_(" Sinulla ei ole rahaa tapella!!"), "", "", "", ""}},
                       HotelLobby);
}

}  // namespace ruhalo

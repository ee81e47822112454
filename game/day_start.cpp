// The start of each day: the introduction of day 1, and on later days the
// draw of the news, the news screens and the daily income.
#include <array>

#include "game/menu.hpp"

namespace ruhalo {

namespace {

constexpr std::string_view kSourcesPaid = N_(" Jos sinulla on rahanlähteitä, olet saanut rahaa.");
constexpr std::string_view kPickpockets = N_(" Taskuvarkaat tuovat 50 dollaria!");

enum class Source { kTobacco, kParlour, kPizzeria, kBar, kNoodles };
using IncomeOrder = std::array<Source, 5>;

constexpr IncomeOrder kTableOrder{Source::kTobacco, Source::kParlour, Source::kPizzeria,
                                  Source::kBar, Source::kNoodles};
constexpr IncomeOrder kGoodDayOrder{Source::kParlour, Source::kPizzeria, Source::kBar,
                                    Source::kTobacco, Source::kNoodles};
constexpr IncomeOrder kCaughtOrder{Source::kPizzeria, Source::kTobacco, Source::kParlour,
                                   Source::kBar, Source::kNoodles};

// Each source that holds exactly yes pays its amount, one addition at a time
// in the order the news screen uses.
void DailyIncome(GameState& s, const IncomeOrder& order)
{
    for (Source source : order) {
        switch (source) {
            case Source::kTobacco:
                if (s.tobaccoShare == kYes) s.money += 150;
                break;
            case Source::kParlour:
                if (s.ownsParlour == kYes) s.money += 500;
                break;
            case Source::kPizzeria:
                if (s.pizzeriaPays == kYes) s.money += 100;
                break;
            case Source::kBar:
                if (s.barPays == kYes) s.money += 300;
                break;
            case Source::kNoodles:
                if (s.noodlesPay == kYes) s.money += 500;
                break;
        }
    }
}

}  // namespace

Next StartOfDay(Game& game)
{
    game.console.clearScreen();
    return game.state.day == 1 ? IntroScreen : NewsDraw;
}

Next IntroScreen(Game& game)
{
    Console& con = game.console;
    if (con.answered()) return CityMap;
    con.clearScreen();
    con.setColor(7);
    printRows(con, {"", "", N_(" Olet juuri aloittanut uuden Roruvod-pelin! Woohoo!"), "",
                    // TRANSLATORS: the sentence goes on in the next entry, on the next row; at
                    // most 80 columns.
                    N_("  On suositeltavaa aluksi palkata pari ruhaloa huolehtimaan pomon"),
                    N_("  turvallisuudesta ja tekemään keikkoja..."), "", "", "", ""});
    con.awaitKey();
    return game.here;
}

Next NewsDraw(Game& game)
{
    game.console.clearScreen();
    game.state.eventRoll = static_cast<float>(game.console.roll(7));
    static constexpr std::array<Next::Screen, 7> kByDraw{
        NewsDraw,    QuietDayNews,         DonCheck, RobberyNews, QuietDayNews,
        GoodDayNews, PickpocketsCaughtNews};
    return kByDraw[static_cast<std::size_t>(game.state.eventRoll)];
}

Next DonCheck(Game& game)
{
    game.console.clearScreen();
    if (game.state.donJailed == kYes) return QuietDayNews;
    if (game.state.henchmen < 2) return DonShootsNews;
    return DonSightingNews;
}

Next QuietDayNews(Game& game)
{
    return showNews(
        game,
        {.rows = {"", N_(" Ei mitään uutisia."), kSourcesPaid, kPickpockets, "", "", ""},
         .change =
             [](GameState& s) {
                 s.money += 50;
                 DailyIncome(s, kTableOrder);
             }},
        CityMap);
}

Next RobberyNews(Game& game)
{
    if (!game.console.answered()) {
        game.console.clearScreen();
        if (game.state.money <= 500) return DonCheck;
    }
    return showNews(game,
                    {.rows = {"", N_(" Voi voi! Rosmo nyysii sinulta 400 dollaria!!"), kSourcesPaid,
                              kPickpockets, "", "", ""},
                     .change =
                         [](GameState& s) {
                             s.money += -350;  // 400 stolen, 50 from the pickpockets
                             DailyIncome(s, kTableOrder);
                         }},
                    CityMap);
}

Next DonSightingNews(Game& game)
{
    return showNews(game,
                    {.rows = {"",
                              // TRANSLATORS: the sentence goes on in the next entry, on the next
                              // row; at most 80 columns.
                              N_(" Vihollis Don on nähty lähiseuduilla! Jokunen ruhalo"),
                              N_(" saattaa olla kuollut!!"), kSourcesPaid,
                              N_(" Taskuvarkaat tuovat sinulle 50 dollaria."), "", ""},
                     .change =
                         [](GameState& s) {
                             s.money += 50;
                             // Each test sees what the tests before it left.
                             if (s.henchmen >= 2) s.henchmen -= 1;
                             if (s.henchmen >= 20) s.henchmen -= 3;
                             if (s.henchmen >= 80) s.henchmen -= 10;
                             if (s.henchmen >= 200) s.henchmen -= 35;
                             DailyIncome(s, kTableOrder);
                         }},
                    CityMap);
}

// No money, no henchmen, no income: the game ends after the pause.
Next DonShootsNews(Game& game)
{
    return showNews(
        game,
        {.rows = {"", "", N_(" Noo! Vihollis Donin auto kaartaa kulman takaa ja ampuu sinut!!"),
                  N_(" Miksi et palkannut enemmän ruhaloja bodyguardeiksi!?!"), "", "", ""}},
        GameOverScreen);
}

// Prints in the colour the map left, and only then sets its own.
Next GoodDayNews(Game& game)
{
    return showNews(
        game,
        {.rows = {"", N_(" Tänään on hyvä päivä! Taskuvarkaat tuovat normaalia enemmän rahaa!"),
                  // TRANSLATORS: the trailing blank stays.
                  N_(" Jos sinulla on rahanlähteitä, olet saanut rahaa! "), "", "", ""},
         .change =
             [](GameState& s) {
                 s.money += 100;
                 DailyIncome(s, kGoodDayOrder);
             },
         .colourAfterRows = true},
        CityMap);
}

// No pickpocket money: the daily income only.
Next PickpocketsCaughtNews(Game& game)
{
    return showNews(
        game,
        {.rows = {"", N_(" Noo! Taskuvarkaasi ovat jääneet kiinni! Tänään et saa heiltä rahaa!"),
                  kSourcesPaid, "", "", ""},
         .change = [](GameState& s) { DailyIncome(s, kCaughtOrder); }},
        CityMap);
}

}  // namespace ruhalo

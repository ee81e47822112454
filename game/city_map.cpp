// The city map with its main menu and status panel, the two hidden entries,
// the step to the next day and the two ends of the game.
#include "game/menu.hpp"

namespace ruhalo {

namespace {

constexpr std::string_view kBlankRow =
    "                                               ";  // 47 blanks
constexpr std::string_view kDayRow = "  █████████████████       ███████████████      Päivä :";
constexpr std::string_view kMoneyLabel = "   Rahat   : ";
constexpr std::string_view kHenchmenLabel = "   Roruvod : ";
constexpr std::string_view kSourcesLabel = "   Rahanlähteet : ";
constexpr std::string_view kRatingLabel = "   Mafioso Rating : ";

constexpr std::string_view kFarewell = " Kiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan!";
constexpr std::string_view kGameOver = " GaMe OvER!!!!!";

}  // namespace

Next CityMap(Game& game)
{
    Console& con = game.console;
    const GameState& s = game.state;
    con.clearScreen();
    con.setColor(7);
    con.printLine(kBlankRow);
    con.printZoned(kDayRow);
    con.printNumber(s.day);
    printRows(con, {
                       "  █ Poliisilaitos █       █ Nuudelbaari █      ",
                       "  █████████████████       ███████████████      1 = Poliisilaitokselle",
                       kBlankRow,
                       "                                               2 = Nuudelbaariin",
                       "  ███████████████████     ███████████████      ",
                       "  █ Markuksen Baari █     █ Postipankki █      3 = Markuksen `baariin`",
                       "  ███████████████████     ███████████████      ",
                       "                                               4 = Postipankkiin",
                       kBlankRow,
                       "  ███████████████████     █████████████████    5 = Giovannin Pizzaan",
                       "  █ Giovannin Pizza █     █ Mafioso Klubi █    ",
                       "  ███████████████████     █████████████████    6 = Mafioso Klubille",
                       kBlankRow,
                       "  ███████████████████     █████████████████    7 = Hotelli Luxukseen",
                       "  █ Varastorakennus █     █ Hotelli Luxus █",
                       "  ███████████████████     █████████████████    8 = Seuraava päivä",
                       kBlankRow,
                   });
    con.printZoned(kMoneyLabel);
    con.printNumber(s.money);
    con.printLine("                                               Q = Lopeta");
    con.printZoned(kHenchmenLabel);
    con.printNumber(s.henchmen);
    con.printLine();
    con.printZoned(kSourcesLabel);
    con.printNumber(s.incomeSources);
    con.printLine();
    con.printZoned(kRatingLabel);
    con.printNumber(s.mafiosoRating);
    con.printLine();
    return menuChoice(game, game.state.choice,
                      {
                          {"tuli vesi", HiddenMoneyEntry},
                          {"1", PoliceEntry},
                          {"2", NoodleArrival},
                          {"3", BarEntry},
                          {"tuli miehet", HiddenHenchmanEntry},
                          {"4", BankHall},
                          {"5", PizzeriaEntry},
                          {"6", ClubArrival},
                          {"q", FarewellScreen},
                          {"Q", FarewellScreen},
                          {"7", HotelLobby},
                          {"8", AdvanceDay},
                      },
                      CityMap);
}

Next HiddenMoneyEntry(Game& game)
{
    game.console.clearScreen();
    game.state.money += 10000;
    return CityMap;
}

Next HiddenHenchmanEntry(Game& game)
{
    game.console.clearScreen();
    game.state.henchmen += 1;
    return CityMap;
}

Next AdvanceDay(Game& game)
{
    game.console.clearScreen();
    game.state.day += 1;
    return StartOfDay;
}

Next FarewellScreen(Game& game)
{
    Console& con = game.console;
    con.clearScreen();
    con.setColor(14);
    return showMessage(game, {.rows = {"", "", kFarewell, ""}}, EndOfGame);
}

Next GameOverScreen(Game& game)
{
    Console& con = game.console;
    con.clearScreen();
    con.setColor(14);
    return showMessage(game, {.rows = {"", "", kGameOver, ""}}, EndOfGame);
}

Next EndOfGame(Game& game)
{
    game.console.clearScreen();
    game.console.endProgram();
    return {};
}

}  // namespace ruhalo

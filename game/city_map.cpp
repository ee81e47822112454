// The city map with its main menu and status panel, the two hidden entries,
// the step to the next day and the two ends of the game.
#include <utility>

#include "console/number_form.hpp"
#include "game/menu.hpp"

namespace ruhalo {

namespace {

constexpr std::string_view kBlankRow =
    "                                               ";  // 47 blanks
// TRANSLATORS: the map's top row: the tops of the boxes Poliisilaitos and
// Nuudelbaari (each as wide as its name row below), then the day's label at
// column 48. The day's number follows at the next 14-column print zone: keep
// the row 42 to 55 characters long.
constexpr std::string_view kDayRow = N_("  █████████████████       ███████████████      Päivä :");
// TRANSLATORS: a label of the map's status panel. Its number keeps its place at the
// next 14-column print zone: under 14 characters here, the number at column 15 (the
// trailing blank stays; every label below keeps its Finnish zone likewise).
constexpr std::string_view kMoneyLabel = N_("   Rahat   : ");
// TRANSLATORS: a status label, under 14 characters: the number follows at column 15.
constexpr std::string_view kHenchmenLabel = N_("   Roruvod : ");
// TRANSLATORS: a status label, 14 to 27 characters: the number follows at column 29.
constexpr std::string_view kSourcesLabel = N_("   Rahanlähteet : ");
// TRANSLATORS: a status label, 14 to 27 characters: the number follows at column 29.
constexpr std::string_view kRatingLabel = N_("   Mafioso Rating : ");

constexpr std::string_view kFarewell =
    // TRANSLATORS: the game's last words when the player quits; "Roruvod" is its name.
    N_(" Kiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan!");
constexpr std::string_view kGameOver = N_(" GaMe OvER!!!!!");

}  // namespace

namespace {

void drawMap(Game& game)
{
    Console& con = game.console;
    const GameState& s = game.state;
    con.clearScreen();
    con.setColor(7);
    // TRANSLATORS: what names the city map to a listener when it comes back
    // unchanged; it is not shown on the screen.
    con.nameScreen(N_("Kaupungin kartta"));
    con.printLine(kBlankRow);
    con.printZoned(kDayRow);
    con.printNumber(s.day);
    printRows(con,
              {
                  // TRANSLATORS: a row of the city map, at most 80 columns: the boxes
                  // start at columns 3 and 27, the menu's entry at column 48; a box may
                  // change its width with its name, and its top and bottom rows with it.
                  N_("  █ Poliisilaitos █       █ Nuudelbaari █      "),
                  // TRANSLATORS: the bottoms of the boxes Poliisilaitos and Nuudelbaari, each
                  // as wide as its name row above, then the menu at 48; at most 80 columns.
                  N_("  █████████████████       ███████████████      1 = Poliisilaitokselle"),
                  kBlankRow,
                  // TRANSLATORS: a map row: at most 80 columns, boxes at 3 and 27, menu at 48.
                  N_("                                               2 = Nuudelbaariin"),
                  // TRANSLATORS: the tops and the bottoms of the boxes Markuksen Baari and
                  // Postipankki, each as wide as its name row; at most 80 columns.
                  N_("  ███████████████████     ███████████████      "),
                  // TRANSLATORS: a map row: at most 80 columns, boxes at 3 and 27, menu at 48.
                  N_("  █ Markuksen Baari █     █ Postipankki █      3 = Markuksen `baariin`"),
                  N_("  ███████████████████     ███████████████      "),
                  // TRANSLATORS: a map row: at most 80 columns, boxes at 3 and 27, menu at 48.
                  N_("                                               4 = Postipankkiin"),
                  kBlankRow,
                  // TRANSLATORS: the tops of the boxes Giovannin Pizza and Mafioso Klubi, each
                  // as wide as its name row below, then the menu at 48; at most 80 columns.
                  N_("  ███████████████████     █████████████████    5 = Giovannin Pizzaan"),
                  // TRANSLATORS: a map row: at most 80 columns, boxes at 3 and 27, menu at 48.
                  N_("  █ Giovannin Pizza █     █ Mafioso Klubi █    "),
                  // TRANSLATORS: the bottoms of the boxes Giovannin Pizza and Mafioso Klubi, each
                  // as wide as its name row above, then the menu at 48; at most 80 columns.
                  N_("  ███████████████████     █████████████████    6 = Mafioso Klubille"),
                  kBlankRow,
                  // TRANSLATORS: the tops of the boxes Varastorakennus and Hotelli Luxus, each
                  // as wide as its name row below, then the menu at 48; at most 80 columns.
                  N_("  ███████████████████     █████████████████    7 = Hotelli Luxukseen"),
                  // TRANSLATORS: a map row: at most 80 columns, boxes at 3 and 27, menu at 48.
                  N_("  █ Varastorakennus █     █ Hotelli Luxus █"),
                  // TRANSLATORS: the bottoms of the boxes Varastorakennus and Hotelli Luxus, each
                  // as wide as its name row above, then the menu at 48; at most 80 columns.
                  N_("  ███████████████████     █████████████████    8 = Seuraava päivä"),
                  kBlankRow,
              },
              Role::kCaption);
    con.printZoned(kMoneyLabel);
    con.printNumber(s.money);
    // TRANSLATORS: the map's last entry, at column 48; "Q" (and "q") stays the key.
    con.printLine(N_("                                               Q = Lopeta"), Role::kCaption);
    con.printZoned(kHenchmenLabel);
    con.printNumber(s.henchmen);
    con.printLine();
    con.printZoned(kSourcesLabel);
    con.printNumber(s.incomeSources);
    con.printLine();
    con.printZoned(kRatingLabel);
    con.printNumber(s.mafiosoRating);
    con.printLine();
}

}  // namespace

std::vector<SpokenLine> statusLines(const Game& game)
{
    const GameState& s = game.state;
    // TRANSLATORS: the news screens' day label: the day's number follows at column 15,
    // so keep the label under 14 characters, trailing blank included.
    const std::pair<std::string_view, float> fields[] = {
        {N_(" Päivä : "), s.day},        {kMoneyLabel, s.money},
        {kHenchmenLabel, s.henchmen},    {kSourcesLabel, s.incomeSources},
        {kRatingLabel, s.mafiosoRating},
    };
    std::vector<SpokenLine> lines;
    for (const auto& [label, value] : fields) {
        const ReadText field{.role = Role::kStatus,
                             .text = std::string{translate(game.console.catalogue(), label)},
                             .value = numberForm(value)};
        lines.push_back({Role::kStatus, spokenText(field)});
    }
    return lines;
}

Next CityMap(Game& game)
{
    if (!game.console.answered()) drawMap(game);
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
    if (!con.answered()) {
        con.clearScreen();
        con.setColor(14);
    }
    return showMessage(game, {.rows = {"", "", kFarewell, ""}}, EndOfGame);
}

Next GameOverScreen(Game& game)
{
    Console& con = game.console;
    if (!con.answered()) {
        con.clearScreen();
        con.setColor(14);
    }
    return showMessage(game, {.rows = {"", "", kGameOver, ""}}, EndOfGame);
}

Next EndOfGame(Game& game)
{
    game.console.clearScreen();
    game.console.endProgram();
    return {};
}

}  // namespace ruhalo
